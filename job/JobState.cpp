#include "job/JobState.h"

#include <cmath>

namespace zarp {

std::string NamePart(const std::string& path) {
  const auto pos = path.find_last_of("\\:");
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

void SplitFileName(JobState& state, const std::string& path) {
  const std::string name = NamePart(path);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) {
    state.BaseName = name;
    state.Extension.clear();
  } else {
    state.BaseName = name.substr(0, dot);
    state.Extension = name.substr(dot);
  }
}

void CloseQuietly(FileHandle& handle) noexcept {
  if (!handle) return;
  try {
    handle->Close();
  } catch (...) {
    // The job has already failed; its own message has been shown.
  }
  handle.reset();
}

void Close(FileHandle& handle) {
  if (!handle) return;
  // The handle counts as closed even when the close fails.
  FileHandle h = std::move(handle);
  h->Close();
}

int Percent(std::int64_t part, std::int64_t whole) {
  const double q = static_cast<double>(part) / static_cast<double>(whole) * 100.0;
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int>(std::nearbyint(q));
}

}  // namespace zarp
