#include "rtm/loader.h"

#include <dlfcn.h>

#include <system_error>

namespace snail::rtm {

namespace fs = std::filesystem;

std::vector<fs::path> ModuleCandidates(const fs::path& programFolder) {
  return {programFolder / kModuleFileName,
          programFolder / ".." / "lib" / "snail" / kModuleFileName};
}

fs::path ProgramFolder() {
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path{} : program.parent_path();
}

LoadResult LoadRuntime(const std::vector<fs::path>& candidates) {
  const fs::path* found = nullptr;
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (fs::exists(candidate, error)) {
      found = &candidate;
      break;
    }
  }
  if (found == nullptr) {
    std::string tried;
    for (const fs::path& candidate : candidates)
      tried += (tried.empty() ? "" : " nor ") + candidate.lexically_normal().string();
    return {nullptr, "cannot load the run-time module: not found at " + tried};
  }

  const std::string path = found->lexically_normal().string();
  const std::string prefix = "cannot load the run-time module " + path + ": ";
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    return {nullptr,
            prefix + "not a loadable shared object (" + (reason ? reason : "unknown") + ")"};
  }
  auto entry = reinterpret_cast<SnailRuntimeEntry>(dlsym(handle, SNAIL_RUNTIME_ENTRY));
  if (entry == nullptr) {
    dlclose(handle);
    return {nullptr, prefix + "it has no entry point " SNAIL_RUNTIME_ENTRY};
  }
  const SnailRuntime* runtime = entry();
  if (runtime == nullptr || runtime->version != SNAIL_RUNTIME_VERSION ||
      runtime->size < sizeof(SnailRuntime) || runtime->runOnTerminal == nullptr) {
    const std::string version = runtime ? std::to_string(runtime->version) : "none";
    dlclose(handle);
    return {nullptr, prefix + "it is version " + version + ", this program needs version " +
                         std::to_string(SNAIL_RUNTIME_VERSION)};
  }
  return {runtime, {}};  // the module stays loaded for the rest of the run
}

}  // namespace snail::rtm
