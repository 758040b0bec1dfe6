// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/RecordingMedia.h"

namespace zarp::test {

std::vector<std::string> RecordingMedia::Released() const {
  std::vector<std::string> out;
  const std::string prefix = "Release(";
  for (const std::string& c : calls) {
    if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
  }
  return out;
}

bool RecordingMedia::Release(const std::string& path) {
  calls.push_back("Release(" + path + ")");
  if (onRelease) onRelease(path);
  return releaseAnswer;
}

void RecordingMedia::BeginWaiting(char letter) { calls.push_back(std::string("BeginWaiting(") + letter + ")"); }

void RecordingMedia::EndWaiting() { calls.push_back("EndWaiting()"); }

}  // namespace zarp::test
