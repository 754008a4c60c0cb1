#include "ObjectRecord.h"

#include "Checksum.h"

namespace Dwg {

bool ObjectRecord::Open(const std::vector<std::uint8_t>& bytes, std::int64_t offset, Version version, int codePage) {
  m_version = version;
  eed.clear();
  if (offset < 0 || std::uint64_t(offset) >= bytes.size()) return false;
  BitReader r(bytes.data(), bytes.size(), version);
  r.SetCodePage(codePage);
  r.Seek(std::uint64_t(offset) * 8);
  size = r.MS();
  std::uint64_t handleBits = 0;
  if (version >= Version::R2010) handleBits = r.UMC();
  if (!r.Ok() || size == 0) return false;
  const std::uint64_t dataStartByte = r.Position() / 8;
  if (size > bytes.size() - dataStartByte) return false;
  if (bytes.size() - dataStartByte - size >= 2) {
    const std::uint8_t* crcAt = &bytes[dataStartByte + size];
    const std::uint16_t stored = std::uint16_t(crcAt[0] | (crcAt[1] << 8));
    crcOk =
        Crc16(0xC0C1, &bytes[std::size_t(offset)], std::size_t(dataStartByte + size - std::uint64_t(offset))) == stored;
  } else {
    crcOk = false;
  }
  m_dataStart = r.Position();
  const std::uint64_t dataEnd = m_dataStart + std::uint64_t(size) * 8;
  r.SetEnd(dataEnd);
  if (version >= Version::R2010) {
    type = r.OT();
    if (handleBits > std::uint64_t(size) * 8) return false;
    m_handleStart = dataEnd - handleBits;
  } else {
    type = std::uint16_t(r.BS());
    m_handleStart = dataEnd;
    if (version >= Version::R2000) {
      const std::uint64_t bitSize = r.RL();
      if (bitSize > std::uint64_t(size) * 8) return false;
      m_handleStart = m_dataStart + bitSize;
    }
  }
  if (!r.Ok()) return false;
  m_streams.data = r;
  m_streams.handles = r;
  m_streams.strings = BitReader();
  SetHandleStreamStart(m_handleStart - m_dataStart);
  handle = m_streams.data.H();
  ReadExtendedData();
  return m_streams.data.Ok();
}

void ObjectRecord::SetHandleStreamStart(std::uint64_t bitFromDataStart) {
  const std::uint64_t end = m_dataStart + std::uint64_t(size) * 8;
  m_handleStart = m_dataStart + bitFromDataStart;
  if (m_handleStart > end) {
    m_streams.data.Fail();
    return;
  }
  m_streams.handles.Seek(m_handleStart);
  if (m_version >= Version::R2007) {
    if (!LocateStringStream(m_streams.data, m_dataStart, m_handleStart, m_streams.strings)) m_streams.data.Fail();
    m_streams.data.SetEnd(m_handleStart);
    m_streams.data.SetStringStream(&m_streams.strings);
  }
}

void ObjectRecord::ReadExtendedData() {
  BitReader& d = m_streams.data;
  for (;;) {
    const std::uint16_t n = std::uint16_t(d.BS());
    if (n == 0 || !d.Ok()) return;
    ExtendedData e;
    e.application = d.H(handle);
    if (!d.CanHold(n, 8)) return;
    e.bytes.resize(n);
    d.Bytes(e.bytes.data(), n);
    eed.push_back(std::move(e));
  }
}

bool ReadEntityCommon(ObjectRecord& rec, EntityCommon& e) {
  BitReader& d = rec.Data();
  const Version ver = rec.GetVersion();
  e.hasGraphics = d.B();
  if (e.hasGraphics) {
    const std::uint64_t graphicSize = ver >= Version::R2010 ? d.BLL() : d.RL();
    d.SkipBytes(graphicSize);
  }
  if (ver <= Version::R14) rec.SetHandleStreamStart(d.RL());
  e.mode = d.BB();
  e.reactorCount = std::uint32_t(d.BL());
  if (ver <= Version::R14) e.byLayerLinetype = d.B();
  if (ver >= Version::R2004) e.noXdictionary = d.B();
  if (ver <= Version::R2000) e.noLinks = d.B();
  if (ver >= Version::R2013) e.hasDsData = d.B();
  e.color = d.ENC();
  e.linetypeScale = d.BD();
  if (ver >= Version::R2000) e.linetypeFlags = d.BB();
  if (ver >= Version::R2007) {
    e.materialFlags = d.BB();
    e.shadowFlags = d.RC();
  }
  if (ver >= Version::R2000) e.plotStyleFlags = d.BB();
  if (ver >= Version::R2010) {
    e.fullVisualStyle = d.B();
    e.faceVisualStyle = d.B();
    e.edgeVisualStyle = d.B();
  }
  e.invisibility = d.BS();
  if (ver >= Version::R2000) e.lineweightIndex = d.RC();
  if (!d.Ok() || !rec.Handles().CanHold(e.reactorCount, 8)) return false;

  if (e.color.isBookReference) e.colorBook = rec.H();
  if (e.mode == 0) e.owner = rec.H();
  e.reactors.reserve(e.reactorCount);
  for (std::uint32_t i = 0; i < e.reactorCount; ++i) e.reactors.push_back(rec.H());
  if (!e.noXdictionary) e.xdictionary = rec.H();
  if (ver <= Version::R14) {
    e.layer = rec.H();
    if (!e.byLayerLinetype) e.linetype = rec.H();
  }
  if (ver <= Version::R2000 && !e.noLinks) {
    e.prev = rec.H();
    e.next = rec.H();
  }
  if (ver >= Version::R2000) {
    e.layer = rec.H();
    if (e.linetypeFlags == 3) e.linetype = rec.H();
  }
  if (ver >= Version::R2007 && e.materialFlags == 3) e.material = rec.H();
  if (ver >= Version::R2000 && e.plotStyleFlags == 3) e.plotStyle = rec.H();
  if (ver >= Version::R2010) {
    if (e.fullVisualStyle) rec.H();
    if (e.faceVisualStyle) rec.H();
    if (e.edgeVisualStyle) rec.H();
  }
  return rec.Ok();
}

bool ReadObjectCommon(ObjectRecord& rec, ObjectCommon& o) {
  BitReader& d = rec.Data();
  const Version ver = rec.GetVersion();
  if (ver <= Version::R14) rec.SetHandleStreamStart(d.RL());
  o.reactorCount = std::uint32_t(d.BL());
  if (ver >= Version::R2004) o.noXdictionary = d.B();
  if (ver >= Version::R2013) d.B();
  if (!d.Ok() || !rec.Handles().CanHold(o.reactorCount, 8)) return false;
  o.owner = rec.H();
  o.reactors.reserve(o.reactorCount);
  for (std::uint32_t i = 0; i < o.reactorCount; ++i) o.reactors.push_back(rec.H());
  if (!o.noXdictionary) o.xdictionary = rec.H();
  return rec.Ok();
}

int LineweightFromIndex(unsigned index) {
  static const int table[24] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  if (index < 24) return table[index];
  if (index == 30) return -2;
  if (index == 31) return -3;
  return -1;
}

} // namespace Dwg
