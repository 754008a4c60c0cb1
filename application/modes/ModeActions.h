#pragma once
// The nine mode actions and the mode each switches to, in the order in which the controllers compare them.

#include <array>

#include "MacShell/Selector.h"
#include "Tessary/Aspecta.h"

struct ModeAction {
  const char* action;
  Tessary::AspectaID code;
};

inline constexpr std::array<ModeAction, 9> kModeActions = {{
    {"imagraAspecta:", Tessary::ImagraAspecta::Id},
    {"drawAspecta:", Tessary::DraftelAspecta::Id},
    {"liquifyAspecta:", Tessary::LiquifyAspecta::Id},
    {"developAspecta:", Tessary::DevelopAspecta::Id},
    {"exportAspecta:", Tessary::ExportAspecta::Id},
    {"technicalAspecta:", Tessary::TechnicalAspecta::Id},
    {"pixelAspecta:", Tessary::PixelAspecta::Id},
    {"layoutAspecta:", Tessary::FolianAspecta::Id},
    {"HDRAspecta:", Tessary::ToneMappingAspecta::Id},
}};

// The mode of a mode action; null when the action is none of them.
inline const ModeAction* FindModeAction(MacShell::Selector action) {
  for (const ModeAction& mode : kModeActions)
    if (MacShell::Selector::Named(mode.action) == action) return &mode;
  return nullptr;
}
