// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The Windows platform on real files: the codes as the system gives them, the
// three opens and the file system's own sharing, devices, 64-bit sizes, the
// identity of a file, the drives and their space, drive paths as native
// paths and the current directory of each drive.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "disk/DriveSpace.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/win32/NativePlatform.h"
#include "platform/win32/WinApi.h"
#include "tests/support/Calls.h"
#include "tests/support/Volumes.h"

namespace zarp::platform {
namespace {

namespace fs = std::filesystem;
using test::TestVolumes;

using test::Bytes;
using test::CodeOf;

class Win32Files : public ::testing::Test {
 protected:
  Platform& P() { return *vols.platform; }
  TestVolumes vols;
};

TEST_F(Win32Files, CodesAreTheSystemsOwn) {
  vols.WriteFile("C:\\F", Bytes("x"));
  vols.MakeDir("C:\\DIR");
  vols.AddDrive('A').readOnly = true;
  vols.AddDrive('B').ready = false;
  struct Row {
    const char* what;
    std::function<void()> call;
    int code;
  };
  const std::vector<Row> rows = {
      {"missing file", [&] { P().Open("C:\\MISSING", OpenMode::Read); }, ERROR_FILE_NOT_FOUND},
      {"missing file to write", [&] { P().Open("C:\\MISSING", OpenMode::Write); }, ERROR_FILE_NOT_FOUND},
      {"missing directory", [&] { P().Open("C:\\NO\\F", OpenMode::Read); }, ERROR_PATH_NOT_FOUND},
      {"create in a missing directory", [&] { P().Open("C:\\NO\\F", OpenMode::Create); }, ERROR_PATH_NOT_FOUND},
      {"a file as a directory", [&] { P().Open("C:\\F\\X", OpenMode::Create); }, ERROR_PATH_NOT_FOUND},
      {"a directory as a file", [&] { P().Open("C:\\DIR", OpenMode::Read); }, ERROR_ACCESS_DENIED},
      {"create over a directory", [&] { P().Open("C:\\DIR", OpenMode::Create); }, ERROR_ACCESS_DENIED},
      {"a wildcard in the name", [&] { P().Open("C:\\A*B", OpenMode::Create); }, ERROR_INVALID_NAME},
      {"a NUL in the name", [&] { P().Open(std::string("C:\\A\0B", 6), OpenMode::Create); }, ERROR_INVALID_NAME},
      {"directory twice", [&] { P().CreateDirectory("C:\\DIR"); }, ERROR_ALREADY_EXISTS},
      {"directory below a missing one", [&] { P().CreateDirectory("C:\\NO\\SUB"); }, ERROR_PATH_NOT_FOUND},
      {"a write-protected disk", [&] { P().Open("A:\\G", OpenMode::Create); }, ERROR_WRITE_PROTECT},
      {"a directory there", [&] { P().CreateDirectory("A:\\D"); }, ERROR_WRITE_PROTECT},
      {"a drive without its disk", [&] { P().Open("B:\\F", OpenMode::Read); }, ERROR_NOT_READY},
      {"a letter without a drive", [&] { P().Open("Q:\\F", OpenMode::Read); }, ERROR_NOT_READY},
      {"listing a missing directory", [&] { P().ListDirectory("C:\\NO"); }, ERROR_PATH_NOT_FOUND},
      {"syncing a missing directory", [&] { P().SyncDirectory("C:\\NO"); }, ERROR_FILE_NOT_FOUND},
  };
  for (const Row& r : rows) EXPECT_EQ(CodeOf(r.call), r.code) << r.what;
  // The names the job logic chooses its messages by are these same numbers.
  EXPECT_EQ(code::WriteProtect, ERROR_WRITE_PROTECT);
  EXPECT_EQ(code::NotReady, ERROR_NOT_READY);
  EXPECT_EQ(code::Crc, ERROR_CRC);
  EXPECT_EQ(code::SectorNotFound, ERROR_SECTOR_NOT_FOUND);
  EXPECT_EQ(code::ReadFault, ERROR_READ_FAULT);
  EXPECT_EQ(code::SharingViolation, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(code::HandleEof, ERROR_HANDLE_EOF);
  EXPECT_EQ(code::DiskFull, ERROR_DISK_FULL);
  // Nothing failed open stays behind.
  EXPECT_TRUE(fs::is_empty(vols.Root('A')));
  EXPECT_FALSE(vols.Exists("C:\\A*B"));
}

// What the opens do on every system is in PlatformContractTest; here what
// they do on this one.
TEST_F(Win32Files, TheThreeOpensAndTheirEnds) {
  vols.WriteFile("C:\\F", Bytes("123456"));
  {
    auto w = P().Open("C:\\F", OpenMode::Write);
    w->WriteByte('z');
    w->Flush();
    w->Close();
  }
  EXPECT_EQ(vols.ReadFile("C:\\F"), Bytes("z23456"));
  auto r = P().Open("C:\\F", OpenMode::Read);
  std::uint8_t buf[10] = {};
  EXPECT_EQ(CodeOf([&] { r->Write(buf, 1); }), ERROR_ACCESS_DENIED);  // a reading handle
  // The file system keeps the sharing, for a name in any case, against
  // another program too.
  const std::unique_ptr<Platform> other = MakeNativePlatform(vols.table);
  EXPECT_EQ(CodeOf([&] { other->Open("c:\\.\\f", OpenMode::Write); }), code::SharingViolation);
  r->Flush();  // nothing of its own to write
  r->Close();
  EXPECT_EQ(CodeOf([&] { r->Close(); }), code::InvalidHandle);

  P().Open("c:\\new", OpenMode::Create)->Close();
  EXPECT_TRUE(vols.Exists("C:\\NEW"));  // names are found whatever their case
}

TEST_F(Win32Files, DevicesAreNoFiles) {
  vols.MakeDir("C:\\DIR");
  // A device name is a device in every directory: it opens, and is refused.
  for (OpenMode m : {OpenMode::Read, OpenMode::Create}) {
    EXPECT_EQ(CodeOf([&] { P().Open("C:\\DIR\\NUL", m); }), code::AccessDenied);
    // Without a console or a port behind it the name fails to open at all.
    for (const char* name : {"C:\\CON", "C:\\DIR\\AUX", "C:\\COM1.TXT"}) {
      EXPECT_NE(CodeOf([&] { P().Open(name, m); }), 0) << name;
    }
  }
  EXPECT_TRUE(fs::is_empty(vols.Native("C:\\DIR")));
}

TEST_F(Win32Files, SizesAndPositionsPast4GB) {
  constexpr std::int64_t kFar = (std::int64_t{5} << 30) + 3;
  {
    auto w = P().Open("C:\\BIG", OpenMode::Create);
    w->Seek(kFar);
    w->WriteByte(0x5a);
    EXPECT_EQ(w->Size(), kFar + 1);
    w->Close();
  }
  auto r = P().Open("C:\\BIG", OpenMode::Read);
  EXPECT_EQ(r->Size(), kFar + 1);
  r->Seek(kFar);
  EXPECT_EQ(r->ReadByte(), 0x5a);
  r->Seek(kFar - 1);
  EXPECT_EQ(r->ReadByte(), 0);
  r->Close();
  EXPECT_EQ(fs::file_size(vols.Native("C:\\BIG")), static_cast<std::uintmax_t>(kFar + 1));
}

TEST_F(Win32Files, ALinkInTheNameOfACreatedOrFoundFileIsNotFollowed) {
  vols.AddDrive('D');
  vols.WriteFile("D:\\OUTSIDE", Bytes("keep"));
  const std::string link = vols.Native("C:\\LINK");
  const bool made = CreateSymbolicLinkA(link.c_str(), vols.Native("D:\\OUTSIDE").c_str(), 0);
  const DWORD attributes = GetFileAttributesA(link.c_str());
  if (!made || attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system makes no symbolic links for this user";
  }
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\LINK", OpenMode::Create); }), ERROR_CANT_RESOLVE_FILENAME);
  EXPECT_EQ(vols.ReadFile("D:\\OUTSIDE"), Bytes("keep"));
  // A piece found by its name alone is neither found nor opened through it.
  EXPECT_EQ(P().FileSearch("LINK", {"C:\\"}, OpenMode::Read), "C:\\LINK");
  EXPECT_EQ(P().FileSearch("LINK", {"C:\\"}, OpenMode::ReadNoLink), "");
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\LINK", OpenMode::ReadNoLink); }), ERROR_CANT_RESOLVE_FILENAME);
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\LINK", OpenMode::Read)->Close(); }), 0);
}

// The spellings every system shares are in PlatformContractTest.
TEST_F(Win32Files, SameFileIsTheVolumeAndIndexOfTheFile) {
  vols.MakeDir("C:\\SET");
  vols.MakeDir("C:\\OTHER");
  vols.WriteFile("C:\\SET\\P.1", Bytes("x"));
  vols.WriteFile("C:\\SET\\P.2", Bytes("x"));
  ASSERT_TRUE(CreateHardLinkA(vols.Native("C:\\OTHER\\HARD").c_str(), vols.Native("C:\\SET\\P.1").c_str(), nullptr));
  // B: is a second letter for the directory behind C:.
  vols.AddDrive('B');
  vols.Drive('B').mountPoint = vols.Root('C');
  struct Row {
    const char* what;
    std::string a, b;
    bool same;
  };
  const std::vector<Row> rows = {
      {"dots and case", "C:\\SET\\P.1", "c:\\OTHER\\..\\.\\set\\p.1", true},
      {"another letter, another case", "C:\\SET\\P.1", "B:\\set\\P.1", true},
      {"a second name of the file", "C:\\OTHER\\HARD", "C:\\SET\\P.1", true},
      {"missing, one place whatever its case", "C:\\GONE", "C:\\SET\\..\\gone", true},
  };
  for (const Row& r : rows) EXPECT_EQ(P().SameFile(r.a, r.b), r.same) << r.what;
  // Looking holds nothing: the file can be written at once.
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\SET\\P.1", OpenMode::Create)->Close(); }), 0);
}

TEST_F(Win32Files, AFileHeldOpenIsOneHandle) {
  vols.WriteFile("C:\\F", Bytes("x"));
  const int before = test::OpenDescriptorCount();
  auto f = P().Open("C:\\F", OpenMode::Read);
  EXPECT_EQ(test::OpenDescriptorCount(), before + 1);
  f->Close();
  EXPECT_EQ(test::OpenDescriptorCount(), before);
  // The queries hold nothing once they have answered.
  P().SameFile("C:\\F", "C:\\");
  P().QuerySpace("C:\\");
  P().SyncDirectory("C:\\");
  P().ListDirectory("C:\\");
  EXPECT_EQ(test::OpenDescriptorCount(), before);
}

TEST_F(Win32Files, SubstitutedLettersMapBothWays) {
  vols.AddDrive('D');
  const fs::path c = vols.Root('C');
  const std::vector<std::pair<std::string, std::string>> toNative = {
      {"C:", c.string()},
      {"c:\\DATA\\REPORT.TXT", (c / "DATA" / "REPORT.TXT").string()},
      {"C:\\A\\..\\..\\..\\B", (c / "B").string()},
      {"D:\\X/../../../Y", (fs::path(vols.Root('D')) / "Y").string()},  // a slash cannot climb out either
  };
  for (const auto& [drive, native] : toNative) EXPECT_EQ(P().ToNative(drive), native) << drive;
  const std::vector<std::pair<std::string, std::optional<std::string>>> fromNative = {
      {c.string(), "C:\\"},
      {(c / "DATA" / "R.TXT").string(), "C:\\DATA\\R.TXT"},
      {(c / "X" / ".." / "Y").string(), "C:\\Y"},
      {vols.Root('D') + "\\SET", "D:\\SET"},
      {fs::path(vols.Root('D')).generic_string() + "/SET", "D:\\SET"},  // slashes, as a user may type them
      {"\\\\server\\share\\X", std::nullopt},
      {(c.parent_path() / "ELSEWHERE").string(), std::nullopt},
  };
  for (const auto& [native, drive] : fromNative) EXPECT_EQ(P().FromNative(native), drive) << native;
  // The case of a directory's name is the file system's business.
  std::string upper = vols.Root('D');
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(P().FromNative(upper + "\\SET"), "D:\\SET");
}

TEST_F(Win32Files, EachDriveKeepsItsDirectory) {
  vols.AddDrive('A');
  vols.MakeDir("A:\\DISK\\SUB");
  vols.MakeDir("C:\\WORK");
  P().SetCurrentDirectory("A:\\DISK");
  EXPECT_EQ(P().CurrentDirectory(), "A:\\DISK");
  P().SetCurrentDirectory("C:\\WORK");
  EXPECT_EQ(P().CurrentDirectory(), "C:\\WORK");
  EXPECT_EQ(P().DriveDirectory('a'), "A:\\DISK");
  EXPECT_EQ(P().DriveDirectory('C'), "C:\\WORK");
  EXPECT_EQ(P().DriveDirectory('D'), "D:\\");
  // A path without a letter is the current directory's.
  EXPECT_EQ(P().ToNative("X"), vols.Native("C:\\WORK\\X"));
  EXPECT_EQ(P().ToNative("..\\..\\..\\Y"), vols.Native("C:\\Y"));
  EXPECT_EQ(P().ToNative("\\TOP"), vols.Native("C:\\TOP"));
  EXPECT_EQ(CodeOf([&] { P().SetCurrentDirectory("A:\\NONE"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(P().CurrentDirectory(), "C:\\WORK");
}

TEST_F(Win32Files, LinksAreFollowedToTheDirectoryThatHoldsAFile) {
  vols.MakeDir("C:\\SET");
  vols.WriteFile("C:\\SET\\P.1", Bytes("x"));
  const std::string set = vols.Native("C:\\SET");
  EXPECT_EQ(P().FromNativeFollowingLinks(set + "\\P.1", true), "C:\\SET\\P.1");
  EXPECT_EQ(P().FromNativeFollowingLinks(set + "\\.\\..\\SET", false), "C:\\SET");
  EXPECT_EQ(P().FromNativeFollowingLinks(set + "\\NEW", false), "C:\\SET\\NEW");
  EXPECT_TRUE(P().NativeExists(set + "\\P.1"));
  EXPECT_FALSE(P().NativeExists(set + "\\P.2"));
}

// Identities, probes and a volume's flush as every system has them are in
// PlatformContractTest.
TEST_F(Win32Files, NoBufferInsideTheSystem) {
  // The copy goes through the process.
  EXPECT_EQ(P().MakeKernelBuffer(100000), nullptr);
}

TEST_F(Win32Files, NamesFitTheFileSystemAndTheWholePath) {
  vols.MakeDir("C:\\DEEPER\\STILL");
  const std::size_t root = P().NameLimit("C:\\").value_or(0);
  const std::size_t deeper = P().NameLimit("C:\\DEEPER\\STILL").value_or(0);
  ASSERT_GT(root, 12u);
  EXPECT_LE(root, 255u);
  // Each directory level takes its name and a backslash from the room left.
  if (root < 255) {
    EXPECT_EQ(deeper, root - std::string("\\DEEPER\\STILL").size());
  }
  // A name of the limit is made. (Beyond it, the system's calls refuse the
  // path; wine's let it pass.)
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\DEEPER\\STILL\\" + std::string(deeper, 'n'), OpenMode::Create)->Close(); }), 0);
  // The code page decides what a whole character is; a single-byte one has
  // one byte for each.
  if (GetACP() != CP_UTF8 && !IsDBCSLeadByteEx(GetACP(), 0xC3)) {
    EXPECT_EQ(WholeCharacterBytes("aaaaaaa\xC3\x84", 8), 8u);
  }
  EXPECT_EQ(WholeCharacterBytes("abc", 2), 2u);
}

// The machine's own drives: drive paths are native paths.
class MachineDrives : public ::testing::Test {
 protected:
  NativePlatform machine;
};

TEST_F(MachineDrives, DrivePathsAreNativePaths) {
  const std::vector<std::pair<std::string, std::string>> toNative = {
      {"c:", "C:\\"},
      {"C:\\", "C:\\"},
      {"c:\\Windows\\..\\users\\.", "C:\\users"},
      {"C:\\A\\..\\..\\B", "C:\\B"},
  };
  for (const auto& [drive, native] : toNative) EXPECT_EQ(machine.ToNative(drive), native) << drive;
  EXPECT_EQ(machine.FromNative("c:/users/./x"), "C:\\users\\x");
  EXPECT_EQ(machine.FromNative("\\\\server\\share\\x"), std::nullopt);
  char letter = 0;
  for (char l = 'Z'; l >= 'D' && !letter; --l) {
    if (!((GetLogicalDrives() >> (l - 'A')) & 1u)) letter = l;
  }
  ASSERT_NE(letter, 0);
  EXPECT_EQ(CodeOf([&] { machine.ToNative(DriveRoot(letter) + "X"); }), code::NotReady);
  EXPECT_FALSE(machine.QuerySpace(DriveText(letter)));
}

TEST_F(MachineDrives, ListedWithKindLabelAndRoot) {
  const std::vector<DriveInfo> drives = machine.Drives();
  ASSERT_FALSE(drives.empty());
  const DWORD mask = GetLogicalDrives();
  char last = 0;
  bool haveC = false;
  for (const DriveInfo& d : drives) {
    EXPECT_GT(d.letter, last);  // by letter
    last = d.letter;
    EXPECT_TRUE((mask >> (d.letter - 'A')) & 1u) << d.letter;
    if (d.ready) {
      EXPECT_EQ(d.nativeRoot, DriveRoot(d.letter));
    }
    if (d.letter == 'C') {
      haveC = true;
      EXPECT_TRUE(d.ready);
      EXPECT_EQ(d.kind, DriveKind::Fixed);
    }
  }
  EXPECT_TRUE(haveC);
}

TEST_F(MachineDrives, SpaceAsTheSystemGivesItCappedForTheJob) {
  DWORD sectors = 0, bytes = 0, freeClusters = 0, clusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceA("C:\\", &sectors, &bytes, &freeClusters, &clusters));
  const std::optional<SpaceInfo> s = machine.QuerySpace("c:");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->clusterBytes, std::uint64_t{sectors} * bytes);
  const std::uint64_t byClusters = std::uint64_t{freeClusters} * sectors * bytes;
  ScopedPlatform scope(machine);
  EXPECT_EQ(BytesPerCluster("C:\\DATA"), (sectors * bytes) % 65536);
  const std::int32_t free = DriveFreeBytes(3);
  if (byClusters >= 0x7fffffffu) {
    // Past 2 GB the job sees the top of its range, never less.
    EXPECT_EQ(free, 0x7fffffff);
    EXPECT_GE(s->freeBytes, std::uint64_t{0x7fffffff});
  } else {
    // Others write to the same disk meanwhile.
    EXPECT_NEAR(free, static_cast<double>(byClusters), 64.0 * 1024 * 1024);
  }
}

}  // namespace
}  // namespace zarp::platform
