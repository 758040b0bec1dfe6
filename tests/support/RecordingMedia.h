// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Removable media without a disk service: records what the job logic asks
// of them, in order, and answers Release as told.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RemovableMedia.h"

namespace zarp::test {

class RecordingMedia : public platform::RemovableMedia {
 public:
  // "Release(A:)", "BeginWaiting(A)", "EndWaiting()", in order.
  std::vector<std::string> calls;
  bool releaseAnswer = true;
  std::function<void(const std::string& path)> onRelease;
  // How long each release waits for the service, step by step; whileWaiting
  // runs about every tenth of a second meanwhile.
  std::vector<std::pair<platform::ReleaseStep, std::chrono::milliseconds>> waits;

  // The paths given to Release, in order.
  std::vector<std::string> Released() const;

  bool Release(const std::string& path, const platform::ReleaseWaiting& whileWaiting) override;
  void BeginWaiting(char letter) override;
  void EndWaiting() override;
  int Descriptor() override { return -1; }
  int TimeoutMs() override { return -1; }
  void Poll() override {}
};

}  // namespace zarp::test
