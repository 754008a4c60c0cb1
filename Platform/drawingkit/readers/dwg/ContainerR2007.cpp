#include <algorithm>
#include <cstring>
#include <map>

#include "ContainerSupport.h"
#include "Container.h"
#include "Decompress.h"
#include "BitReader.h"

namespace Dwg {
namespace {

constexpr std::uint64_t kPagesStart = 0x480;

std::uint64_t RoundUp8(std::uint64_t v) { return (v + 7) & ~std::uint64_t(7); }

struct PageRecord {
  std::uint64_t offset = 0, size = 0, id = 0, uncompressed = 0, compressed = 0;
};

struct SectionInfo {
  std::uint64_t size = 0;
  std::uint64_t encoding = 0;
  std::uint64_t encrypted = 0;
  std::vector<PageRecord> pages;
};

class R2007Reader : NamedSectionReader<R2007Reader, SectionInfo> {
public:
  explicit R2007Reader(const std::vector<std::uint8_t>& file) : NamedSectionReader(file) {}

  ContainerStatus Read(Sections& out, std::string& why) {
    if (m_file.size() < kPagesStart) return Corrupt(why, "file too short for the R2007 header");
    std::uint8_t coded[3 * 239];
    if (!DeinterleaveReedSolomon(&m_file[0x80], 0x3D8, 3, 239, coded)) return Corrupt(why, "R2007 header unreadable");
    const std::int32_t length = std::int32_t(std::uint32_t(coded[0x18]) | (std::uint32_t(coded[0x19]) << 8) |
                                             (std::uint32_t(coded[0x1A]) << 16) | (std::uint32_t(coded[0x1B]) << 24));
    std::uint8_t h[0x110] = {};
    if (length > 0) {
      std::size_t written = 0;
      if (std::size_t(length) > sizeof coded - 0x20 ||
          !DecompressR2007(coded + 0x20, std::size_t(length), h, sizeof h, written) || written != sizeof h)
        return Corrupt(why, "R2007 header does not decompress");
    } else {
      std::memcpy(h, coded + 0x20, sizeof h);
    }
    const std::uint64_t pageMapCorrection = Le64(h + 0x18);
    const std::uint64_t pageMapOffset = Le64(h + 0x38);
    const std::uint64_t pageMapCompressed = Le64(h + 0x50);
    const std::uint64_t pageMapSize = Le64(h + 0x58);
    const std::uint64_t sectionMapCompressed = Le64(h + 0xB0);
    const std::uint64_t sectionMapId = Le64(h + 0xC0);
    const std::uint64_t sectionMapSize = Le64(h + 0xC8);
    const std::uint64_t sectionMapCorrection = Le64(h + 0xD8);

    std::vector<std::uint8_t> pageMap;
    if (pageMapOffset > m_file.size() ||
        !ReadSystemPage(kPagesStart + pageMapOffset, pageMapCompressed, pageMapSize, pageMapCorrection, pageMap))
      return Corrupt(why, "page map unreadable" + Because());
    std::uint64_t running = kPagesStart;
    for (std::size_t p = 0; p + 16 <= pageMap.size(); p += 16) {
      const std::uint64_t size = Le64(&pageMap[p]);
      const std::int64_t id = std::int64_t(Le64(&pageMap[p + 8]));
      if (size > m_file.size()) return Corrupt(why, "page map lists a page larger than the file");
      // The pages lie one after another in the file (the last may run past its end): each starts inside it.
      if (running > m_file.size()) return Corrupt(why, "page map lists pages beyond the end of the file");
      if (id >= 0) m_pages[std::uint64_t(id)] = {running, size};
      running += size;
    }
    const auto sm = m_pages.find(sectionMapId);
    std::vector<std::uint8_t> sectionMap;
    const bool sectionMapRead = sm != m_pages.end() && ReadSystemPage(sm->second.address, sectionMapCompressed,
                                                                      sectionMapSize, sectionMapCorrection, sectionMap);
    return CollectSections(sectionMapRead, sectionMap, out, why);
  }

private:
  friend NamedSectionReader;

  struct PageLocation {
    std::uint64_t address = 0, size = 0;
  };

  // A system page is Reed-Solomon coded with k = 239, then compressed unless it would not shrink.
  bool ReadSystemPage(std::uint64_t address, std::uint64_t compressed, std::uint64_t size, std::uint64_t correction,
                      std::vector<std::uint8_t>& out) {
    if (compressed > m_file.size() || size > kMaxSectionBytes || correction == 0 || correction > 64) return false;
    const std::uint64_t blocks = (RoundUp8(compressed) * correction + 238) / 239;
    if (address > m_file.size() || blocks * 255 > m_file.size() - address) return false;
    if (!m_budget.UseOnce(address) || !m_budget.Take(size)) return false;
    std::vector<std::uint8_t> data(std::size_t(blocks * 239));
    if (!DeinterleaveReedSolomon(&m_file[address], std::size_t(blocks * 255), std::size_t(blocks), 239, data.data()))
      return false;
    return Unpack(data.data(), compressed, size, out);
  }

  // A page that yields fewer bytes than it declares has lost data, and is refused.
  static bool Unpack(const std::uint8_t* data, std::uint64_t compressed, std::uint64_t size,
                     std::vector<std::uint8_t>& out) {
    out.assign(std::size_t(size), 0);
    if (compressed >= size) {
      CopyBytes(out.data(), data, std::size_t(size));
      return true;
    }
    std::size_t written = 0;
    return DecompressR2007(data, std::size_t(compressed), out.data(), out.size(), written) && written == size;
  }

  // False on a map that cannot be right; `problem` then names a page listed twice, if that is why.
  bool ParseSectionMap(const std::vector<std::uint8_t>& map, std::string& problem) {
    std::size_t p = 0;
    std::set<std::uint64_t> listed;
    while (map.size() - p >= 64) {
      SectionInfo s;
      s.size = Le64(&map[p]);
      s.encrypted = Le64(&map[p + 16]);
      const std::uint64_t nameBytes = Le64(&map[p + 32]);
      s.encoding = Le64(&map[p + 48]);
      const std::uint64_t pageCount = Le64(&map[p + 56]);
      p += 64;
      if (nameBytes > map.size() - p) return false;
      std::u16string name;
      for (std::uint64_t i = 0; i + 1 < nameBytes; i += 2) {
        const char16_t c = char16_t(map[p + i] | (map[p + i + 1] << 8));
        if (c == 0) break;
        name += c;
      }
      p += std::size_t(nameBytes);
      if (pageCount > (map.size() - p) / 56) return false;
      for (std::uint64_t k = 0; k < pageCount; ++k, p += 56) {
        const PageRecord page{Le64(&map[p]), Le64(&map[p + 8]), Le64(&map[p + 16]), Le64(&map[p + 24]),
                              Le64(&map[p + 32])};
        if (!listed.insert(page.id).second) {
          problem = "the section map uses page " + std::to_string(page.id) + " more than once";
          return false;
        }
        s.pages.push_back(page);
      }
      if (pageCount > m_pages.size()) return false;
      if (!name.empty()) m_sections[Utf16ToUtf8(name)] = std::move(s);
    }
    return true;
  }

  bool BuildSection(const SectionInfo& s, std::vector<std::uint8_t>& out) {
    if (s.size > kMaxSectionBytes || !m_budget.Take(s.size)) return false;
    out.assign(std::size_t(s.size), 0);
    std::vector<std::uint8_t> data, page;
    for (const PageRecord& rec : s.pages) {
      const auto it = m_pages.find(rec.id);
      if (it == m_pages.end() || !m_budget.UseOnce(it->second.address)) return false;
      const PageLocation loc = it->second;
      if (loc.address > m_file.size() || loc.size > m_file.size() - loc.address) return false;
      if (rec.compressed > loc.size || rec.uncompressed > s.size || rec.offset > s.size - rec.uncompressed ||
          !m_budget.Take(rec.uncompressed))
        return false;
      const std::uint8_t* raw = &m_file[loc.address];
      if (s.encoding == 4) {
        const std::uint64_t blocks = (RoundUp8(rec.compressed) + 250) / 251;
        if (blocks * 255 > loc.size) return false;
        data.resize(std::size_t(blocks * 251));
        if (!DeinterleaveReedSolomon(raw, std::size_t(loc.size), std::size_t(blocks), 251, data.data())) return false;
        raw = data.data();
      }
      if (!Unpack(raw, rec.compressed, rec.uncompressed, page)) return false;
      CopyBytes(out.data() + rec.offset, page.data(), page.size());
    }
    return true;
  }

  std::map<std::uint64_t, PageLocation> m_pages;
};

} // namespace

ContainerStatus ReadContainerR2007(const std::vector<std::uint8_t>& file, Sections& out, std::string& why) {
  return R2007Reader(file).Read(out, why);
}

} // namespace Dwg
