// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// A paste job on substituted volumes: pieces in A:\SET, the joined file in
// C:\OUT, the dialog run by the recording view.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "job/JobState.h"
#include "tests/support/JobFixtures.h"
#include "tests/support/RecordingStepView.h"
#include "tests/support/Volumes.h"

namespace zarp::test {

class PasteFixture : public ::testing::Test {
 protected:
  PasteFixture();
  ~PasteFixture() override;

  // Writes the piece set of `data` into `dir` as a cut names and fills it
  // (WritePieceSet).
  void WriteSet(const std::string& dir, const std::string& fileName, const Bytes& data, std::int32_t pieceSize,
                bool windows);
  // Selects `selected` in paste mode and clicks OK; onModal runs the dialog.
  void Ok(const std::string& selected);
  // One click on Ready.
  void Click();
  // onModal that clicks Ready while the dialog would let the user, up to
  // `maxClicks`; the result is Close's when the job completed.
  void RunDialog(int maxClicks = 300);

  // Whether the job, including the OK click, left no descriptor open.
  bool NoDescriptorLeft() const { return OpenDescriptorCount() == fdsBefore_; }
  // Every file below C:, as paths below its root, sorted.
  std::vector<std::string> FilesOnC();

  TestVolumes vols;
  std::unique_ptr<JobState> state;
  RecordingStepView view;

 private:
  int fdsBefore_ = 0;
};

}  // namespace zarp::test
