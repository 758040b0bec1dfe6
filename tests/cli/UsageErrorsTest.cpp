// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// 'drives' takes nothing of a job: each option and operand is refused with a
// text that says which, before anything is listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Arguments.h"

namespace zarp::cli {
namespace {

TEST(UsageErrors, DrivesRefusesWhatOnlyAJobTakes) {
  struct Case {
    std::vector<std::string> argv;
    std::string why;
  };
  const Case cases[] = {
      {{"zarp32-cli", "drives", "--no-prompt"}, "option '--no-prompt' has no meaning for 'drives'"},
      {{"zarp32-cli", "drives", "--dos"}, "option '--dos' belongs to 'cut'"},
      {{"zarp32-cli", "--preset", "720", "drives"}, "option '--preset' belongs to 'cut'"},
      {{"zarp32-cli", "drives", "D:"}, "'drives' takes no arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    try {
      ParseArguments(c.argv);
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), c.why);
    }
  }
}

}  // namespace
}  // namespace zarp::cli
