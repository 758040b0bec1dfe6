// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The space arithmetic of every system, on scripted file systems: which
// directory is measured, whose figures count and how the free bytes are
// reckoned.
#include "platform/VolumeSpace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zarp::platform {
namespace {

// Native places are "/fs/dir" texts: the first component names the file
// system. Only the directories listed exist.
class ScriptedFigures : public FileSystemFigures {
 public:
  std::set<std::string> directories;
  std::map<std::string, RawSpace> spaces;  // by file system
  std::vector<std::string> measured;

  static std::string FileSystemOf(const std::string& native) { return native.substr(0, native.find('/', 1)); }

  bool IsDirectory(const std::string& native) override { return directories.count(native) != 0; }
  bool SameFileSystem(const std::string& a, const std::string& b) override {
    return FileSystemOf(a) == FileSystemOf(b);
  }
  std::optional<RawSpace> Measure(const std::string& nativeDir) override {
    measured.push_back(nativeDir);
    const auto it = spaces.find(FileSystemOf(nativeDir));
    if (it == spaces.end()) return std::nullopt;
    return it->second;
  }
};

// C: is /c, with /other mounted at C:\MNT; D: is not ready.
class Space : public ::testing::Test {
 protected:
  void SetUp() override {
    figures.directories = {"/c", "/c/SETS", "/other/mnt", "/other/mnt/IN"};
    figures.spaces["/c"] = {4096, 10, std::nullopt};
    figures.spaces["/other"] = {512, 3, std::nullopt};
  }
  PlaceFinder Finder() {
    return [this](const std::string& at) -> std::optional<SpacePlace> {
      asked.push_back(at);
      if (at.rfind("D:", 0) == 0) return std::nullopt;
      std::string native = "/c";
      std::string rest = at.substr(2);
      if (rest.rfind("\\MNT", 0) == 0) {
        native = "/other/mnt";
        rest = rest.substr(4);
      }
      for (char& ch : rest) ch = ch == '\\' ? '/' : ch;
      if (rest == "/") rest.clear();
      return SpacePlace{native + rest, volume};
    };
  }
  std::optional<SpaceInfo> Query(const std::string& path) { return QuerySpaceOf(path, Finder(), figures); }

  ScriptedFigures figures;
  std::optional<Volume> volume;
  std::vector<std::string> asked;
};

TEST_F(Space, TheNearestDirectoryThatExistsIsMeasured) {
  const std::optional<SpaceInfo> s = Query("C:\\SETS\\NOT\\YET");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->clusterBytes, 4096u);
  EXPECT_EQ(s->freeBytes, 40960u);
  EXPECT_EQ(asked, (std::vector<std::string>{"C:\\SETS\\NOT\\YET", "C:\\SETS\\NOT", "C:\\SETS"}));
  EXPECT_EQ(figures.measured, std::vector<std::string>{"/c/SETS"});
  // A drive alone, or a path of which nothing exists, measures its root.
  EXPECT_EQ(Query("C:")->freeBytes, 40960u);
  EXPECT_EQ(Query("C:\\NONE\\AT\\ALL")->freeBytes, 40960u);
  EXPECT_EQ(figures.measured.back(), "/c");
}

TEST_F(Space, AFileSystemMountedInAFolderIsMeasuredAsItself) {
  EXPECT_EQ(Query("C:\\MNT\\IN\\NEW")->clusterBytes, 512u);
  EXPECT_EQ(Query("C:\\MNT\\IN\\NEW")->freeBytes, 1536u);
}

TEST_F(Space, NothingForADriveWithoutAVolumeOrAFileSystemThatGivesNoFigures) {
  EXPECT_FALSE(Query("D:\\X"));
  EXPECT_FALSE(Query("D:"));
  figures.spaces.erase("/c");
  EXPECT_FALSE(Query("C:\\SETS"));
  // Nor when no directory of the path exists, not even the root.
  figures.directories.clear();
  figures.measured.clear();
  EXPECT_FALSE(Query("C:\\SETS"));
  EXPECT_TRUE(figures.measured.empty());
}

// A test's volume gives figures for its own file system only; those it leaves
// out come from the file system.
TEST_F(Space, SubstituteFiguresStandForTheVolumesOwnFileSystem) {
  struct Case {
    const char* what;
    std::optional<std::uint64_t> freeBytes, clusterBytes;
    const char* path;
    std::uint64_t expectedFree, expectedCluster;
    bool measured;
  };
  const std::vector<Case> cases = {
      {"both", 5000, 1024, "C:\\SETS\\NEW", 5000, 1024, false},
      {"free bytes only", 5000, std::nullopt, "C:\\SETS", 5000, 4096, true},
      {"cluster size only", std::nullopt, 1024, "C:", 40960, 1024, true},
      {"neither", std::nullopt, std::nullopt, "C:", 40960, 4096, true},
      {"in a folder of another file system", 5000, 1024, "C:\\MNT\\IN", 1536, 512, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Volume v;
    v.letter = 'C';
    v.mountPoint = "/c";
    v.freeBytes = c.freeBytes;
    v.clusterBytes = c.clusterBytes;
    volume = v;
    figures.measured.clear();
    const std::optional<SpaceInfo> s = Query(c.path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->freeBytes, c.expectedFree);
    EXPECT_EQ(s->clusterBytes, c.expectedCluster);
    EXPECT_EQ(!figures.measured.empty(), c.measured);
  }
  // Figures of its own need no answer from the file system.
  Volume v;
  v.mountPoint = "/c";
  v.freeBytes = 7;
  v.clusterBytes = 512;
  volume = v;
  figures.spaces.clear();
  EXPECT_EQ(Query("C:\\SETS")->freeBytes, 7u);
}

TEST(SpaceFrom, FreeBytesAreTheClustersOrPast2GBTheSystemsBytes) {
  constexpr std::uint64_t kTop = ~0ull;
  struct Case {
    RawSpace raw;
    std::uint64_t free;
  };
  const std::vector<Case> cases = {
      {{512, 0, std::nullopt}, 0},
      {{512, 2880, std::nullopt}, 1474560},
      {{0, 123, std::nullopt}, 0},
      {{4096, 1ull << 52, std::nullopt}, kTop},  // capped, not wrapped
      {{4096, (1ull << 52) - 1, std::nullopt}, ((1ull << 52) - 1) * 4096},
      // Below 2 GB the clusters count, whatever the bytes figure says.
      {{512, 1000, 999}, 512000},
      // Past it the system's bytes figure, which no cluster count limits and
      // which heeds a quota.
      {{32768, 65536, 8000000000ull}, 8000000000ull},
      {{32768, 65536, 100}, 100},
      {{4096, 524287, 7}, 2147479552ull},  // just short of 2 GB
      {{1, 2147483647, 7}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.raw.clusterBytes << " x " << c.raw.freeClusters);
    const SpaceInfo s = SpaceFrom(c.raw);
    EXPECT_EQ(s.freeBytes, c.free);
    EXPECT_EQ(s.clusterBytes, c.raw.clusterBytes);
  }
}

}  // namespace
}  // namespace zarp::platform
