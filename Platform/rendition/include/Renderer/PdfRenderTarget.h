#pragma once
// A PDF file, each page of its own size (in points; one unit of the page is one point, y down), written by us (the
// drawing is the PDF writer's, PdfDrawing). Filled text of installed faces is searchable text; the characters of
// stroked single-stroke text are written as invisible text over the strokes.

#include <string>

#include "Renderer/DrawingFront.h"
#include "Renderer/FileRenderTarget.h"

namespace Renderer {

class PdfDrawing;

class PdfRenderTarget : public DrawingFront, public FileRenderTarget {
public:
  PdfRenderTarget(const Kernel::StringUtf8& path, double width, double height);
  ~PdfRenderTarget() override;
  // Ends the current page and starts a new one of the given size.
  void NewPage(double width, double height);
  // The document's title and the program that made it, in its metadata (UTF-8; empty ones are left out).
  void SetMetadata(const std::string& title, const std::string& creator);

protected:
  void Close() override;

private:
  PdfDrawing* m_pdf; // the drawing the front hands its calls to, which it owns
};

} // namespace Renderer
