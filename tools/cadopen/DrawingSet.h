#pragma once
// The drawings of a run: those given one by one, and every drawing under a folder given; and the file each is
// written to in an output folder (-O), which mirrors the folders they came from.

#include <string>
#include <utility>
#include <vector>

namespace CadOpen {

struct DrawingSet {
  std::vector<std::string> drawings;
  // Folders that could not be searched or hold no drawing: the folder and the reason.
  std::vector<std::pair<std::string, std::string>> problems;
  // The folder that holds every folder given and the folder of every drawing given by itself (absolute): the
  // outputs keep the drawings' paths below it.
  std::string root;
};

// A file given is taken as it is (the import recognises a drawing by its content, whatever its name); under a
// folder, the files named .dwg, .dxf or .dxb in any case, in every folder below it, in the order of their paths.
// Links to folders inside a folder are not followed, so that a link never makes the search go round.
DrawingSet FindDrawings(const std::vector<std::string>& given);

// The file each drawing of the set is written to in `folder` as `format` ("pdf"): its path below the set's root
// with the format's extension for its own (libredwg/2018/Leader.dwg given as the folder libredwg: 2018/Leader.pdf).
// Twins of one name in one folder (plan.dwg beside plan.dxf) keep their extensions: plan.dwg.pdf, plan.dxf.pdf.
std::vector<std::string> OutputsIn(const std::string& folder, const std::string& format, const DrawingSet& set);

// The places in `drawings` (in their order) of shard `shard` of `shards`: the drawings whose place in the list
// sorted by the bytes of their paths is `shard` modulo `shards`. Every run given the same list makes the same
// shards, wherever it runs, so that the shards of N runs together are the whole list, each drawing in one.
std::vector<std::size_t> ShardOf(const std::vector<std::string>& drawings, std::size_t shard, std::size_t shards);

} // namespace CadOpen
