#include "Renderer/PdfRenderTarget.h"

#include <algorithm>

#include <cairo-pdf.h>

#include "FileRenderStream.h"

namespace Renderer {

PdfRenderTarget::PdfRenderTarget(const Kernel::StringUtf8& path, double width, double height)
    : FileRenderTarget(path, nullptr) {
  if (!CanWrite()) return;
  Reset(cairo_pdf_surface_create_for_stream(Stream::Write, &GetStream(), std::max(width, 1.0), std::max(height, 1.0)));
}

void PdfRenderTarget::NewPage(double width, double height) {
  if (!IsValid()) return;
  cairo_show_page(Context());
  cairo_pdf_surface_set_size(Surface(), std::max(width, 1.0), std::max(height, 1.0));
}

void PdfRenderTarget::SetMetadata(const std::string& title, const std::string& creator) {
  if (!IsValid()) return;
  if (!title.empty()) cairo_pdf_surface_set_metadata(Surface(), CAIRO_PDF_METADATA_TITLE, title.c_str());
  if (!creator.empty()) cairo_pdf_surface_set_metadata(Surface(), CAIRO_PDF_METADATA_CREATOR, creator.c_str());
}

} // namespace Renderer
