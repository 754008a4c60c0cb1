#pragma once
// The welcome window: header, footer and home images and the sample documents offered for download. The
// application gives it its image names (resources of the main bundle) and the samples; the window loads when
// first asked for and is shown and ordered out on request. Headless, the controller records what it was told.

#include <string>
#include <vector>

namespace MacShell {

class Object;

struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  static Color colorWithDeviceRGBA(double r, double g, double b, double a) { return {r, g, b, a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

class Window {
public:
  bool isVisible() const noexcept { return m_visible; }
  void orderFront(Object*) noexcept { m_visible = true; }
  void orderOut(Object*) noexcept { m_visible = false; }

private:
  bool m_visible = false;
};

// One artist's samples, as four lists of the same length: download addresses, picture resource names, display
// names and size labels.
class WelcomeWindowArtistInfo {
public:
  void setSamples(std::vector<std::string> urls) { m_samples = std::move(urls); }
  void setSampleImages(std::vector<std::string> names) { m_images = std::move(names); }
  void setSampleNames(std::vector<std::string> names) { m_names = std::move(names); }
  void setSampleDescription(std::vector<std::string> labels) { m_descriptions = std::move(labels); }
  const std::vector<std::string>& samples() const noexcept { return m_samples; }
  const std::vector<std::string>& sampleImages() const noexcept { return m_images; }
  const std::vector<std::string>& sampleNames() const noexcept { return m_names; }
  const std::vector<std::string>& sampleDescription() const noexcept { return m_descriptions; }

private:
  std::vector<std::string> m_samples, m_images, m_names, m_descriptions;
};

class WelcomeWindowController {
public:
  struct Images {
    std::string background, header, footer, home, leftRightIndicator;
  };

  virtual ~WelcomeWindowController();

  void setBackgroundAndHeaderAndFooterAndHomeAndLeftRightIndicator(std::string background, std::string header,
                                                                   std::string footer, std::string home,
                                                                   std::string leftRightIndicator);
  // Loads the window on first use.
  Window& window();
  void showWindow(Object* sender);
  void bringSampleToFront(const std::string& name) { m_frontSample = name; }
  virtual void shutDown() { m_shutDown = true; }

  bool isShutDown() const noexcept { return m_shutDown; }
  bool isWindowLoaded() const noexcept { return m_loaded; }
  const Images& images() const noexcept { return m_images; }
  int imageSettings() const noexcept { return m_imageSettings; }
  // Image names the main bundle has no resource for (an empty name means "none" and is not missing).
  std::vector<std::string> missingImages() const;
  const std::string& frontSample() const noexcept { return m_frontSample; }
  int showCount() const noexcept { return m_shows; }

private:
  Window m_window;
  Images m_images;
  int m_imageSettings = 0;
  bool m_loaded = false;
  int m_shows = 0;
  std::string m_frontSample;
  bool m_shutDown = false;
};

// Puts welcome windows on a screen: told when a controller shows its window and when the controller goes. The
// headless framework has none.
class WelcomeWindowPresenter {
public:
  virtual ~WelcomeWindowPresenter() = default;
  virtual void show(WelcomeWindowController& controller) = 0;
  virtual void forget(WelcomeWindowController& controller) = 0;

  // Null when there is none; the presenter is not owned.
  static WelcomeWindowPresenter* current() noexcept;
  static void setCurrent(WelcomeWindowPresenter* presenter) noexcept;
};

} // namespace MacShell
