#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "Checksum.h"
#include "ContainerSupport.h"
#include "Container.h"
#include "Decompress.h"

namespace Dwg {
namespace {

constexpr std::uint32_t kPageMapType = 0x41630E3B;
constexpr std::uint32_t kSectionMapType = 0x4163003B;
constexpr std::uint32_t kDataPageType = 0x4163043B;

struct SectionPage {
  std::int32_t number = 0;
  std::uint32_t compressedSize = 0;
  std::uint64_t offset = 0;
};

struct SectionInfo {
  std::uint64_t size = 0;
  std::uint32_t maxPageSize = 0;
  std::uint32_t compressed = 0;
  std::uint32_t encrypted = 0;
  std::vector<SectionPage> pages;
};

class R2004Reader : NamedSectionReader<R2004Reader, SectionInfo> {
public:
  explicit R2004Reader(const std::vector<std::uint8_t>& file) : NamedSectionReader(file) {}

  ContainerStatus Read(Sections& out, std::string& why) {
    if (m_file.size() < 0x100) return Corrupt(why, "file too short for the R2004 header");
    std::uint8_t header[0x6C];
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < sizeof header; ++i) {
      seed = seed * 0x343FD + 0x269EC3;
      header[i] = m_file[0x80 + i] ^ std::uint8_t(seed >> 16);
    }
    if (std::memcmp(header, "AcFssFcAJMB", 12) != 0) return Corrupt(why, "R2004 file header does not decrypt");
    const std::uint32_t pageMapId = Le32(header + 0x50);
    const std::uint64_t pageMapAddress = Le64(header + 0x54) + 0x100;
    const std::uint32_t sectionMapId = Le32(header + 0x5C);
    (void)pageMapId;

    std::vector<std::uint8_t> pageMap;
    if (!ReadSystemPage(pageMapAddress, kPageMapType, pageMap)) return Corrupt(why, "page map unreadable" + Because());
    for (std::size_t p = 0; p + 8 <= pageMap.size();) {
      const std::int32_t number = std::int32_t(Le32(&pageMap[p]));
      const std::uint32_t pageSize = Le32(&pageMap[p + 4]);
      p += 8;
      // The pages lie one after another in the file (the last may run past its end): each starts inside it.
      if (m_running > m_file.size()) return Corrupt(why, "page map lists pages beyond the end of the file");
      if (number < 0)
        p += 16;
      else
        m_pageAddress[number] = m_running;
      m_running += pageSize;
    }
    const auto sm = m_pageAddress.find(std::int32_t(sectionMapId));
    std::vector<std::uint8_t> sectionMap;
    const bool sectionMapRead = sm != m_pageAddress.end() && ReadSystemPage(sm->second, kSectionMapType, sectionMap);
    return CollectSections(sectionMapRead, sectionMap, out, why);
  }

private:
  friend NamedSectionReader;

  bool ReadSystemPage(std::uint64_t address, std::uint32_t type, std::vector<std::uint8_t>& out) {
    if (address > m_file.size() || m_file.size() - address < 20) return false;
    const std::uint8_t* h = &m_file[address];
    if (Le32(h) != type) return false;
    const std::uint32_t decompressed = Le32(h + 4);
    const std::uint32_t compressed = Le32(h + 8);
    if (compressed > m_file.size() - address - 20 || decompressed > kMaxSectionBytes) return false;
    if (!m_budget.UseOnce(address) || !m_budget.Take(decompressed)) return false;
    out.assign(decompressed, 0);
    std::size_t written = 0;
    if (Le32(h + 12) != 2) {
      if (compressed < decompressed) return false;
      CopyBytes(out.data(), h + 20, decompressed);
      return true;
    }
    return DecompressR2004(h + 20, compressed, out.data(), out.size(), written) && written == decompressed;
  }

  // False on a map that cannot be right; `problem` then names a page listed twice, if that is why.
  bool ParseSectionMap(const std::vector<std::uint8_t>& map, std::string& problem) {
    if (map.size() < 20) return false;
    const std::uint32_t count = Le32(&map[0]);
    std::size_t p = 20;
    std::set<std::int32_t> listed;
    for (std::uint32_t i = 0; i < count; ++i) {
      if (map.size() - p < 32 + 64) return false;
      SectionInfo s;
      s.size = Le64(&map[p]);
      const std::uint32_t pageCount = Le32(&map[p + 8]);
      s.maxPageSize = Le32(&map[p + 12]);
      s.compressed = Le32(&map[p + 20]);
      s.encrypted = Le32(&map[p + 28]);
      const char* nameBytes = reinterpret_cast<const char*>(&map[p + 32]);
      const std::string name(nameBytes, strnlen(nameBytes, 64));
      p += 96;
      if (pageCount > (map.size() - p) / 16) return false;
      for (std::uint32_t k = 0; k < pageCount; ++k, p += 16) {
        const std::int32_t number = std::int32_t(Le32(&map[p]));
        if (!listed.insert(number).second) {
          problem = "the section map uses page " + std::to_string(number) + " more than once";
          return false;
        }
        s.pages.push_back({number, Le32(&map[p + 4]), Le64(&map[p + 8])});
      }
      if (pageCount > m_pageAddress.size()) return false;
      if (!name.empty()) m_sections[name] = std::move(s);
    }
    return true;
  }

  bool BuildSection(const SectionInfo& s, std::vector<std::uint8_t>& out) {
    const std::uint64_t maxPage = s.maxPageSize;
    if (maxPage == 0 || maxPage > 0x100000 || s.size > kMaxSectionBytes ||
        s.size > std::uint64_t(s.pages.size()) * maxPage)
      return false;
    // Every page decompresses to the full page size, the last one too: decode into whole pages, then cut.
    std::uint64_t capacity = s.size;
    for (const SectionPage& page : s.pages) {
      if (page.offset > s.size) return false;
      capacity = std::max(capacity, page.offset + maxPage);
    }
    if (!m_budget.Take(capacity)) return false;
    out.assign(std::size_t(capacity), 0);
    for (const SectionPage& page : s.pages) {
      const auto it = m_pageAddress.find(page.number);
      if (it == m_pageAddress.end() || !m_budget.UseOnce(it->second)) return false;
      const std::uint64_t address = it->second;
      if (address > m_file.size() || m_file.size() - address < 32) return false;
      std::uint8_t header[32];
      const std::uint32_t mask = 0x4164536B ^ std::uint32_t(address);
      for (int w = 0; w < 8; ++w) {
        const std::uint32_t v = Le32(&m_file[address + w * 4]) ^ mask;
        std::memcpy(header + w * 4, &v, 4);
      }
      if (Le32(header) != kDataPageType) return false;
      const std::uint32_t compressed = Le32(header + 8);
      if (compressed > m_file.size() - address - 32) return false;
      const std::uint8_t* data = &m_file[address + 32];
      const std::size_t room = std::size_t(maxPage);
      std::uint8_t* target = out.data() + page.offset;
      if (s.compressed == 2) {
        // A page that yields less than it declares has lost data: the section would hold zeros in its place.
        const std::size_t declared = std::min<std::size_t>(Le32(header + 12), room);
        std::size_t written = 0;
        if (!DecompressR2004(data, compressed, target, room, written) || written < declared) return false;
      } else {
        std::memcpy(target, data, std::min<std::size_t>(compressed, room));
      }
    }
    out.resize(std::size_t(s.size));
    return true;
  }

  std::map<std::int32_t, std::uint64_t> m_pageAddress;
  std::uint64_t m_running = 0x100;
};

} // namespace

ContainerStatus ReadContainerR2004(const std::vector<std::uint8_t>& file, Sections& out, std::string& why) {
  return R2004Reader(file).Read(out, why);
}

} // namespace Dwg
