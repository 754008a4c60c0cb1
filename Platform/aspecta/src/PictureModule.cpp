#include <dlfcn.h>

#include "PictureDecoders.h"

namespace PictureDecoders {

const ModuleDecoders* OpenModule(const std::string& folder, std::string& problem) {
  const std::string path = folder + "/" + kModuleFile;
  // Bound now: a module that lacks a library it needs fails here, not at its first picture.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* error = ::dlerror();
    problem = error ? error : path + ": cannot be loaded";
    return nullptr;
  }
  using Entry = const ModuleDecoders* (*)();
  const auto entry = reinterpret_cast<Entry>(::dlsym(module, kModuleEntry));
  const ModuleDecoders* decoders = entry ? entry() : nullptr;
  if (!decoders || decoders->version != kModuleVersion || decoders->size != sizeof(ModuleDecoders) || !decoders->jpeg ||
      !decoders->tiff || !decoders->gif) {
    problem = path + ": not the picture decoders of this build";
    ::dlclose(module);
    return nullptr;
  }
  return decoders;
}

} // namespace PictureDecoders
