#include "CairoSvg.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <cairo-svg.h>

#include "FileRenderStream.h"

namespace Renderer {

namespace {

// A mark drawn into an SVG surface where a group begins or ends: a square of one point at the page's corner,
// almost transparent, drawn without a clip so that cairo writes it outside every clip group, on a line of its
// own. The stream puts the group's tag in its place, so no mark reaches the file.
constexpr double kMarkOpacity = 1.0 / 128;
constexpr std::string_view kMarkOpacityText = "fill-opacity:0.0078125;";
constexpr std::string_view kMarkPathText = "d=\"M 0 0 L 1 0 L 1 1 L 0 1 Z M 0 0 \"";

bool IsMarkLine(std::string_view line) {
  return line.rfind("<path", 0) == 0 && line.find(kMarkOpacityText) != std::string_view::npos &&
         line.find(kMarkPathText) != std::string_view::npos;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        // Control characters are not allowed in XML 1.0.
        out += static_cast<unsigned char>(c) < 0x20 && c != '\t' ? ' ' : c;
    }
  }
  return out;
}

} // namespace

CairoSvg::CairoSvg(Kernel::FileReplacement& file, const FileRenderTarget& owner, double width, double height)
    : CairoDrawing(nullptr),
      m_file(file),
      m_owner(owner),
      m_stream(std::make_unique<FileRenderStream>(file, IsMarkLine)) {
  Reset(cairo_svg_surface_create_for_stream(FileRenderStream::Write, m_stream.get(), std::max(width, 1.0),
                                            std::max(height, 1.0)));
}

// The surface writes into the stream when it is destroyed, so it goes before the stream and the file do.
CairoSvg::~CairoSvg() { Reset(nullptr); }

void CairoSvg::Close() {
  // The file's own reason when writing failed, otherwise cairo's.
  auto note = [this](cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) m_file.Fail(cairo_status_to_string(status));
  };
  if (!Surface()) {
    m_file.Fail("the drawing surface could not be made");
    return;
  }
  Mark();
  // A drawing step that failed leaves its status in the context only.
  note(cairo_status(Context()));
  cairo_surface_finish(Surface());
  note(cairo_surface_status(Surface()));
  if (!m_stream->Finish()) note(CAIRO_STATUS_WRITE_ERROR);
}

void CairoSvg::BeginGroup(const std::string& name) {
  // An id is an XML name: what the group's name holds besides letters, digits, '-', '_' and '.' becomes '_'.
  std::string id = "layer-";
  for (char c : name) id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ? c : '_';
  const std::string base = id;
  for (int n = 2; !m_groupIds.insert(id).second; ++n) id = base + "-" + std::to_string(n);
  AddTag("<g id=\"" + id + "\" class=\"layer\"><title>" + XmlEscaped(name) + "</title>");
}

void CairoSvg::EndGroup() { AddTag("</g>"); }

void CairoSvg::AddTag(std::string_view tag) {
  if (!m_pendingTags.empty()) m_pendingTags += '\n';
  m_pendingTags += tag;
}

void CairoSvg::BeforeDrawing() { Mark(); }

void CairoSvg::Mark() {
  if (m_pendingTags.empty()) return;
  std::string tags = std::move(m_pendingTags);
  m_pendingTags.clear();
  if (!IsValid()) return;
  m_stream->AddTag(std::move(tags));
  cairo_t* cr = Context();
  cairo_save(cr);
  cairo_reset_clip(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, 0, 0, 1, 1);
  cairo_set_source_rgba(cr, 0, 0, 0, kMarkOpacity);
  cairo_fill(cr);
  cairo_restore(cr);
}

} // namespace Renderer
