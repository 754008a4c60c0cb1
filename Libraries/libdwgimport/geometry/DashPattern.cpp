#include "geometry/DashPattern.h"

#include <algorithm>
#include <cmath>

namespace DwgImport {

namespace {
constexpr double kTolerance = 1e-6;
}

DashPattern::DashPattern(const std::vector<double>& dashes) : m_dashes(dashes.begin(), dashes.end()) {
  m_totals.reserve(dashes.size() + 1);
  m_totals.push_back(0.0);
  for (double d : dashes) m_totals.push_back(std::fabs(d) + m_totals.back());
}

DashPattern::DashPattern(const std::vector<double>& dashes, double phase) : DashPattern(dashes) { AddPhase(phase); }

bool DashPattern::IsContinuous() const {
  return std::none_of(m_dashes.begin(), m_dashes.end(), [](const Dash& d) { return d.Length < 0.0; });
}

bool DashPattern::HasDots() const {
  return std::any_of(m_dashes.begin(), m_dashes.end(), [](const Dash& d) { return d.Length == 0.0; });
}

bool DashPattern::IsTooFineFor(double length) const {
  if (IsContinuous()) return false;
  const double patternLength = GetLength();
  if (!(patternLength > 0.0) || !std::isfinite(patternLength)) return true;
  const double pieces = std::fabs(length) / patternLength * static_cast<double>(m_dashes.size());
  return !(pieces <= kMaxPiecesPerEntity);
}

double DashPattern::GetCurrentDashLength() const { return std::fabs(m_dashes[m_index].Length); }

double DashPattern::GetCurrentDashRemainingLength() const { return std::max(0.0, GetCurrentDashLength() - m_phase); }

void DashPattern::SetPhase(double phase) {
  const double length = GetLength();
  const std::size_t n = m_dashes.size();
  double p = std::fmod(phase, length);
  if (p < 0.0) p += length;

  // The largest k with totals[k] <= p + tolerance: a phase just short of a dash start lands on that dash.
  std::size_t k =
      static_cast<std::size_t>(std::upper_bound(m_totals.begin(), m_totals.end(), p + kTolerance) - m_totals.begin());
  k = k == 0 ? 0 : k - 1;
  // Dots at the phase are stepped back onto so that a walk does not pass over them.
  while (k > 0 && std::fabs(m_totals[k] - p) <= kTolerance && m_dashes[k - 1].Length == 0.0) --k;

  if (k >= n) {
    k = 0;
    m_phase = p - length;
  } else {
    m_phase = p - m_totals[k];
  }
  m_index = k;
}

void DashPattern::AddPhase(double distance) {
  if (std::signbit(distance)) {
    SubtractPhase(std::fabs(distance));
    return;
  }
  if (distance <= kTolerance && GetCurrentDashLength() <= kTolerance) {
    AdvanceToNextDash();
    return;
  }
  SetPhase(m_phase + m_totals[m_index] + distance);
}

void DashPattern::SubtractPhase(double distance) {
  if (std::signbit(distance)) {
    AddPhase(std::fabs(distance));
    return;
  }
  if (distance <= kTolerance && GetCurrentDashLength() <= kTolerance) {
    AdvanceToPreviousDash();
    return;
  }
  SetPhase(m_phase + m_totals[m_index] - distance);
}

void DashPattern::AdvanceToNextDash() {
  m_phase = 0.0;
  m_index = m_index + 1 >= m_dashes.size() ? 0 : m_index + 1;
}

void DashPattern::AdvanceToPreviousDash() {
  m_phase = 0.0;
  m_index = m_index == 0 ? m_dashes.size() - 1 : m_index - 1;
}

void DashPattern::SetToStart() {
  m_index = 0;
  m_phase = 0.0;
}

} // namespace DwgImport
