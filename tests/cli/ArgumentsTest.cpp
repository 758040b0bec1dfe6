// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The companion's texts name the presets it takes, so that the help cannot
// fall behind a change of the presets.
#include <gtest/gtest.h>

#include <string>

#include "cli/Arguments.h"
#include "job/PieceSizes.h"

namespace zarp::cli {
namespace {

TEST(Arguments, UsageAndHelpNameEveryPresetAndItsBytes) {
  const std::string usage = kUsage;
  const std::string help = kHelp;
  for (const PieceSizePreset& p : PieceSizePresets) {
    SCOPED_TRACE(std::string(p.name));
    EXPECT_NE(usage.find(p.name), std::string::npos);
    EXPECT_NE(help.find(std::to_string(p.bytes)), std::string::npos);
  }
}

}  // namespace
}  // namespace zarp::cli
