// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "tests/support/RecordingMedia.h"

#include <thread>

namespace zarp::test {

std::vector<std::string> RecordingMedia::Released() const {
  std::vector<std::string> out;
  const std::string prefix = "Release(";
  for (const std::string& c : calls) {
    // Matches only at the start of the entry, then drops the prefix and the closing bracket:
    // "Release(A:)" has 11 characters, and 11 - 8 - 1 leaves the 2 of "A:".
    if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
  }
  return out;
}

bool RecordingMedia::Release(const std::string& path, const platform::ReleaseWaiting& whileWaiting) {
  // Recorded before the hook, so onRelease already finds its own entry in calls.
  calls.push_back("Release(" + path + ")");
  if (onRelease) onRelease(path);
  // A service that takes its time: the waits it lets the caller have.
  for (const auto& [step, wait] : waits) {
    const auto until = std::chrono::steady_clock::now() + wait;
    // A wait of 250 ms calls back at about 0, 100 and 200 ms and ends near 300; a zero wait makes
    // no call.
    while (std::chrono::steady_clock::now() < until) {
      if (whileWaiting) whileWaiting(step);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return releaseAnswer;
}

void RecordingMedia::BeginWaiting(char letter) { calls.push_back(std::string("BeginWaiting(") + letter + ")"); }

void RecordingMedia::EndWaiting() { calls.push_back("EndWaiting()"); }

}  // namespace zarp::test
