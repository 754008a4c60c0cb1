#pragma once
// Modal alert panels. RunAlertPanel fills the message format with its texts by "%@" (so a text is never read
// as a format), shows the alert through the installed presenter and answers which button ended it:
// 1 the default button, 0 the alternate, -1 the other. The headless presenter answers from a script and keeps
// every alert it was shown.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace MacShell {

enum AlertReturn : int { NSAlertOtherReturn = -1, NSAlertAlternateReturn = 0, NSAlertDefaultReturn = 1 };

struct Alert {
  std::string title;
  std::string message;
  std::string defaultButton;
  std::string alternateButton; // empty: no such button
  std::string otherButton;     // empty: no such button
};

class AlertPresenter {
public:
  virtual ~AlertPresenter() = default;
  virtual int runModal(const Alert& alert) = 0;

  static AlertPresenter& current();
  static void setCurrent(std::unique_ptr<AlertPresenter> presenter);
};

class HeadlessAlertPresenter : public AlertPresenter {
public:
  int runModal(const Alert& alert) override;

  // Answers given in order; when they run out, the default button ends the alert.
  void scriptAnswers(std::vector<int> answers) { m_answers.assign(answers.begin(), answers.end()); }
  const std::vector<Alert>& shown() const noexcept { return m_shown; }
  void clear() {
    m_shown.clear();
    m_answers.clear();
  }

private:
  std::deque<int> m_answers;
  std::vector<Alert> m_shown;
};

int RunAlertPanel(std::string title, std::string_view messageFormat, std::string defaultButton,
                  std::string alternateButton, std::string otherButton, const std::vector<std::string>& texts);

} // namespace MacShell
