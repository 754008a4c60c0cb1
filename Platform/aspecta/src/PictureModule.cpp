#include "Kernel/PrivateModule.h"
#include "PictureDecoders.h"

namespace PictureDecoders {

const ModuleDecoders* OpenModule(const std::string& folder, std::string& problem) {
  const auto* decoders = static_cast<const ModuleDecoders*>(
      Kernel::OpenPrivateModule(folder, kModuleFile, kModuleEntry, kModuleVersion, sizeof(ModuleDecoders), problem));
  if (decoders && (!decoders->jpeg || !decoders->tiff || !decoders->gif)) {
    problem = folder + "/" + kModuleFile + ": a decoder is missing";
    return nullptr;
  }
  return decoders;
}

} // namespace PictureDecoders
