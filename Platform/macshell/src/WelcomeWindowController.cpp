#include "MacShell/WelcomeWindowController.h"

#include "MacShell/Bundle.h"

namespace MacShell {

void WelcomeWindowController::setBackgroundAndHeaderAndFooterAndHomeAndLeftRightIndicator(
    std::string background, std::string header, std::string footer, std::string home, std::string leftRightIndicator) {
  m_images = {std::move(background), std::move(header), std::move(footer), std::move(home),
              std::move(leftRightIndicator)};
  ++m_imageSettings;
}

Window& WelcomeWindowController::window() {
  m_loaded = true;
  return m_window;
}

void WelcomeWindowController::showWindow(Object* sender) {
  window().orderFront(sender);
  ++m_shows;
}

std::vector<std::string> WelcomeWindowController::missingImages() const {
  std::vector<std::string> missing;
  for (const std::string* name :
       {&m_images.background, &m_images.header, &m_images.footer, &m_images.home, &m_images.leftRightIndicator})
    if (!name->empty() && !Bundle::mainBundle().resourceNamed(*name)) missing.push_back(*name);
  return missing;
}

} // namespace MacShell
