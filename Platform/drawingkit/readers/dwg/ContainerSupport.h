#pragma once
// Pieces the three container readers share.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Container.h"

namespace Dwg {

inline std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline std::uint64_t Le64(const std::uint8_t* p) { return Le32(p) | (std::uint64_t(Le32(p + 4)) << 32); }

// Copies n bytes; nothing at all when n is 0, where either pointer may be null (an empty section's buffer).
inline void CopyBytes(void* to, const void* from, std::size_t n) {
  if (n > 0) std::memcpy(to, from, n);
}

// The decompressed bytes one file may ask for, over all its system pages and sections together: a fixed multiple
// of the file's size, never more than kMaxDecompressedBytes, and never more than half the memory an import of the
// file may take (200 MB and 15 times the file), so that what is read from the sections fits in the other half. A
// small file cannot make the reader build and decode gigabytes, whether by a page that expands a thousandfold, by
// sections listing one page many times or by many sections. Each page may be decoded once.
class DecompressionBudget {
public:
  static constexpr std::uint64_t kBytesPerFileByte = 64;
  static constexpr std::uint64_t kMaxDecompressedBytes = 512ull << 20;
  static constexpr std::uint64_t kHalfRuleFloorBytes = 100ull << 20;
  static constexpr std::uint64_t kHalfRuleBytesPerFileByte = 7;

  explicit DecompressionBudget(std::size_t fileSize)
      : m_total(std::min({kMaxDecompressedBytes, std::uint64_t(fileSize) * kBytesPerFileByte,
                          kHalfRuleFloorBytes + std::uint64_t(fileSize) * kHalfRuleBytesPerFileByte})),
        m_left(m_total) {}

  // Takes bytes from what is left; false, with the reason in Refusal(), when they are not there.
  bool Take(std::uint64_t bytes) {
    if (bytes <= m_left) {
      m_left -= bytes;
      return true;
    }
    if (m_refusal.empty())
      m_refusal = "its sections would decompress to more than " + std::to_string(m_total) +
                  " bytes, the most a file of its size may hold";
    return false;
  }
  // False, with the reason in Refusal(), when the page was decoded before.
  bool UseOnce(std::uint64_t page) {
    if (m_used.insert(page).second) return true;
    if (m_refusal.empty()) m_refusal = "page " + std::to_string(page) + " is used more than once";
    return false;
  }
  // Why the last refused request was refused; empty when none was.
  const std::string& Refusal() const { return m_refusal; }

private:
  std::uint64_t m_total;
  std::uint64_t m_left;
  std::set<std::uint64_t> m_used;
  std::string m_refusal;
};

inline ContainerStatus Corrupt(std::string& why, std::string text) {
  why = std::move(text);
  return ContainerStatus::Corrupt;
}

// Builds the sections a reader needs out of a container of named sections (R2004 and later). Infos maps names to
// descriptions with an `encrypted` field; build(info, bytes) assembles one section.
// A refusal of the budget is named in why.
template <typename Infos, typename Build>
ContainerStatus CollectNamedSections(const Infos& infos, Sections& out, std::string& why,
                                     const DecompressionBudget& budget, Build build) {
  struct Wanted {
    const char* name;
    std::vector<std::uint8_t>* target;
    bool required;
  };
  const Wanted wanted[] = {{"AcDb:Header", &out.header, true},
                           {"AcDb:Classes", &out.classes, true},
                           {"AcDb:Handles", &out.handles, true},
                           {"AcDb:AcDbObjects", &out.objects, true},
                           {"AcDb:Template", &out.templ, false}};
  for (const Wanted& w : wanted) {
    const auto it = infos.find(w.name);
    if (it == infos.end()) {
      if (w.required) return Corrupt(why, std::string("section ") + w.name + " missing");
      continue;
    }
    if (it->second.encrypted == 1) {
      why = std::string("section ") + w.name + " is encrypted";
      return ContainerStatus::Encrypted;
    }
    if (!build(it->second, *w.target) && w.required)
      return Corrupt(why, std::string("section ") + w.name + " unreadable" +
                              (budget.Refusal().empty() ? "" : ": " + budget.Refusal()));
  }
  return ContainerStatus::Ok;
}

// The reader of a container of named sections (R2004 and later): the file, the sections its section map
// describes by name, and the budget its pages are decompressed under. Derived decides how pages are found and
// decoded.
template <typename Derived, typename SectionInfo>
class NamedSectionReader {
protected:
  explicit NamedSectionReader(const std::vector<std::uint8_t>& file) : m_file(file), m_budget(file.size()) {}

  // The budget's refusal, as the end of a message; empty when it refused nothing.
  std::string Because() const { return m_budget.Refusal().empty() ? "" : ": " + m_budget.Refusal(); }

  // The last steps of a read, once the section map is read (false when it could not be): its sections parsed by
  // Derived::ParseSectionMap and each wanted one assembled by Derived::BuildSection.
  ContainerStatus CollectSections(bool sectionMapRead, const std::vector<std::uint8_t>& sectionMap, Sections& out,
                                  std::string& why) {
    Derived& self = static_cast<Derived&>(*this);
    if (!sectionMapRead) return Corrupt(why, "section map unreadable" + Because());
    std::string problem = "section map malformed";
    if (!self.ParseSectionMap(sectionMap, problem)) return Corrupt(why, problem);
    return CollectNamedSections(
        m_sections, out, why, m_budget,
        [&self](const SectionInfo& info, std::vector<std::uint8_t>& bytes) { return self.BuildSection(info, bytes); });
  }

  const std::vector<std::uint8_t>& m_file;
  std::map<std::string, SectionInfo> m_sections;
  DecompressionBudget m_budget;
};

} // namespace Dwg
