#include "ImportRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <new>
#include <system_error>
#include <vector>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/NodeTreeDump.h"
#include "Aspecta/PluginManager.h"
#include "Kernel/FileReplacement.h"
#include "DrawingSet.h"
#include "ProgressLine.h"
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

class Run {
public:
  explicit Run(const ImportCommandLine& line)
      : m_line(line), m_progress(!line.quiet && ProgressLine::StandardErrorIsTerminal()) {}

  int All() {
    const DrawingSet set = FindDrawings(m_line.drawings);
    int firstFailure = ExitDone;
    for (const auto& [folder, reason] : set.problems) {
      m_progress.Print("cadopen: " + folder + ": " + reason + "\n");
      firstFailure = ExitUnreadable;
    }
    const std::vector<std::string>& drawings = set.drawings;
    if (drawings.size() > 1 && !m_line.WritesToFolder()) {
      m_progress.Print("cadopen: the folders given hold " + std::to_string(drawings.size()) +
                       " drawings: several drawings need -O FOLDER (see cadopen --help)\n");
      return ExitUsage;
    }
    const std::vector<std::string> outputs = m_line.WritesToFolder()
                                                 ? OutputsIn(m_line.outputFolder, m_line.format, set)
                                                 : std::vector<std::string>(drawings.size(), m_line.output);
    DwgImport::RegisterDwgImportLoadProc();
    if (m_line.WritesToFolder() && !MakeOutputFolder()) return ExitNotWritten;
    Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
    application.SetPrefersMultipleSpreads(m_line.multipleSpreads);
    bool cut = false;
    std::size_t written = 0, failed = 0, warned = 0;
    for (std::size_t i = 0; i < drawings.size(); ++i) {
      const std::string& drawing = drawings[i];
      std::string prefix;
      if (drawings.size() > 1) {
        prefix += '[';
        prefix += std::to_string(i + 1);
        prefix += '/';
        prefix += std::to_string(drawings.size());
        prefix += "] ";
      }
      m_progress.Begin(prefix + drawing);
      m_warned = false;
      const int code = Guarded(drawing, outputs[i]);
      m_progress.Clear();
      if (code == ExitDone || code == ExitContentLeftOut) {
        ++written;
        if (m_warned) ++warned;
        cut = cut || code == ExitContentLeftOut;
      } else {
        ++failed;
        if (firstFailure == ExitDone) firstFailure = code;
      }
    }
    if (m_line.WritesToFolder()) {
      std::printf("cadopen: %zu drawing(s): %zu written, %zu failed, %zu with warnings\n", drawings.size(), written,
                  failed, warned);
      std::fflush(stdout);
    }
    return firstFailure != ExitDone ? firstFailure : cut ? ExitContentLeftOut : ExitDone;
  }

private:
  bool MakeOutputFolder() {
    std::error_code error;
    std::filesystem::create_directories(m_line.outputFolder, error);
    if (!error && !std::filesystem::is_directory(m_line.outputFolder, error))
      error = std::make_error_code(std::errc::not_a_directory);
    if (error) {
      m_progress.Print("cadopen: cannot make the folder " + m_line.outputFolder + ": " + error.message() + "\n");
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
    m_progress.Print("cadopen: " + drawing + ": " + reason + "\n");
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
    const bool render = m_line.mode == ImportCommandLine::Mode::Render;
    if (render && !m_line.WritesToStandardOutput()) {
      // Before the import, which may take long: a run must not end in "cannot write".
      if (const auto earlier = m_outputs.find(output); earlier != m_outputs.end())
        return Fail(drawing, "cannot write " + output + ": it is the output of " + earlier->second + " in this run",
                    ExitNotWritten);
      if (m_line.WritesToFolder()) {
        const std::string why = MakeFolderOf(output);
        if (!why.empty()) return Fail(drawing, "cannot write " + output + ": " + why, ExitNotWritten);
      }
      const std::string why = Kernel::FileReplacement::CheckWritable(Kernel::StringUtf8(output));
      if (!why.empty()) return Fail(drawing, "cannot write " + output + ": " + why, ExitNotWritten);
      m_outputs.emplace(output, drawing);
    }

    const LoadDocumentFunction load = FindLoadFunction(drawing);
    if (!load) return Fail(drawing, "no importer for this file", ExitImportFailed);
    DocumentController controller;
    OpenDocumentFailedNotification notification;
    Kernel::Counted<DocumentNode> document;
    {
      const DwgImport::ImportProgressScope scope(
          [this](const DwgImport::ImportStep& step) { m_progress.Show(StepText(step)); });
      document = load(controller, drawing, m_line.options, notification);
    }
    // The tree goes to standard output, which may be the same terminal: no line is redrawn over it.
    m_progress.Clear();
    m_warned = !notification.GetWarnings().empty();
    if (!m_line.quiet)
      for (const auto& warning : notification.GetWarnings()) m_progress.Print(WarningText(drawing, warning.Bytes()));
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
    options.title = Title(drawing, *document);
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
      m_progress.Show("writing");
      if (!WriteToStandardOutput(format, *sheets.front().node, options, error, &outOfMemory))
        return outOfMemory ? Fail(drawing, error + ": nothing written to standard output", ExitImportFailed)
                           : StandardOutputFailed(drawing, error);
      return done;
    }
    // The sheets' files are this drawing's outputs too: checked against the others of the run before any is written.
    for (const DocumentRenderer::Sheet& sheet : sheets)
      if (const auto earlier = m_outputs.find(sheet.path); earlier != m_outputs.end() && earlier->second != drawing)
        return Fail(drawing, "cannot write " + sheet.path + ": it is the output of " + earlier->second + " in this run",
                    ExitNotWritten);
    for (const DocumentRenderer::Sheet& sheet : sheets) {
      m_outputs.emplace(sheet.path, drawing);
      m_progress.Show("writing " + sheet.path);
      if (!DocumentRenderer::Write(format, *sheet.node, sheet.path, options, &error, &outOfMemory))
        return outOfMemory ? Fail(drawing, error + ": " + sheet.path + " not written", ExitImportFailed)
                           : Fail(drawing, "cannot write " + sheet.path + ": " + error, ExitNotWritten);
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
  ProgressLine m_progress;
  // The output files of this run and the drawings written to them.
  std::map<std::string, std::string> m_outputs;
  bool m_warned = false;
};

} // namespace

int RunImport(const ImportCommandLine& line) { return Run(line).All(); }

std::string OnlyDrawing(const ImportCommandLine& line, int& code) {
  const DrawingSet set = FindDrawings(line.drawings);
  for (const auto& [folder, reason] : set.problems)
    std::fprintf(stderr, "cadopen: %s: %s\n", folder.c_str(), reason.c_str());
  code = ExitDone;
  if (set.drawings.size() == 1) return set.drawings.front();
  if (set.drawings.empty()) {
    code = ExitUnreadable;
  } else {
    std::fprintf(stderr, "cadopen: %s holds %zu drawings: this command reads one\n", line.drawings.front().c_str(),
                 set.drawings.size());
    code = ExitUsage;
  }
  return {};
}

} // namespace CadOpen
