#include "Renderer/FileRenderTarget.h"

namespace Renderer {

FileRenderTarget::FileRenderTarget(const Kernel::StringUtf8& path)
    : m_file(std::make_unique<Kernel::FileReplacement>(path)) {}

FileRenderTarget::~FileRenderTarget() = default;

bool FileRenderTarget::Finish() {
  if (m_finished) {
    m_file->Fail("the file was finished already");
    return false;
  }
  m_finished = true;
  if (m_file->IsOk()) Close();
  return m_file->Commit();
}

std::string FileRenderTarget::Error() const { return m_file->Error(); }

bool FileRenderTarget::CanWrite() const { return m_file->IsOk(); }

} // namespace Renderer
