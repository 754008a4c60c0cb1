#include "DwgFile.h"

namespace Dwg {

ContainerStatus DwgFile::Open(std::vector<std::uint8_t> bytes) {
  const ContainerStatus status = ReadContainer(std::move(bytes), m_sections, m_error);
  if (status != ContainerStatus::Ok) return status;
  const Version v = m_sections.version;
  {
    StreamSet s;
    if (!OpenSectionStreams(m_sections.header, kHeaderSentinel, v, m_sections.maintenance, m_sections.codePage, s) ||
        !ReadHeaderVariables(s.data, v >= Version::R2007 ? s.handles : s.data, m_header)) {
      m_error = "header variables unreadable";
      return ContainerStatus::Corrupt;
    }
  }
  ReadTemplateMeasurement(m_sections.templ, v, m_header.measurement);
  {
    StreamSet s;
    if (!OpenSectionStreams(m_sections.classes, kClassesSentinel, v, m_sections.maintenance, m_sections.codePage, s) ||
        !m_classes.Read(s)) {
      m_error = "class definitions unreadable";
      return ContainerStatus::Corrupt;
    }
  }
  if (!m_map.Read(m_sections.handles) || m_map.Locations().empty()) {
    m_error = "object map unreadable";
    return ContainerStatus::Corrupt;
  }
  return ContainerStatus::Ok;
}

bool DwgFile::OpenObject(std::uint64_t handle, ObjectRecord& rec) const {
  const std::int64_t offset = m_map.Find(handle);
  return offset >= 0 && OpenObjectAt(offset, rec);
}

bool DwgFile::OpenObjectAt(std::int64_t offset, ObjectRecord& rec) const {
  return rec.Open(m_sections.objects, offset, m_sections.version, m_sections.codePage);
}

std::string DwgFile::TypeName(std::uint16_t type) const {
  if (type >= 500) {
    if (const ClassInfo* c = m_classes.Find(type)) return c->dxfName;
    return {};
  }
  const char* name = FixedTypeName(type);
  return name ? name : "";
}

bool DwgFile::IsEntityType(std::uint16_t type) const {
  if (type >= 500) {
    const ClassInfo* c = m_classes.Find(type);
    return c && c->isEntity;
  }
  if (type == 0x1F2) return true;
  return (type >= 1 && type <= 0x29 && type != 0x09) || type == 0x2C || type == 0x2D || type == 0x2E || type == 0x2F ||
         type == 0x4A || type == 0x2B || type == 0x4D || type == 0x4E;
}

} // namespace Dwg
