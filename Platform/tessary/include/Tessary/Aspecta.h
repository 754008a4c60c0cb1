#pragma once
// Work modes ("aspectas") of the application model. Each is named by a four-character code packed with the
// first character in the most significant byte ('layo' is 0x6C61796F).

#include <cstdint>
#include <string_view>

#include "Kernel/Counted.h"

namespace Tessary {

using AspectaID = std::uint32_t;

constexpr AspectaID FourCharCode(const char (&code)[5]) noexcept {
  return (AspectaID(static_cast<unsigned char>(code[0])) << 24) |
         (AspectaID(static_cast<unsigned char>(code[1])) << 16) |
         (AspectaID(static_cast<unsigned char>(code[2])) << 8) | AspectaID(static_cast<unsigned char>(code[3]));
}

struct FolianAspecta {
  static constexpr AspectaID Id = FourCharCode("layo");
  static constexpr std::string_view ShortName = "Layout";
};
struct ImagraAspecta {
  static constexpr AspectaID Id = FourCharCode("rast");
  static constexpr std::string_view ShortName = "Imagra";
};
struct DraftelAspecta {
  static constexpr AspectaID Id = FourCharCode("vect");
  static constexpr std::string_view ShortName = "Draw";
};
struct PixelAspecta {
  static constexpr AspectaID Id = FourCharCode("pixe");
};
struct LiquifyAspecta {
  static constexpr AspectaID Id = FourCharCode("liqu");
};
struct DevelopAspecta {
  static constexpr AspectaID Id = FourCharCode("deve");
};
struct ToneMappingAspecta {
  static constexpr AspectaID Id = FourCharCode("hdr ");
};
struct ExportAspecta {
  static constexpr AspectaID Id = FourCharCode("expo");
};
struct TechnicalAspecta {
  static constexpr AspectaID Id = FourCharCode("tech");
};

// One mode of the model. Whether it may be entered or left depends on the model's state; the model keeps
// both answers on the mode so that its owner can change them.
class Aspecta : public Kernel::Countable {
public:
  explicit Aspecta(AspectaID id) : m_id(id) {}

  AspectaID GetId() const noexcept { return m_id; }

  bool CanEnter() const noexcept { return m_canEnter; }
  bool CanLeave() const noexcept { return m_canLeave; }
  void SetCanEnter(bool can) noexcept { m_canEnter = can; }
  void SetCanLeave(bool can) noexcept { m_canLeave = can; }

private:
  AspectaID m_id;
  bool m_canEnter = true;
  bool m_canLeave = true;
};

} // namespace Tessary
