// Modules loaded with the dynamic linker.
#include <dlfcn.h>

#include "platform/loadable_module.h"

namespace quorrin {

void* LoadModuleFunction(const std::filesystem::path& path, const char* symbol, std::string& why) {
  if (!path.is_absolute()) {
    why = path.string() + ": not an absolute path";
    return nullptr;
  }
  // Its own symbols stay its own (RTLD_LOCAL); all of them resolved now, so that a module that
  // does not fit fails here rather than in the middle of its work.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* error = ::dlerror();
    why = error != nullptr ? error : path.string() + ": cannot be loaded";
    return nullptr;
  }
  void* function = ::dlsym(module, symbol);
  if (function == nullptr) {
    why = path.string() + ": has no " + symbol;
    ::dlclose(module);
  }
  return function;
}

}  // namespace quorrin
