#include "Renderer/PdfRenderTarget.h"

#include "pdf/PdfDrawing.h"

namespace Renderer {

PdfRenderTarget::PdfRenderTarget(const Kernel::StringUtf8& path, double width, double height)
    : FileRenderTarget(path), m_pdf(new PdfDrawing(File(), CanWrite(), *this, width, height)) {
  Reset(m_pdf);
}

// The drawing writes to the file, which goes with the file side of the target: it goes first.
PdfRenderTarget::~PdfRenderTarget() { Reset(nullptr); }

void PdfRenderTarget::NewPage(double width, double height) { m_pdf->NewPage(width, height); }

void PdfRenderTarget::SetMetadata(const std::string& title, const std::string& creator) {
  m_pdf->SetMetadata(title, creator);
}

void PdfRenderTarget::Close() { m_pdf->Close(); }

} // namespace Renderer
