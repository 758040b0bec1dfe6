// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Libraries opened when first needed: a function found is the library's own,
// and a library or function that is missing makes it unusable with the
// loader's reason, never a null call later.
#include "platform/linux/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zarp::platform {
namespace {

TEST(SharedLibrary, FindsTheFunctionsOfALibrary) {
  SharedLibrary libc("libc.so.6");
  decltype(&::strlen) length = nullptr;
  libc.Resolve("strlen", length);
  ASSERT_TRUE(libc.Usable()) << libc.Problem();
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("zarp"), 4u);
}

TEST(SharedLibrary, AMissingLibraryOrFunctionIsNamed) {
  SharedLibrary none("libzarp-none.so.9");
  decltype(&::strlen) length = &::strlen;
  none.Resolve("strlen", length);
  EXPECT_FALSE(none.Usable());
  EXPECT_EQ(length, nullptr);
  EXPECT_NE(none.Problem().find("libzarp-none.so.9"), std::string::npos) << none.Problem();

  // The first missing function is the reason; those found stay usable.
  SharedLibrary libc("libc.so.6");
  decltype(&::strlen) missing = &::strlen;
  decltype(&::strlen) found = nullptr;
  libc.Resolve("zarp_no_such_function", missing);
  libc.Resolve("strlen", found);
  libc.Resolve("zarp_no_other_function", missing);
  EXPECT_FALSE(libc.Usable());
  EXPECT_EQ(missing, nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found("ab"), 2u);
  EXPECT_NE(libc.Problem().find("zarp_no_such_function"), std::string::npos) << libc.Problem();
}

TEST(SharedLibraryDeathTest, ALibraryTheProgramCannotDoWithoutEndsItAsTheLoaderWould) {
  EXPECT_EXIT(ExitForMissingLibrary("libzarp-none.so.9: cannot open shared object file: No such file or directory"),
              testing::ExitedWithCode(127), "error while loading shared libraries: libzarp-none\\.so\\.9: cannot open");
}

}  // namespace
}  // namespace zarp::platform
