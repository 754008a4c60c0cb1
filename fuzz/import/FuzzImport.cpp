// The whole road a drawing takes in a host, from bytes: the load function reads them (DWG, DXF or DXB, as their
// content says), translates every layout into a document, and the document is drawn into a small bitmap. Any
// outcome but a crash, a sanitizer report, a hang or running out of memory is fine.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Aspecta/DocumentController.h"
#include "Aspecta/DocumentRenderer.h"
#include "Aspecta/PluginManager.h"
#include "Tessary/Application.h"
#include "pipeline/ImportOptions.h"
#include "pipeline/RegisterDwgImportLoadProc.h"

namespace {

// The longer side of the bitmap, in pixels.
constexpr double kSide = 128;

// The load function opens drawings by path: the bytes go to a file in memory, which a path in /proc names.
struct MemoryFile {
  int fd = ::memfd_create("drawing", MFD_CLOEXEC);
  std::string path = "/proc/self/fd/" + std::to_string(fd);

  bool Hold(const std::uint8_t* data, std::size_t size) {
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return false;
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
};

void Draw(const DocumentNode& document, double documentDpi) {
  // The spreads stand one below the other: the widest and the sum of the heights give the scale.
  double width = 0, height = 0;
  for (const auto& child : document.GetChildren(StructureInterface::ChildListChildren))
    if (const auto* spread = dynamic_cast<const SpreadNode*>(child.Get())) {
      width = std::max(width, spread->GetSpreadRect().Width());
      height += spread->GetSpreadRect().Height();
    }
  const double side = std::max(width, height);
  if (!(side > 0) || !std::isfinite(side)) return;
  RenderOptions options;
  options.documentDpi = documentDpi;
  options.outputDpi = documentDpi * kSide / side;
  options.background = 0xFFFFFFFFu;
  DocumentRenderer::RenderDocument(document, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MemoryFile file;
  static const LoadDocumentFunction load = [] {
    DwgImport::RegisterDwgImportLoadProc();
    return PluginManager::GetInstance().FindLoadDocumentFunction("drawing.dwg");
  }();
  static Tessary::Application application(Tessary::Product{}, Tessary::UIParadigm{}, {});
  if (!load || !file.Hold(data, size)) std::abort();

  DocumentController controller;
  OpenDocumentFailedNotification notification;
  // The last byte picks the model or every layout, and a spread per layout or the layouts on a grid; the
  // resolution keeps the document small.
  const std::uint8_t pick = size ? data[size - 1] : 0;
  auto options = Kernel::MakeCounted<DwgImport::ImportOptions>();
  options->LayoutSelectionType = pick & 1 ? DwgImport::Model : DwgImport::AllPages;
  options->SetDpi(72);
  application.SetPrefersMultipleSpreads(pick & 2);
  const Kernel::Counted<DocumentNode> document = load(controller, file.path, options, notification);
  if (document) Draw(*document, 72);
  return 0;
}
