#pragma once
// Menu enabling rules as ordered rows: the actions a row names and how it decides. The first row that names an
// action decides for it.

#include <array>
#include <cstddef>

#include "MacShell/Selector.h"

template <typename Rule, std::size_t N>
const Rule* FindEnablingRule(const std::array<Rule, N>& rules, MacShell::Selector action) {
  for (const Rule& rule : rules)
    for (const char* name : rule.actions)
      if (MacShell::Selector::Named(name) == action) return &rule;
  return nullptr;
}
