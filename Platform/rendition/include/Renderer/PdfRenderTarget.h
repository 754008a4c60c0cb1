#pragma once

#include <string>

#include "Renderer/FileRenderTarget.h"

namespace Renderer {

// A PDF file, each page of its own size (in points; one unit of the surface is one point).
class PdfRenderTarget : public FileRenderTarget {
public:
  PdfRenderTarget(const Kernel::StringUtf8& path, double width, double height);
  // Ends the current page and starts a new one of the given size.
  void NewPage(double width, double height);
  // The document's title and the program that made it, in its metadata (UTF-8; empty ones are left out).
  void SetMetadata(const std::string& title, const std::string& creator);

protected:
  bool KeepsText() const override { return true; }
  bool KeepsStrokedText() const override { return true; }
};

} // namespace Renderer
