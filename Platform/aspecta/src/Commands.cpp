#include "Aspecta/Commands.h"

#include "Kernel/Log.h"

LoadDocumentCommand::LoadDocumentCommand(Kernel::StringUtf8 path, bool addToRecent, LoadDocumentMode mode, bool flag,
                                         bool rawLinear, Kernel::Counted<const LoadDocumentOptions> options)
    : m_path(std::move(path)),
      m_addToRecent(addToRecent),
      m_mode(mode),
      m_flag(flag),
      m_rawLinear(rawLinear),
      m_options(std::move(options)) {}

bool LoadDocumentCommand::Execute() {
  m_controller = Kernel::MakeCounted<DocumentController>();
  m_notification = OpenDocumentFailedNotification();
  LoadDocumentFunction load = PluginManager::GetInstance().FindLoadDocumentFunction(m_path);
  if (!load) {
    Kernel::Log().WriteLine("No load function for %1", m_path);
    return false;
  }
  Kernel::Counted<DocumentNode> document = load(*m_controller, m_path, m_options, m_notification);
  m_controller->SetDocument(document);
  return static_cast<bool>(document);
}

void CommandQueue::Enqueue(Kernel::Counted<AspectaCommand> command) {
  if (!command) return;
  std::lock_guard lock(m_mutex);
  m_pending.push_back(std::move(command));
}

std::size_t CommandQueue::GetPendingCount() const {
  std::lock_guard lock(m_mutex);
  return m_pending.size();
}

Kernel::Counted<AspectaCommand> CommandQueue::TakeNext() {
  std::lock_guard lock(m_mutex);
  if (m_pending.empty()) return nullptr;
  Kernel::Counted<AspectaCommand> next = std::move(m_pending.front());
  m_pending.pop_front();
  return next;
}

std::size_t CommandQueue::RunPending() {
  std::size_t ran = 0;
  // The lock is not held while a command runs: a command may enqueue further commands.
  while (Kernel::Counted<AspectaCommand> next = TakeNext()) {
    next->Execute();
    ++ran;
  }
  return ran;
}
