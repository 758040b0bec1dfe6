// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/SharedLibrary.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zarp::platform {

SharedLibrary::SharedLibrary(const char* soname) {
  // Every function at once: a missing one shows here, not at its first call.
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* e = ::dlerror();
    problem_ = e ? e : std::string(soname) + ": cannot be opened";
  }
}

void* SharedLibrary::Lookup(const char* name) {
  if (!handle_) return nullptr;
  ::dlerror();
  void* fn = ::dlsym(handle_, name);
  if (!fn && problem_.empty()) {
    const char* e = ::dlerror();
    problem_ = e ? e : std::string(name) + ": undefined symbol";
  }
  return fn;
}

void ExitForMissingLibrary(const std::string& problem) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s: error while loading shared libraries: %s\n", program_invocation_short_name,
               problem.c_str());
  std::_Exit(127);
}

}  // namespace zarp::platform
