/*
 * Feeds argument lists to the import command-line parser and checks the mode, options and outputs
 * it reads from them, or the error it leaves when it refuses. The parser tests go through one
 * small wrapper and need no drawing on disk, since drawing names are taken as plain text at that
 * stage. The drawing-set tests cover what comes after parsing: folders are expanded to drawings,
 * drawings are mapped to output paths, and a list is split into shards. Only the folder test
 * builds files, in a temporary tree of its own that it removes at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DrawingSet.h"
#include "ImportCommandLine.h"

namespace CadOpen {
namespace {

// Lets a test ignore the error text or collect it. The parser gets a fresh string each time, so a
// message from an earlier call can't leak into the next check. The arguments begin after the
// program name, which is why the lists here start with a drawing or an option.
std::optional<ImportCommandLine> Parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string e;
  auto line = ImportCommandLine::Parse(args, e);
  if (error) *error = e;
  return line;
}

// Pins what applies when no import option is given. --tree is there only because a drawing with
// nothing to do is refused.
TEST(ImportCommandLine, DefaultsImportTheModelAt300Dpi) {
  auto line = Parse({"a.dxf", "--tree"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->mode, ImportCommandLine::Mode::Tree);
  EXPECT_EQ(line->options->LayoutSelectionType, DwgImport::Model);
  EXPECT_EQ(line->options->GetDpi(), 300.0);
  EXPECT_TRUE(line->options->BuildLayers);
  // An unset background is kept as an empty optional, so that no colour given stays distinct from
  // every real colour.
  EXPECT_FALSE(line->options->BackgroundColour);
}

// Sets the options away from their defaults in one line, with -o placed before the drawing to show
// that the order of options and drawings is free.
TEST(ImportCommandLine, EveryImportOption) {
  auto line = Parse({"-o",
                     "out.pdf",
                     "a.dwg",
                     "--layout",
                     "Sheet 1",
                     "--no-fit",
                     "--handles",
                     "--no-layers",
                     "--remove-hidden",
                     "--override-lineweights",
                     "--background",
                     "102030",
                     "--override-colour",
                     "#FF000080",
                     "--dpi",
                     "150",
                     "--spread",
                     "2",
                     "--shx-folder",
                     "fonts",
                     "--shx-folder=/opt/shx",
                     "--unlimited"});
  ASSERT_TRUE(line);
  const auto& o = *line->options;
  EXPECT_EQ(line->drawings, std::vector<std::string>{"a.dwg"});
  EXPECT_EQ(line->output, "out.pdf");
  // Spreads are numbered from 1 on the command line and from 0 in the result, so 2 becomes 1. That
  // is also why --spread 0 is refused further down.
  EXPECT_EQ(line->spread, std::optional<std::size_t>(1));
  // Naming a layout is enough to switch the selection from the model to a single page; no second
  // option is needed.
  EXPECT_EQ(o.LayoutSelectionType, DwgImport::SinglePage);
  EXPECT_EQ(o.LayoutName.Bytes(), "Sheet 1");
  EXPECT_FALSE(o.AutofitModel);
  EXPECT_TRUE(o.ShowHandles);
  EXPECT_FALSE(o.BuildLayers);
  EXPECT_TRUE(o.RemoveHiddenItems);
  EXPECT_TRUE(o.OverrideLineWeights);
  ASSERT_TRUE(o.BackgroundColour);
  // Six hex digits carry no alpha, so it is filled in as 255. The override colour below has eight
  // digits with the alpha last: FF000080 gives red 0xFF and alpha 0x80. The leading # is optional.
  EXPECT_EQ(o.BackgroundColour->GetRGBA8(), Renderer::MakePixel(0x10, 0x20, 0x30, 255));
  EXPECT_EQ(o.OverrideColour->GetRGBA8(), Renderer::MakePixel(0xFF, 0, 0, 0x80));
  EXPECT_EQ(o.GetDpi(), 150.0);
  // --shx-folder adds to a list rather than replacing it, and the order given is kept. The two
  // uses also mix the separate and the joined form.
  ASSERT_EQ(o.ShxFontFolders.size(), 2u);
  EXPECT_EQ(o.ShxFontFolders[0].Bytes(), "fonts");
  EXPECT_EQ(o.ShxFontFolders[1].Bytes(), "/opt/shx");
  EXPECT_TRUE(o.Unlimited);

  // --thumbnail is a mode that carries its own file, which lands in the same output field that -o
  // fills.
  auto thumbnail = Parse({"a.dwg", "--thumbnail", "preview.png"});
  ASSERT_TRUE(thumbnail);
  EXPECT_EQ(thumbnail->mode, ImportCommandLine::Mode::Thumbnail);
  EXPECT_EQ(thumbnail->output, "preview.png");

  // --grid and --pages differ in multipleSpreads: the grid selects all pages but leaves it false,
  // while --pages sets it.
  auto grid = Parse({"a.dxf", "--grid", "--tree"});
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->options->LayoutSelectionType, DwgImport::AllPages);
  EXPECT_FALSE(grid->multipleSpreads);
  auto pages = Parse({"a.dxf", "--pages", "--tree"});
  EXPECT_TRUE(pages->multipleSpreads);

  // Pictures from anywhere unless confined; a folder named confines them too, to it and the drawing's folder.
  EXPECT_FALSE(line->options->ConfinePictures);
  auto local = Parse({"a.dxf", "--local-pictures", "--tree"});
  ASSERT_TRUE(local);
  EXPECT_TRUE(local->options->ConfinePictures);
  EXPECT_TRUE(local->options->PictureFolders.empty());
  // Both folders have to exist, because the parser refuses a picture folder that doesn't.
  // Confinement is switched on here without --local-pictures.
  auto folders = Parse({"a.dxf", "--picture-folder", CAD_SOURCE_DIR, "--picture-folder", "/tmp", "--tree"});
  ASSERT_TRUE(folders);
  EXPECT_TRUE(folders->options->ConfinePictures);
  ASSERT_EQ(folders->options->PictureFolders.size(), 2u);
  EXPECT_EQ(folders->options->PictureFolders[1].Bytes(), "/tmp");
}

// The GNU forms: a value joined to its option, short options grouped, -- before drawings that begin with a dash.
TEST(ImportCommandLine, ValuesJoinedOrApartMeanTheSame) {
  // One spelling of a command line and what it must parse to. The dpi is 300 in the rows that
  // don't set it.
  struct Case {
    std::vector<std::string> args;
    std::string output;
    double dpi;
    bool quiet;
    std::vector<std::string> drawings;
  };
  // In a group such as -qox.pdf, q takes no value, so reading goes on to o, which takes the rest
  // of the word, x.pdf, as its value. After -- the word -a.dxf is a drawing and is no longer split
  // into options.
  for (const Case& c : std::vector<Case>{
           {{"a.dxf", "-o", "x.png", "--dpi", "150"}, "x.png", 150, false, {"a.dxf"}},
           {{"a.dxf", "-ox.png", "--dpi=150"}, "x.png", 150, false, {"a.dxf"}},
           {{"--output=x.png", "a.dxf", "--dpi=72.5", "-q"}, "x.png", 72.5, true, {"a.dxf"}},
           {{"-qo", "x.svg", "a.dxf"}, "x.svg", 300, true, {"a.dxf"}},
           {{"-qox.pdf", "--", "-a.dxf"}, "x.pdf", 300, true, {"-a.dxf"}},
       }) {
    // Names the row in any failure below, since the rows share the same checks.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    std::string error;
    auto line = Parse(c.args, &error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->mode, ImportCommandLine::Mode::Render);
    EXPECT_EQ(line->output, c.output);
    EXPECT_EQ(line->options->GetDpi(), c.dpi);
    EXPECT_EQ(line->quiet, c.quiet);
    EXPECT_EQ(line->drawings, c.drawings);
  }
  auto joined = Parse({"a.dxf", "--tree", "--layout=Sheet 1", "--background=#102030", "--output-folder=out"});
  ASSERT_FALSE(joined) << "--tree and -O are two modes";
  // The same joined values without the output folder are accepted, so the refusal above comes from
  // the clash of modes and not from a value.
  auto layout = Parse({"a.dxf", "--tree", "--layout=Sheet 1", "--background=#102030"});
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->options->LayoutName.Bytes(), "Sheet 1");
  EXPECT_EQ(layout->options->BackgroundColour->GetRGBA8(), Renderer::MakePixel(0x10, 0x20, 0x30, 255));
  auto folder = Parse({"a.dxf", "-Oout", "--format=svg"});
  ASSERT_TRUE(folder);
  EXPECT_EQ(folder->outputFolder, "out");
  EXPECT_EQ(folder->format, "svg");
  // Help wins over what follows it, whatever form asks for it.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--help", "--frob"}, {"-qh"}, {"-h"}})
    EXPECT_EQ(Parse(args)->mode, ImportCommandLine::Mode::Help);
}

// The usage lists every import option with its value from the same table the parser reads.
TEST(ImportCommandLine, UsageListsTheOptions) {
  // The searched pieces include the spaces around them: two in front for the indent and one
  // behind, so "  --dpi N " matches only where the value name follows the option directly and then
  // ends.
  const std::string usage = ImportCommandLine::Usage();
  for (const char* line : {"  --dpi N ", "  -q, --quiet ", "  --layout NAME ", "  --background RRGGBB ", "  --strict "})
    EXPECT_NE(usage.find(line), std::string::npos) << line;
}

// Without options the whole list is one shard, number 0 of 1, and jobs stays 0 as a marker rather
// than a count. A 0 typed by the user is refused, so the marker can't be asked for by hand.
TEST(ImportCommandLine, JobsShardsAndTheReport) {
  const auto plain = Parse({"archive", "-O", "out"});
  EXPECT_EQ(plain->jobs, 0u) << "as many as the processors";
  EXPECT_EQ(plain->shard, 0u);
  EXPECT_EQ(plain->shards, 1u);
  EXPECT_EQ(plain->report, "");
  const auto line = Parse({"archive", "-O", "out", "-j3", "--shard=4/16", "--report", "r.jsonl"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->jobs, 3u);
  EXPECT_EQ(line->shard, 4u);
  EXPECT_EQ(line->shards, 16u);
  EXPECT_EQ(line->report, "r.jsonl");
  // 4096 is the largest count taken; 4097 is among the refusals below.
  EXPECT_EQ(Parse({"a", "-O", "out", "--jobs", "4096"})->jobs, 4096u);
}

// A shard is the drawings whose place in the list sorted by their bytes is K modulo N, handed back in the order
// given; the shards together hold each drawing once.
TEST(DrawingSet, ShardsSplitTheSortedListRoundRobin) {
  // ShardOf answers with indexes into this list, not with names, so the list is deliberately
  // unsorted to tell the two orders apart.
  const std::vector<std::string> drawings = {"b/2.dwg", "a/9.dxf", "\xc3\xa9.dwg", "B.dwg", "a/10.dxf", "b/1.dwg"};
  // Sorted by bytes: B.dwg a/10.dxf a/9.dxf b/1.dwg b/2.dwg \xc3\xa9.dwg (the byte 0xC3 after every ASCII one),
  // that is the places 3 4 1 5 0 2.
  EXPECT_EQ(ShardOf(drawings, 0, 3), (std::vector<std::size_t>{3, 5}));
  // Sorted places 1 and 4 belong to shard 1 of 3: a/10.dxf at index 4 and b/2.dwg at index 0. They
  // come back as 0, 4 because the result follows the order given, not the sorted one.
  EXPECT_EQ(ShardOf(drawings, 1, 3), (std::vector<std::size_t>{0, 4}));
  EXPECT_EQ(ShardOf(drawings, 2, 3), (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(ShardOf(drawings, 0, 1), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  // Six drawings fill sorted places 0 to 5, so nothing falls to shard 7 of 8. An empty shard is a
  // normal result, not an error.
  EXPECT_EQ(ShardOf(drawings, 7, 8), std::vector<std::size_t>{}) << "more shards than drawings";
}

TEST(ImportCommandLine, SeveralDrawingsGoToAFolderOneToStandardOutput) {
  // The name without an extension is accepted as it stands, as it may be a folder; telling folders
  // from files is left to FindDrawings.
  auto line = Parse({"a/plan.dwg", "b/site.v2.DXF", "notes", "-O", "out", "--format", "svg", "--strict", "-q"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->mode, ImportCommandLine::Mode::Render);
  EXPECT_EQ(line->drawings.size(), 3u);
  EXPECT_TRUE(line->WritesToFolder());
  EXPECT_TRUE(line->strict);
  EXPECT_TRUE(line->quiet);
  EXPECT_EQ(line->format, "svg");
  EXPECT_EQ(Parse({"plan.dwg", "-O", "out/"})->format, "pdf") << "PDF unless --format says otherwise";

  // Standard output has no extension to take the format from, so --format is allowed with "-o -",
  // while it is refused beside a named file such as x.png.
  auto piped = Parse({"plan.dwg", "-o", "-", "--format=png"});
  ASSERT_TRUE(piped);
  EXPECT_TRUE(piped->WritesToStandardOutput());
  EXPECT_EQ(piped->format, "png");
  EXPECT_TRUE(Parse({"plan.dwg", "-o-"})->WritesToStandardOutput());
  EXPECT_FALSE(Parse({"plan.dwg", "-o", "x.png"})->WritesToStandardOutput());
}

// Folders given stand for the drawings under them; with -O the outputs mirror the folders they came from.
TEST(DrawingSet, FoldersGiveTheirDrawingsAndOutputsMirrorThem) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's tree. Clearing
  // the path first removes anything left there under the same id, which would otherwise show up as
  // extra drawings.
  const fs::path top = fs::temp_directory_path() / ("cadopen-set-" + std::to_string(::getpid()));
  fs::remove_all(top);
  // Each file holds only an "x", so drawings must be recognised by extension: dwg, dxf and dxb in
  // either case, hidden names included, but not txt or md.
  for (const char* file :
       {"archive/2000/Leader.dwg", "archive/2018/Leader.dwg", "archive/2018/Leader.DXF", "archive/2018/notes.txt",
        "archive/plan.dxb", "archive/deep/er/.hidden.dxf", "empty/readme.md", "loose/site.dwg"}) {
    // Opening a stream doesn't create missing folders, so the parents have to be made first.
    fs::create_directories((top / file).parent_path());
    std::ofstream(top / file) << "x";
  }
  // Made after the files, because its parent folder 2000 has to exist. A search that followed it
  // would find the archive again inside itself.
  fs::create_directory_symlink(top / "archive", top / "archive/2000/loop");
  const std::string archive = (top / "archive").string();

  // The trailing slash must not show up as a double slash in the paths found.
  const DrawingSet one = FindDrawings({archive + "/"});
  EXPECT_TRUE(one.problems.empty());
  const std::vector<std::string> found = {archive + "/2000/Leader.dwg", archive + "/2018/Leader.DXF",
                                          archive + "/2018/Leader.dwg", archive + "/deep/er/.hidden.dxf",
                                          archive + "/plan.dxb"};
  // The order is by bytes, so Leader.DXF comes before Leader.dwg: a capital D sorts before a small
  // d.
  EXPECT_EQ(one.drawings, found) << "in the order of their paths; the link back up is not followed";
  // The two drawings named Leader in 2018 would both become Leader.pdf and one would overwrite the
  // other, so these keep their old extension in the name. The one in 2000 has no rival in its
  // folder and simply swaps its extension.
  EXPECT_EQ(OutputsIn("out", "pdf", one),
            (std::vector<std::string>{"out/2000/Leader.pdf", "out/2018/Leader.DXF.pdf", "out/2018/Leader.dwg.pdf",
                                      "out/deep/er/.hidden.pdf", "out/plan.pdf"}));

  // Several things given: the outputs keep their paths below the folder that holds them all.
  const DrawingSet several = FindDrawings(
      {(top / "loose/site.dwg").string(), archive + "/2000", (top / "empty").string(), (top / "missing.dwg").string()});
  // Only the folder without drawings is a problem. The count is asserted first because the next
  // line reads element 0.
  ASSERT_EQ(several.problems.size(), 1u);
  EXPECT_EQ(several.problems[0].first, (top / "empty").string());
  // Things given keep the order they were given in, so loose comes before archive; sorting applies
  // to what is found inside a folder.
  EXPECT_EQ(several.drawings, (std::vector<std::string>{(top / "loose/site.dwg").string(), archive + "/2000/Leader.dwg",
                                                        (top / "missing.dwg").string()}))
      << "a file given is taken as it is, found or not";
  // The folder holding all of these is the top one, so archive/2000 stays in the path, whereas
  // giving archive alone made the outputs start at 2000. The slash after out is not doubled.
  EXPECT_EQ(OutputsIn("out/", "svg", several),
            (std::vector<std::string>{"out/loose/site.svg", "out/archive/2000/Leader.svg", "out/missing.svg"}));

  // Drawings given one by one, in one folder: the outputs side by side.
  const DrawingSet plain = FindDrawings({archive + "/2018/Leader.dwg", archive + "/./2018/../plan.dxb"});
  // The second path reduces to archive/plan.dxb, which makes archive the common folder and leaves
  // 2018 in the first output. Leader.DXF lies beside Leader.dwg on disk but wasn't given, so there
  // is no clash and the name stays Leader.png.
  EXPECT_EQ(OutputsIn("o", "png", plain), (std::vector<std::string>{"o/2018/Leader.png", "o/plan.png"}));
  fs::remove_all(top);
}

// A long option may be cut short where no other begins the same, as GNU programs take them; a whole name wins over
// a longer one it begins (--output, --output-folder).
TEST(ImportCommandLine, LongOptionsMayBeCutShort) {
  // --d=150 shows that a shortened name may still carry a joined value, and --override-l is just
  // long enough to part it from --override-colour.
  const auto cut = Parse({"a.dxf", "--lay", "Sheet 1", "--d=150", "--override-l", "--output", "x.pdf"});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->options->LayoutName.Bytes(), "Sheet 1");
  EXPECT_EQ(cut->options->GetDpi(), 150.0);
  EXPECT_TRUE(cut->options->OverrideLineWeights);
  EXPECT_EQ(cut->output, "x.pdf");
  EXPECT_EQ(Parse({"a.dxf", "--output-f", "out"})->outputFolder, "out");

  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // An ambiguous name is answered with its candidates, and the messages leave out a joined value.
  // A name that runs past an option, such as --layoutx, is not a short form of it. The empty name
  // in --=x begins every option, yet it is reported as unknown rather than ambiguous.
  const Case refused[] = {
      {{"a.dxf", "--ov", "--tree"}, "--ov is ambiguous: --override-lineweights, --override-colour"},
      {{"a.dxf", "--out=x.pdf"}, "--out is ambiguous: --output, --output-folder"},
      {{"a.dxf", "--tree", "--layoutx"}, "unknown argument --layoutx"},
      {{"a.dxf", "--tree", "--=x"}, "unknown argument --"},
  };
  for (const Case& c : refused) {
    std::string error;
    EXPECT_FALSE(Parse(c.args, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// "-" is the drawing on standard input, for one drawing's commands.
TEST(ImportCommandLine, ADashIsTheDrawingOnStandardInput) {
  // The same dash means input where a drawing is expected and output as the value of -o, so one
  // command can read and write through pipes.
  const auto line = Parse({"-", "-o", "-"});
  ASSERT_TRUE(line);
  EXPECT_EQ(line->drawings, std::vector<std::string>{"-"});
  EXPECT_TRUE(line->WritesToStandardOutput());
  EXPECT_EQ(Parse({"-", "--thumbnail", "-"})->output, "-");
  std::string error;
  EXPECT_FALSE(Parse({"-", "-O", "out"}, &error));
  // Looks for a fragment, so the rest of the message can be reworded without breaking the test.
  EXPECT_NE(error.find("not with -O"), std::string::npos) << error;
}

TEST(ImportCommandLine, RefusesWhatItDoesNotUnderstand) {
  // Each row has to be refused by itself. Numbers must be used up to their last character, which
  // rules out 12x and 2.5 jobs, and nan is refused although common number parsers accept it. In
  // --shard K/N the largest K is N-1, so 2/3 would be the last shard where 3/3 fails.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"a.dxf"},                      // nothing to do
           {"--tree"},                     // no drawing
           {"a.dxf", "--tree", "--stats"}, // two modes
           {"a.dxf", "-o", "x.png", "--thumbnail", "y.png"},
           {"a.dxf", "--thumbnail"},            // no file for the preview
           {"a.dxf", "--tree", "--dpi"},        // missing value
           {"a.dxf", "--tree", "--dpi", "nan"}, // not a number
           {"a.dxf", "--tree", "--dpi", "12x"}, //
           {"a.dxf", "--tree", "--background", "red"},
           {"a.dxf", "-o", "x.png", "--spread", "0"},
           {"a.dxf", "--tree", "--frobnicate"},
           {"a.dxf", "-o", "x.png", "-o", "y.png"}, // two outputs
           {"a.dxf", "-O", "x", "-O", "y"},
           {"a.dxf", "-o", "x.png", "-O", "y"},
           {"a.dxf", "-O", ""},
           {"a.dxf", "b.dxf", "-o", "x.png"}, // several drawings, one file
           {"a.dxf", "b.dxf", "--tree"},
           {"a.dxf", "-o", "x.png", "--format", "pdf"}, // the extension is the format
           {"a.dxf", "--tree", "--format", "pdf"},
           {"a.dxf", "-O", "x", "--format", "jpg"},
           {"a.dxf", "--tree", "--strict=yes"}, // a flag takes no value
           {"a.dxf", "--tree", "--dpi="},
           {"a.dxf", "-o"},
           {"a.dxf", "--tree", "-qz"},
           {"a.dxf", "--tree", "-"},
           {"a.dxf", "--tree", "--picture-folder", "/no/such/folder"},
           {"a", "-O", "x", "-j", "0"}, // no worker
           {"a", "-O", "x", "-j", "-2"},
           {"a", "-O", "x", "--jobs=4097"},
           {"a", "-O", "x", "-j", "2.5"},
           {"a", "-O", "x", "--shard", "3/3"}, // K from 0 to N-1
           {"a", "-O", "x", "--shard", "0/0"},
           {"a", "-O", "x", "--shard", "1"},
           {"a", "-O", "x", "--shard", "-1/3"},
           {"a", "-O", "x", "--shard", "1/3/4"},
           {"a", "-O", "x", "--shard", "/3"},
           {"a", "--stats", "--report", "r.jsonl"}, // nothing converted to report on
           {"a", "-O", "x", "--report", "r", "--report", "s"},
       }) {
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << ::testing::PrintToString(args);
    // A refusal without a reason would leave the user with nothing to act on, so the message must
    // be filled in for each row.
    EXPECT_FALSE(error.empty());
  }
}

} // namespace
} // namespace CadOpen
