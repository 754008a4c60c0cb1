#include "MacShell/WelcomeWindowController.h"

#include "MacShell/Bundle.h"

namespace MacShell {

namespace {

WelcomeWindowPresenter* g_presenter = nullptr;

} // namespace

WelcomeWindowPresenter* WelcomeWindowPresenter::current() noexcept { return g_presenter; }
void WelcomeWindowPresenter::setCurrent(WelcomeWindowPresenter* presenter) noexcept { g_presenter = presenter; }

WelcomeWindowController::~WelcomeWindowController() {
  if (g_presenter) g_presenter->forget(*this);
}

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
  if (g_presenter) g_presenter->show(*this);
}

std::vector<std::string> WelcomeWindowController::missingImages() const {
  std::vector<std::string> missing;
  for (const std::string* name :
       {&m_images.background, &m_images.header, &m_images.footer, &m_images.home, &m_images.leftRightIndicator})
    if (!name->empty() && !Bundle::mainBundle().resourceNamed(*name)) missing.push_back(*name);
  return missing;
}

} // namespace MacShell
