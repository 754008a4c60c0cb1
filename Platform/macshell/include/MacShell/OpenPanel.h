#pragma once
// Open panels. A panel runs as a sheet and ends in a completion handler given the response (1 when the user
// chose, 0 when cancelled); after a choice, path() names the chosen file. Panels are shown through the
// installed presenter; the headless one answers from a script and records each panel it was shown.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace MacShell {

enum ModalResponse : int { NSModalResponseCancel = 0, NSModalResponseOK = 1 };

class OpenPanel {
public:
  virtual ~OpenPanel() = default;
  OpenPanel() = default;
  OpenPanel(const OpenPanel&) = default;
  OpenPanel& operator=(const OpenPanel&) = default;
  static std::shared_ptr<OpenPanel> openPanel() { return std::make_shared<OpenPanel>(); }

  bool canChooseFiles = true;
  bool canChooseDirectories = false;
  bool allowsMultipleSelection = false;
  std::vector<std::string> allowedFileTypes;
  // The folder the panel starts in; empty leaves it to the presenter.
  std::string directory;
  // The file name a save panel proposes; empty for none.
  std::string nameFieldStringValue;

  const std::string& path() const noexcept { return m_path; }
  void setPath(std::string path) { m_path = std::move(path); }

  // Runs the panel as a sheet on the main window; the handler may run before this returns.
  void beginSheetModalForMainWindow(std::function<void(int response)> completionHandler);

private:
  std::string m_path;
};

// A save panel: the chosen path is where to write. The presenter runs it as it runs an open panel.
class SavePanel : public OpenPanel {
public:
  static std::shared_ptr<SavePanel> savePanel() { return std::make_shared<SavePanel>(); }
  bool showsTagField = true;
};

class PanelPresenter {
public:
  virtual ~PanelPresenter() = default;
  // Answers the response, having set the chosen path on the panel.
  virtual int runOpenPanel(OpenPanel& panel) = 0;

  static PanelPresenter& current();
  static void setCurrent(std::unique_ptr<PanelPresenter> presenter);
};

class HeadlessPanelPresenter : public PanelPresenter {
public:
  struct Answer {
    int response;
    std::string path;
  };
  int runOpenPanel(OpenPanel& panel) override;

  // Answers in order; when they run out the panel is cancelled.
  void scriptAnswers(std::vector<Answer> answers) { m_answers.assign(answers.begin(), answers.end()); }
  const std::vector<OpenPanel>& shown() const noexcept { return m_shown; }

private:
  std::deque<Answer> m_answers;
  std::vector<OpenPanel> m_shown;
};

// Sets a panel's file types to what the current work mode can place.
struct NSOpenPanelHelper {
  static void setAspectaAllowedFileTypes(OpenPanel& panel);
};

} // namespace MacShell
