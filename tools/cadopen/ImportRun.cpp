#include "ImportRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/NodeTreeDump.h"
#include "Aspecta/PluginManager.h"
#include "Kernel/FileReplacement.h"
#include "Kernel/Font.h"
#include "DrawingSet.h"
#include "ProgressLine.h"
#include "Readable.h"
#include "RunReport.h"
#include "WorkerPool.h"
#include "Tessary/Application.h"
#include "pipeline/BuildDocument.h"
#include "pipeline/ImportProgress.h"
#include "pipeline/RegisterDwgImportLoadProc.h"

namespace CadOpen {

namespace {

// cadopen opens drawings only, and the drawing import recognises the format by the file's content: a drawing
// whose extension names no importer (a binary DXF named .dxfb) goes to the load function of DWG files.
LoadDocumentFunction FindLoadFunction(const std::string& drawing) {
  const PluginManager& plugins = PluginManager::GetInstance();
  if (LoadDocumentFunction load = plugins.FindLoadDocumentFunction(drawing)) return load;
  return plugins.FindLoadDocumentFunction("drawing.dwg");
}

std::string StepText(const DwgImport::ImportStep& step) {
  if (step.kind == DwgImport::ImportStep::Reading) return "reading";
  std::string text = "translating " + step.layout;
  if (step.layoutCount > 1)
    text += " (" + std::to_string(step.layoutNumber) + "/" + std::to_string(step.layoutCount) + ")";
  return text;
}

// The title of a drawing's document: the drawing's file name and the layouts it shows ("plan.dwg - Layout1").
std::string Title(const std::string& drawing, const DocumentNode& document) {
  const auto slash = drawing.find_last_of('/');
  std::string title = slash == std::string::npos ? drawing : drawing.substr(slash + 1);
  const char* separator = " - ";
  auto add = [&](const Node& node) {
    const std::string& layout = node.GetUserDescription().Bytes();
    if (layout.empty()) return false;
    title += separator + layout;
    separator = ", ";
    return true;
  };
  // A spread of its own per layout is named after it; on a grid, the layouts' artboards are.
  for (const auto& spread : document.GetChildren(StructureInterface::ChildListChildren))
    if (!add(*spread))
      for (const auto& child : spread->GetChildren(StructureInterface::ChildListChildren))
        if (const auto* artboard = dynamic_cast<const ShapeNode*>(child.Get());
            artboard && artboard->IsArtboardEnabled())
          add(*artboard);
  return title;
}

// A warning as cadopen prints it: its first line after the drawing's name, the lines under it indented.
std::string WarningText(const std::string& drawing, const std::string& warning) {
  std::string text = "cadopen: " + drawing + ": ";
  for (char c : warning) text += c == '\n' ? std::string("\n  ") : std::string(1, c);
  return text + "\n";
}

// The memory one drawing's conversion is counted to take when drawings are converted side by side: what the
// import and a renderer take of their own, and what the document made of the file's content takes beside it.
constexpr long long kMemoryOfImport = 200ll << 20;
long long MemoryForDrawing(const std::string& drawing) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(drawing, error);
  return kMemoryOfImport + 15 * (error ? 0ll : static_cast<long long>(bytes));
}

// For each output, the place of the last output before it whose sheets may bear its name (plan.png's sheets are
// plan-1.png, plan-2.png...: plan-1.dwg's output is one of them), or npos. Only such a pair can claim one file;
// the later of the two waits for the earlier, so that the first keeps the name as one at a time it would.
std::vector<std::size_t> SheetNeighbours(const std::vector<std::string>& outputs) {
  // An output without its extension, and the extension.
  const auto split = [](const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || dot <= name) dot = path.size();
    return std::pair{path.substr(0, dot), path.substr(dot)};
  };
  std::map<std::pair<std::string, std::string>, std::vector<std::size_t>> byStem;
  for (std::size_t i = 0; i < outputs.size(); ++i) byStem[split(outputs[i])].push_back(i);
  std::vector<std::size_t> after(outputs.size(), std::string::npos);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const auto [stem, extension] = split(outputs[i]);
    // stem-N, N a sheet's number.
    const auto dash = stem.find_last_of('-');
    if (dash == std::string::npos || dash + 1 == stem.size() || stem[dash + 1] == '0' ||
        stem.find_first_not_of("0123456789", dash + 1) != std::string::npos)
      continue;
    const auto found = byStem.find({stem.substr(0, dash), extension});
    if (found == byStem.end()) continue;
    for (std::size_t j : found->second) {
      const std::size_t first = std::min(i, j), second = std::max(i, j);
      if (after[second] == std::string::npos || after[second] < first) after[second] = first;
    }
  }
  return after;
}

// What a run came to: the drawings written and failed, and its exit code.
struct Tally {
  std::size_t written = 0, failed = 0, warned = 0;
  bool cut = false;
  int firstFailure = ExitDone;

  void Add(int code, bool hadWarnings) {
    if (code == ExitDone || code == ExitContentLeftOut) {
      ++written;
      if (hadWarnings) ++warned;
      cut = cut || code == ExitContentLeftOut;
    } else {
      ++failed;
      Failed(code);
    }
  }
  void Failed(int code) {
    if (firstFailure == ExitDone) firstFailure = code;
  }
  int ExitCode() const { return firstFailure != ExitDone ? firstFailure : cut ? ExitContentLeftOut : ExitDone; }
};

// What a worker sends back of its drawing besides its exit code: whether it warned, the warnings, the files
// written; each text as its length, a colon and its bytes.
std::string Encode(bool warned, const std::vector<std::string>& warnings, const std::vector<std::string>& written) {
  std::string sent = warned ? "w" : "-";
  for (const auto& [tag, texts] : {std::pair{'W', &warnings}, std::pair{'O', &written}})
    for (const std::string& text : *texts) sent += tag + std::to_string(text.size()) + ':' + text;
  return sent;
}

// The inverse of Encode; what follows a malformed piece is dropped.
void Decode(const std::string& sent, bool& warned, std::vector<std::string>& warnings,
            std::vector<std::string>& written) {
  warned = !sent.empty() && sent[0] == 'w';
  for (std::size_t at = 1; at < sent.size();) {
    const char tag = sent[at];
    const std::size_t colon = sent.find(':', at);
    if ((tag != 'W' && tag != 'O') || colon == std::string::npos || colon == at + 1 || colon - at > 12) return;
    std::size_t length = 0;
    for (std::size_t i = at + 1; i < colon; ++i) {
      if (sent[i] < '0' || sent[i] > '9') return;
      length = length * 10 + std::size_t(sent[i] - '0');
    }
    if (length > sent.size() - colon - 1) return;
    (tag == 'W' ? warnings : written).push_back(sent.substr(colon + 1, length));
    at = colon + 1 + length;
  }
}

// A text as its length, a colon and its bytes; and back, from `at` on, false when malformed.
std::string Text(const std::string& text) { return std::to_string(text.size()) + ':' + text; }

bool TakeText(const std::string& from, std::size_t& at, std::string& text) {
  const std::size_t colon = from.find(':', at);
  if (colon == std::string::npos || colon == at || colon - at > 12) return false;
  std::size_t length = 0;
  for (std::size_t i = at; i < colon; ++i) {
    if (from[i] < '0' || from[i] > '9') return false;
    length = length * 10 + std::size_t(from[i] - '0');
  }
  if (length > from.size() - colon - 1) return false;
  text = from.substr(colon + 1, length);
  at = colon + 1 + length;
  return true;
}

bool WriteWhole(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

class Run {
public:
  // A run into a folder starts workers with fork, so its progress line is redrawn by the run rather than by a
  // thread of its own.
  explicit Run(const ImportCommandLine& line)
      : m_line(line),
        m_progress(std::make_unique<ProgressLine>(!line.quiet && ProgressLine::StandardErrorIsTerminal(),
                                                  !line.WritesToFolder())) {}

  int All() {
    const DrawingSet set = FindDrawings(m_line.drawings);
    Tally tally;
    for (const auto& [folder, reason] : set.problems) {
      m_progress->Print("cadopen: " + folder + ": " + reason + "\n");
      tally.Failed(ExitUnreadable);
    }
    const std::vector<std::string>& drawings = set.drawings;
    if (drawings.size() > 1 && !m_line.WritesToFolder()) {
      m_progress->Print("cadopen: the folders given hold " + std::to_string(drawings.size()) +
                        " drawings: several drawings need -O FOLDER (see cadopen --help)\n");
      return ExitUsage;
    }
    const std::vector<std::string> outputs = m_line.WritesToFolder()
                                                 ? OutputsIn(m_line.outputFolder, m_line.format, set)
                                                 : std::vector<std::string>(drawings.size(), m_line.output);
    const std::vector<std::size_t> chosen = ShardOf(drawings, m_line.shard, m_line.shards);
    if (!m_line.report.empty()) {
      std::string error;
      if (!m_report.Open(m_line.report, error)) {
        m_progress->Print("cadopen: cannot write the report " + m_line.report + ": " + error + "\n");
        return ExitNotWritten;
      }
    }
    DwgImport::RegisterDwgImportLoadProc();
    if (m_line.WritesToFolder() && !MakeOutputFolder()) return ExitNotWritten;
    Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
    application.SetPrefersMultipleSpreads(m_line.multipleSpreads);
    if (m_line.WritesToFolder()) {
      SideBySide(drawings, outputs, chosen, tally);
      std::printf("cadopen: %zu drawing(s): %zu written, %zu failed, %zu with warnings\n", chosen.size(), tally.written,
                  tally.failed, tally.warned);
      std::fflush(stdout);
    } else {
      for (std::size_t i : chosen) {
        m_progress->Begin(drawings[i]);
        const int code = Guarded(drawings[i], outputs[i]);
        m_progress->Clear();
        tally.Add(code, m_warned);
        // The process's own costs: its one drawing's.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        const double seconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                               double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        Record({drawings[i], m_written, code, seconds, static_cast<long long>(usage.ru_maxrss) * 1024, m_warnings},
               tally);
      }
    }
    return tally.ExitCode();
  }

private:
  // The drawings converted side by side, each in a worker process; what each prints and its line of the report
  // come in the order of the drawings, as one at a time would give them.
  void SideBySide(const std::vector<std::string>& drawings, const std::vector<std::string>& outputs,
                  const std::vector<std::size_t>& chosen, Tally& tally) {
    // A drawing given twice would be written twice to one file: the second fails, as one at a time it would.
    std::vector<std::string> earlier(chosen.size());
    std::map<std::string, std::string> writers;
    for (std::size_t k = 0; k < chosen.size(); ++k)
      if (const auto [writer, fresh] = writers.emplace(outputs[chosen[k]], drawings[chosen[k]]); !fresh)
        earlier[k] = writer->second;

    std::vector<std::string> chosenOutputs;
    for (std::size_t i : chosen) chosenOutputs.push_back(outputs[i]);
    const std::vector<std::size_t> waitsFor = SheetNeighbours(chosenOutputs);
    // The files each drawing handed back claimed, and the drawing.
    std::vector<std::vector<std::pair<std::string, std::string>>> claims(chosen.size());

    WorkerLimits limits;
    limits.workers = m_line.jobs ? m_line.jobs : ProcessorsToRunOn();
    limits.mayStart = [&](std::size_t k, std::size_t handedBack) {
      return waitsFor[k] == std::string::npos || handedBack > waitsFor[k];
    };
    limits.memory = MemoryForWork();
    limits.cost = [&](std::size_t k) { return MemoryForDrawing(drawings[chosen[k]]); };
    limits.news = [&](std::size_t from, std::size_t to) {
      std::string news;
      for (std::size_t k = from; k < to; ++k)
        for (const auto& [path, drawing] : claims[k]) news += Text(path) + Text(drawing);
      return news;
    };
    // What a worker keeps of a drawing beyond this is given back by a new worker in its place.
    limits.keptMemory = kMemoryOfImport;
    // The SVG writer numbers the parts of a file after every part this process has written before: one drawing
    // a process keeps an SVG the same whatever drawings are converted beside it.
    limits.workerEach = DocumentRenderer::FormatOfName("drawing." + m_line.format) == ExportFormat::Svg;
    const auto work = [&](std::size_t k, const std::string& news, int sendFd) {
      if (!m_inWorker) {
        // In a worker: its messages go to its standard error, which the run holds, and never to the progress
        // line, whose copy here is left as it is.
        (void)m_progress.release();
        m_progress = std::make_unique<ProgressLine>(false);
        m_inWorker = true;
      }
      // The files the drawings handed back since this worker's last drawing claimed.
      for (std::size_t at = 0; at < news.size();) {
        std::string path, drawing;
        if (!TakeText(news, at, path) || !TakeText(news, at, drawing)) break;
        m_outputs.emplace(path, drawing);
      }
      // Nothing of the worker's last drawing is sent back as this one's.
      m_warned = false;
      m_warnings.clear();
      m_written.clear();
      const std::string& drawing = drawings[chosen[k]];
      const std::string& output = outputs[chosen[k]];
      const int code =
          earlier[k].empty()
              ? Guarded(drawing, output)
              : Fail(drawing, "cannot write " + output + ": it is the output of " + earlier[k] + " in this run",
                     ExitNotWritten);
      WriteWhole(sendFd, Encode(m_warned, m_warnings, m_written));
      // What the drawing claimed reaches this worker as news once the drawing is handed back, and only what the
      // run kept of it: files it did not write are free for the drawings after it.
      for (const std::string& path : m_claimedHere) m_outputs.erase(path);
      m_claimedHere.clear();
      return code;
    };
    const auto done = [&](std::size_t k, PieceResult&& result) {
      const std::string& drawing = drawings[chosen[k]];
      if (!result.messages.empty()) m_progress->Print(result.messages);
      int code = result.exitCode;
      if (!result.failure.empty()) {
        m_progress->Print("cadopen: " + drawing + ": " + result.failure + "\n");
        code = ExitImportFailed;
      }
      bool warned = false;
      std::vector<std::string> warnings, written;
      Decode(result.sent, warned, warnings, written);
      // The files this drawing claimed, for the workers started from now on and as news for those at work.
      m_outputs.emplace(outputs[chosen[k]], drawing);
      claims[k].emplace_back(outputs[chosen[k]], drawing);
      for (const std::string& path : written) {
        m_outputs.emplace(path, drawing);
        claims[k].emplace_back(path, drawing);
      }
      tally.Add(code, warned);
      Record({drawing, written, code, result.processorSeconds, result.peakMemoryBytes, warnings}, tally);
    };
    const auto watch = [&](std::size_t handedBack, std::size_t atWork, std::size_t first,
                           std::chrono::steady_clock::time_point started) {
      if (atWork == 0) return m_progress->Clear();
      m_progress->Begin(
          "[" + std::to_string(handedBack) + "/" + std::to_string(chosen.size()) + " done] " + drawings[chosen[first]],
          started);
      m_progress->Show(atWork > 1 ? "converting (" + std::to_string(atWork) + " at work)" : "converting");
    };
    if (chosen.size() > 1) Kernel::FontCache::GetInstance();
    std::string error;
    if (!RunPieces(chosen.size(), limits, work, done, watch, error)) {
      m_progress->Print("cadopen: " + error + "\n");
      tally.Failed(ExitImportFailed);
    }
    m_progress->Clear();
  }

  // The drawing's line in the report, when there is one.
  void Record(const DrawingRecord& record, Tally& tally) {
    if (!m_report.IsOpen()) return;
    std::string error;
    if (!m_report.Append(ReportLine(record), error)) {
      m_progress->Print("cadopen: cannot write the report " + m_line.report + ": " + error + "\n");
      tally.Failed(ExitNotWritten);
    }
  }

  bool MakeOutputFolder() {
    std::error_code error;
    std::filesystem::create_directories(m_line.outputFolder, error);
    if (!error && !std::filesystem::is_directory(m_line.outputFolder, error))
      error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      m_progress->Print("cadopen: cannot make the folder " + m_line.outputFolder + ": " + error.message() + "\n");
      return false;
    }
    return true;
  }

  // The folder below the output folder that mirrors the drawing's; empty, or why it could not be made.
  static std::string MakeFolderOf(const std::string& output) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(output).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    return error ? error.message() : std::string();
  }

  int Fail(const std::string& drawing, const std::string& reason, int code) {
    m_progress->Print("cadopen: " + drawing + ": " + reason + "\n");
    return code;
  }

  // Said once: the failure is cleared, so that the end of the run does not report it again.
  int StandardOutputFailed(const std::string& drawing, const std::string& reason) {
    std::clearerr(stdout);
    return Fail(drawing, "cannot write to standard output: " + reason, ExitNotWritten);
  }

  // One drawing; whatever it throws fails that drawing only.
  int Guarded(const std::string& drawing, const std::string& output) {
    try {
      return One(drawing, output);
    } catch (const std::bad_alloc&) {
      return Fail(drawing, "out of memory", ExitImportFailed);
    } catch (const std::exception& e) {
      return Fail(drawing, e.what(), ExitImportFailed);
    }
  }

  int One(const std::string& drawing, const std::string& output) {
    m_warned = false;
    m_warnings.clear();
    m_written.clear();
    const bool render = m_line.mode == ImportCommandLine::Mode::Render;
    if (render && !m_line.WritesToStandardOutput()) {
      // Before the import, which may take long: a run must not end in "cannot write".
      if (const auto earlier = m_outputs.find(output); earlier != m_outputs.end() && earlier->second != drawing)
        return Fail(drawing, "cannot write " + output + ": it is the output of " + earlier->second + " in this run",
                    ExitNotWritten);
      if (m_line.WritesToFolder()) {
        const std::string why = MakeFolderOf(output);
        if (!why.empty()) return Fail(drawing, "cannot write " + output + ": " + why, ExitNotWritten);
      }
      const std::string why = Kernel::FileReplacement::CheckWritable(Kernel::StringUtf8(output));
      if (!why.empty()) return Fail(drawing, "cannot write " + output + ": " + why, ExitNotWritten);
    }

    const LoadDocumentFunction load = FindLoadFunction(drawing);
    if (!load) return Fail(drawing, "no importer for this file", ExitImportFailed);
    DocumentController controller;
    OpenDocumentFailedNotification notification;
    Kernel::Counted<DocumentNode> document;
    {
      const DwgImport::ImportProgressScope scope(
          [this](const DwgImport::ImportStep& step) { m_progress->Show(StepText(step)); });
      document = load(controller, drawing, m_line.options, notification);
    }
    // The tree goes to standard output, which may be the same terminal: no line is redrawn over it.
    m_progress->Clear();
    m_warned = !notification.GetWarnings().empty();
    for (const auto& warning : notification.GetWarnings()) {
      m_warnings.push_back(warning.Bytes());
      if (!m_line.quiet) m_progress->Print(WarningText(drawing, warning.Bytes()));
    }
    if (!document) {
      const std::string& reason = notification.GetFailureReason().Bytes();
      return Fail(drawing, reason.empty() ? "the import gave no reason" : reason,
                  notification.GetResultCode() == DwgImport::BuildUnreadable ? ExitUnreadable : ExitImportFailed);
    }
    if (m_line.strict && m_warned)
      return Fail(drawing, std::string(render ? "not written" : "not printed") + ": the import warned (--strict)",
                  ExitStrictWarning);
    const int done = notification.IsContentLeftOut() ? ExitContentLeftOut : ExitDone;

    if (!render) {
      if (std::fputs(DumpNodeTree(*document).c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return done;
      return StandardOutputFailed(drawing, std::strerror(errno));
    }
    RenderOptions options;
    options.documentDpi = DwgImport::ImportOptions::ResolvedDpi(m_line.options->GetDpi());
    options.outputDpi = options.documentDpi;
    options.background = 0xFFFFFFFFu;
    options.title = Readable(Title(drawing, *document));
    options.creator = "cadopen " CADOPEN_VERSION;
    const ExportFormat format =
        DocumentRenderer::FormatOfName(m_line.WritesToStandardOutput() ? "-." + m_line.format : output)
            .value_or(ExportFormat::Pdf);
    const std::vector<DocumentRenderer::Sheet> sheets = Sheets(format, *document, output);
    if (sheets.empty())
      return Fail(drawing,
                  "--spread " + std::to_string(*m_line.spread + 1) + ": the document has " +
                      std::to_string(document->GetChildren(StructureInterface::ChildListChildren).size()) +
                      " spread(s)",
                  ExitUsage);
    std::string error;
    bool outOfMemory = false;
    if (m_line.WritesToStandardOutput()) {
      // Refused before anything is written: standard output takes one file, and a PNG or an SVG holds one sheet.
      if (sheets.size() > 1) {
        const std::string ext = m_line.format;
        return Fail(drawing,
                    "the document has " + std::to_string(sheets.size()) + " sheets and standard output takes one " +
                        (format == ExportFormat::Png ? "PNG" : "SVG") + ": choose one with --spread N, or write to a " +
                        "file (-o plan." + ext + " writes plan-1." + ext + ", plan-2." + ext + ", ...)",
                    ExitUsage);
      }
      m_progress->Show("writing");
      if (!WriteToStandardOutput(format, *sheets.front().node, options, error, &outOfMemory))
        return outOfMemory ? Fail(drawing, error + ": nothing written to standard output", ExitImportFailed)
                           : StandardOutputFailed(drawing, error);
      m_written.push_back("-");
      return done;
    }
    // The sheets' files are this drawing's outputs too: checked against the others of the run before any is written.
    for (const DocumentRenderer::Sheet& sheet : sheets)
      if (const auto earlier = m_outputs.find(sheet.path); earlier != m_outputs.end() && earlier->second != drawing)
        return Fail(drawing, "cannot write " + sheet.path + ": it is the output of " + earlier->second + " in this run",
                    ExitNotWritten);
    for (const DocumentRenderer::Sheet& sheet : sheets) {
      if (m_outputs.emplace(sheet.path, drawing).second && m_inWorker) m_claimedHere.push_back(sheet.path);
      m_progress->Show("writing " + sheet.path);
      if (!DocumentRenderer::Write(format, *sheet.node, sheet.path, options, &error, &outOfMemory))
        return outOfMemory ? Fail(drawing, error + ": " + sheet.path + " not written", ExitImportFailed)
                           : Fail(drawing, "cannot write " + sheet.path + ": " + error, ExitNotWritten);
      m_written.push_back(sheet.path);
    }
    return done;
  }

  // What goes to which file: the spread --spread names to the output, else every sheet to a file of its own;
  // empty when there is no such spread.
  std::vector<DocumentRenderer::Sheet> Sheets(ExportFormat format, const DocumentNode& document,
                                              const std::string& output) const {
    if (format == ExportFormat::Pdf || !m_line.spread) return DocumentRenderer::SheetFiles(format, document, output);
    const auto& spreads = document.GetChildren(StructureInterface::ChildListChildren);
    if (*m_line.spread >= spreads.size()) return {};
    return {{spreads[*m_line.spread].Get(), output}};
  }

  // The renderers write files whole or not at all: the document is written to a file of its own, which then goes
  // to standard output, so that a failed render sends nothing.
  static bool WriteToStandardOutput(ExportFormat format, const Node& node, const RenderOptions& options,
                                    std::string& error, bool* outOfMemory) {
    std::error_code made;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(made);
    if (made) {
      error = "no folder for temporary files: " + made.message();
      return false;
    }
    std::string path = (folder / "cadopen-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) {
      error = "cannot make a temporary file in " + folder.string() + ": " + std::strerror(errno);
      return false;
    }
    ::close(fd);
    const bool rendered = DocumentRenderer::Write(format, node, path, options, &error, outOfMemory);
    bool sent = false;
    if (rendered) {
      if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::vector<char> buffer(1 << 16);
        sent = true;
        for (std::size_t n; sent && (n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;)
          sent = std::fwrite(buffer.data(), 1, n, stdout) == n;
        sent = sent && !std::ferror(file) && std::fflush(stdout) == 0;
        if (!sent) error = std::strerror(errno);
        std::fclose(file);
      } else {
        error = std::strerror(errno);
      }
    }
    std::remove(path.c_str());
    return rendered && sent;
  }

  const ImportCommandLine& m_line;
  std::unique_ptr<ProgressLine> m_progress;
  ReportFile m_report;
  // What the drawing at hand came to: whether the import warned, its warnings and the files written.
  bool m_warned = false;
  std::vector<std::string> m_warnings;
  std::vector<std::string> m_written;
  // The output files of the drawings of the run done so far, and the drawings that claimed them.
  std::map<std::string, std::string> m_outputs;
  // In a worker: the files of m_outputs the drawing at hand claimed.
  std::vector<std::string> m_claimedHere;
  bool m_inWorker = false;
};

} // namespace

int RunImport(const ImportCommandLine& line) { return Run(line).All(); }

std::string OnlyDrawing(const ImportCommandLine& line, int& code) {
  const DrawingSet set = FindDrawings(line.drawings);
  for (const auto& [folder, reason] : set.problems)
    std::fprintf(stderr, "cadopen: %s: %s\n", Readable(folder).c_str(), Readable(reason).c_str());
  code = ExitDone;
  if (set.drawings.size() == 1) return set.drawings.front();
  if (set.drawings.empty()) {
    code = ExitUnreadable;
  } else {
    std::fprintf(stderr, "cadopen: %s holds %zu drawings: this command reads one\n",
                 Readable(line.drawings.front()).c_str(), set.drawings.size());
    code = ExitUsage;
  }
  return {};
}

} // namespace CadOpen
