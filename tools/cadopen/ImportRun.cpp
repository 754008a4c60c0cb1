#include "ImportRun.h"

#include <cstdio>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/NodeTreeDump.h"
#include "Aspecta/PluginManager.h"
#include "Tessary/Application.h"
#include "pipeline/BuildDocument.h"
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

int ImportFailure(const ImportCommandLine& line, const OpenDocumentFailedNotification& notification) {
  const int code = notification.GetResultCode() == DwgImport::BuildUnreadable ? ExitUnreadable : ExitImportFailed;
  const std::string& reason = notification.GetFailureReason().Bytes();
  std::fprintf(stderr, "cadopen: cannot import %s: %s\n", line.drawing.c_str(),
               reason.empty() ? "the import gave no reason" : reason.c_str());
  return code;
}

} // namespace

int RunImport(const ImportCommandLine& line) {
  DwgImport::RegisterDwgImportLoadProc();
  const LoadDocumentFunction load = FindLoadFunction(line.drawing);
  if (!load) {
    std::fprintf(stderr, "cadopen: no importer for %s\n", line.drawing.c_str());
    return ExitImportFailed;
  }

  Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
  application.SetPrefersMultipleSpreads(line.multipleSpreads);
  DocumentController controller;
  OpenDocumentFailedNotification notification;
  Kernel::Counted<DocumentNode> document = load(controller, line.drawing, line.options, notification);
  for (const auto& warning : notification.GetWarnings()) std::fprintf(stderr, "%s\n", warning.CStr());
  if (!document) return ImportFailure(line, notification);

  if (line.mode == ImportCommandLine::Mode::Tree) {
    std::fputs(DumpNodeTree(*document).c_str(), stdout);
    return ExitDone;
  }

  RenderOptions render;
  render.documentDpi = line.options->GetDpi() == -1.0 ? 300.0 : line.options->GetDpi();
  render.outputDpi = render.documentDpi;
  render.background = 0xFFFFFFFFu;
  const std::string ext = ImportCommandLine::OutputExtension(line.output);
  bool written = false;
  std::string error;
  if (ext == "pdf") {
    written = DocumentRenderer::WritePdf(*document, line.output, render, &error);
  } else {
    const auto& spreads = document->GetChildren(StructureInterface::ChildListChildren);
    if (line.spread >= spreads.size()) {
      std::fprintf(stderr, "cadopen: --spread %zu: the document has %zu spread(s)\n", line.spread + 1, spreads.size());
      return ExitUsage;
    }
    written = ext == "png" ? DocumentRenderer::WritePng(*spreads[line.spread], line.output, render, &error)
                           : DocumentRenderer::WriteSvg(*spreads[line.spread], line.output, render, &error);
  }
  if (!written) {
    std::fprintf(stderr, "cadopen: cannot write %s: %s\n", line.output.c_str(), error.c_str());
    return ExitNotWritten;
  }
  return ExitDone;
}

} // namespace CadOpen
