#include "Kernel/PrivateModule.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace Kernel {

std::string FolderOfLibraryHolding(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  return std::filesystem::path(info.dli_fname).parent_path().string();
}

const void* OpenPrivateModule(const std::string& folder, const char* file, const char* entry, int version,
                              std::size_t size, std::string& problem) {
  if (folder.empty()) {
    problem = std::string(file) + ": the folder of the library that opens it is not known";
    return nullptr;
  }
  const std::string path = folder + "/" + file;
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* error = ::dlerror();
    problem = error ? error : path + ": cannot be loaded";
    return nullptr;
  }
  using Entry = const void* (*)();
  const auto function = reinterpret_cast<Entry>(::dlsym(module, entry));
  const void* table = function ? function() : nullptr;
  struct Head {
    int version;
    std::size_t size;
  };
  Head head{};
  if (table) std::memcpy(&head, table, sizeof head);
  if (!table || head.version != version || head.size != size) {
    problem = path + ": not the module of this build";
    ::dlclose(module);
    return nullptr;
  }
  return table;
}

} // namespace Kernel
