#include "MacShell/RunInputSheetHelper.h"

#include "MacShell/OpenPanel.h"

namespace MacShell {

namespace {

std::unique_ptr<InputSheetPresenter>& Installed() {
  static std::unique_ptr<InputSheetPresenter> presenter = std::make_unique<HeadlessInputSheetPresenter>();
  return presenter;
}

} // namespace

RunInputSheetHelper::RunInputSheetHelper(std::string message, std::string description, Window* window,
                                         std::string defaultText, Handler handler)
    : m_message(std::move(message)),
      m_description(std::move(description)),
      m_window(window),
      m_default(std::move(defaultText)),
      m_handler(std::move(handler)) {}

void RunInputSheetHelper::run() {
  const InputSheetPresenter::Answer answer = InputSheetPresenter::current().runSheet(*this);
  if (m_handler) m_handler(answer.text, answer.response);
}

InputSheetPresenter& InputSheetPresenter::current() { return *Installed(); }

void InputSheetPresenter::setCurrent(std::unique_ptr<InputSheetPresenter> presenter) {
  Installed() = presenter ? std::move(presenter) : std::make_unique<HeadlessInputSheetPresenter>();
}

InputSheetPresenter::Answer HeadlessInputSheetPresenter::runSheet(const RunInputSheetHelper& sheet) {
  m_shown.push_back({sheet.message(), sheet.description(), sheet.defaultText(), sheet.window()});
  if (m_answers.empty()) return {NSModalResponseCancel, sheet.defaultText()};
  Answer answer = std::move(m_answers.front());
  m_answers.pop_front();
  return answer;
}

} // namespace MacShell
