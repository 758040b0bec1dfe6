// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive paths on real files: mapping both ways, the three opens and their
// sharing, injected faults, the file search and the drive queries.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "disk/DriveSpace.h"
#include "platform/IoError.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/MountVolumeTable.h"
#include "platform/linux/NativePlatform.h"
#include "tests/support/Calls.h"
#include "tests/support/Volumes.h"

namespace zarp::platform {
namespace {

namespace fs = std::filesystem;
using test::FileOp;
using test::Pattern;
using test::TestVolumes;

using test::Bytes;
using test::CodeOf;

TEST(ErrorCodes, OneTable) {
  const std::vector<std::pair<int, int>> rows = {
      {ENOENT, 2},   {ENOTDIR, 3},   {EACCES, 5},  {EPERM, 5},     {EROFS, 19},  {ENOMEDIUM, 21},
      {ENXIO, 21},   {ENODEV, 21},   {ENOTCONN, 21}, {ECONNABORTED, 21}, {EIO, 23},    {EBADMSG, 23},
      {ENOSPC, 112},
  };
  for (const auto& [err, expected] : rows) EXPECT_EQ(CodeFromErrno(err), expected) << "errno " << err;
  // Everything else must take the texts for "any other code".
  for (int err : {0, EAGAIN, EINTR, EXDEV, ETIMEDOUT, EEXIST, EINVAL, EBUSY, ENAMETOOLONG, ESTALE, 99999}) {
    const int c = CodeFromErrno(err);
    for (int named : {19, 21, 23, 27, 30}) EXPECT_NE(c, named) << "errno " << err;
    EXPECT_NE(c, 0) << "errno " << err;
  }
}

// C: with D: mounted inside it, as /media/stick lies inside /.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(vols.Root('C') + "/media/stick");
    Volume d = vols.table.At('C');
    d.letter = 'D';
    d.mountPoint = vols.Root('C') + "/media/stick";
    vols.table.Set(d);
  }
  std::string C(const std::string& rest = "") { return vols.Root('C') + rest; }
  std::string D(const std::string& rest = "") { return vols.Root('C') + "/media/stick" + rest; }
  TestVolumes vols;
};

TEST_F(Paths, DriveToNative) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"C:", C()},
      {"C:\\", C()},
      {"c:\\DATA\\REPORT.TXT", C("/DATA/REPORT.TXT")},
      {"C:\\DATA\\", C("/DATA")},
      {"C:\\..", C()},
      {"C:\\A\\..\\..\\..\\B", C("/B")},
      {"C:\\A\\.\\B", C("/A/B")},
      {"D:", D()},
      {"D:\\X", D("/X")},
      {"D:\\X/../../../etc", D("/etc")},  // a slash separates and cannot climb out
  };
  for (const auto& [drive, native] : rows) {
    // The mount points of the test are not canonical: compare as paths.
    EXPECT_EQ(fs::path(vols.platform->ToNative(drive)).lexically_normal(), fs::path(native).lexically_normal())
        << drive;
  }
  EXPECT_EQ(CodeOf([&] { vols.platform->ToNative("Q:\\X"); }), code::NotReady);
  EXPECT_EQ(CodeOf([&] { vols.platform->ToNative(std::string("C:\\A\0B", 6)); }), 123);
}

TEST_F(Paths, NativeToDriveTakesTheDeepestMount) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
      {C(), "C:\\"},
      {C("/"), "C:\\"},
      {C("/DATA/REPORT.TXT"), "C:\\DATA\\REPORT.TXT"},
      {C("/media"), "C:\\media"},
      {D(), "D:\\"},
      {D("/PIECE.1"), "D:\\PIECE.1"},
      {D("/sub/../PIECE.2"), "D:\\PIECE.2"},
      {C("/a\\b"), std::nullopt},
      {C("/a:b/c"), std::nullopt},
      {"/", std::nullopt},  // outside every lettered volume of the test
  };
  for (const auto& [native, drive] : rows) EXPECT_EQ(vols.platform->FromNative(native), drive) << native;

  // With D: not ready the path belongs to C: again.
  vols.table.At('D').ready = false;
  EXPECT_EQ(vols.platform->FromNative(D("/PIECE.1")), "C:\\media\\stick\\PIECE.1");
}

TEST_F(Paths, AnotherDrivesVolumeIsNotReachedThroughAPathOfC) {
  // C:\media\stick is D:'s root: written through C:, a piece would be measured
  // against C:'s space and, with the disk pulled, land in the bare directory.
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\media\\stick\\PIECE.1", OpenMode::Create); }), code::PathNotFound);
  EXPECT_EQ(CodeOf([&] { vols.platform->CreateDirectory("C:\\media\\stick\\SUB"); }), code::PathNotFound);
  EXPECT_EQ(CodeOf([&] { vols.platform->ToNative("c:\\MEDIA\\..\\media\\stick"); }), code::PathNotFound);
  EXPECT_FALSE(vols.platform->DirectoryExists("C:\\media\\stick"));
  EXPECT_TRUE(fs::is_empty(D()));
  std::vector<std::string> listed;
  for (const DirEntry& e : vols.platform->ListDirectory("C:\\media")) listed.push_back(e.name);
  EXPECT_EQ(listed, std::vector<std::string>{});
  // Through its own letter the volume is there.
  vols.platform->Open("D:\\PIECE.1", OpenMode::Create)->Close();
  EXPECT_TRUE(fs::exists(D("/PIECE.1")));

  // With D: not ready the directory is C:'s own again.
  vols.table.At('D').ready = false;
  EXPECT_TRUE(vols.platform->DirectoryExists("C:\\media\\stick"));
  EXPECT_EQ(vols.platform->ListDirectory("C:\\media").size(), 1u);
}

TEST_F(Paths, RelativePathsFollowTheCurrentDirectory) {
  fs::create_directories(C("/A/B"));
  vols.platform->SetCurrentDirectory("C:\\A\\B");
  EXPECT_EQ(vols.platform->CurrentDirectory(), "C:\\A\\B");
  EXPECT_EQ(vols.platform->DriveDirectory('c'), "C:\\A\\B");
  EXPECT_EQ(vols.platform->DriveDirectory('D'), "D:\\");
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"X", C("/A/B/X")}, {"..\\Y", C("/A/Y")}, {"..\\..\\..\\Z", C("/Z")}, {"\\TOP", C("/TOP")}};
  for (const auto& [rel, native] : rows) {
    EXPECT_EQ(fs::path(vols.platform->ToNative(rel)).lexically_normal(), fs::path(native).lexically_normal())
        << rel;
  }
}

// A working directory on a disk keeps the disk busy: making a directory
// current is checked as entering it would be, but the process stays put.
TEST_F(Paths, MakingADirectoryCurrentLeavesTheProcessWhereItIs) {
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  fs::create_directories(D("/SETS"));
  std::ofstream(D("/SETS/REPORT.2")) << "x";
  std::ofstream(C("/FILE")) << "x";

  vols.platform->SetCurrentDirectory("D:\\SETS");
  EXPECT_EQ(vols.platform->CurrentDirectory(), "D:\\SETS");
  EXPECT_EQ(vols.platform->FileSearch("REPORT.2", {}, OpenMode::Read), "REPORT.2");
  EXPECT_EQ(vols.platform->ToNative("\\X"), D("/X"));
  char after[PATH_MAX];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, before);

  // What cannot be entered is refused, and the current directory stays.
  const std::vector<std::pair<std::string, int>> refused = {
      {"D:\\MISSING", code::FileNotFound}, {"C:\\FILE", code::PathNotFound}, {"Q:\\", code::NotReady}};
  for (const auto& [path, expected] : refused) {
    EXPECT_EQ(CodeOf([&] { vols.platform->SetCurrentDirectory(path); }), expected) << path;
    EXPECT_EQ(vols.platform->CurrentDirectory(), "D:\\SETS") << path;
  }
  // With the disk pulled the directory stays current, and names in it are
  // on a drive that is not ready.
  vols.table.At('D').ready = false;
  EXPECT_EQ(vols.platform->CurrentDirectory(), "D:\\SETS");
  EXPECT_EQ(vols.platform->FileSearch("REPORT.2", {}, OpenMode::Read), "");
  EXPECT_EQ(CodeOf([&] { vols.platform->ToNative("REPORT.2"); }), code::NotReady);
}

TEST_F(Paths, NamesADrivePathCannotHoldAreNotListed) {
  for (const char* name : {"plain.txt", "back\\slash", "co:lon"}) std::ofstream(C("/") + name) << "x";
  fs::create_directories(C("/DIR"));
  std::vector<std::string> names;
  for (const DirEntry& e : vols.platform->ListDirectory("C:\\")) {
    if (e.name != "media") names.push_back(e.name + (e.isDirectory ? "/" : ""));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"DIR/", "plain.txt"}));
}

class Files : public ::testing::Test {
 protected:
  TestVolumes vols;
  const int descriptorsAtStart = test::OpenDescriptorCount();
  File& Keep(std::unique_ptr<File> f) {
    open_.push_back(std::move(f));
    return *open_.back();
  }
  std::vector<std::unique_ptr<File>> open_;
};

// What the opens do on every system is in PlatformContractTest; here what
// they do on this one.
TEST_F(Files, TheThreeOpens) {
  vols.WriteFile("C:\\F", Bytes("123456"));
  {
    auto r = vols.platform->Open("C:\\F", OpenMode::Read);
    std::uint8_t buf[10] = {};
    EXPECT_EQ(CodeOf([&] { r->Write(buf, 1); }), code::InvalidHandle);  // EBADF
    r->Close();
    EXPECT_EQ(CodeOf([&] { r->Write(buf, 1); }), code::InvalidHandle);
  }
  // A link in the name's place is not followed, so nothing outside the
  // directory named is emptied.
  vols.AddDrive('D');
  vols.WriteFile("D:\\OUTSIDE", Bytes("keep"));
  ASSERT_EQ(::symlink(vols.Native("D:\\OUTSIDE").c_str(), vols.Native("C:\\LINK").c_str()), 0);
  EXPECT_NE(CodeOf([&] { vols.platform->Open("C:\\LINK", OpenMode::Create); }), 0);
  EXPECT_EQ(vols.ReadFile("D:\\OUTSIDE"), Bytes("keep"));

  ASSERT_EQ(::mkfifo(vols.Native("C:\\FIFO").c_str(), 0600), 0);
  // A pipe with nobody at the other end must give an error, not hang.
  for (OpenMode m : {OpenMode::Read, OpenMode::Write, OpenMode::Create}) {
    EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\FIFO", m); }), code::AccessDenied);
  }
}

// Replacing a file of the name gives the name a new file: other names of the
// old one keep their bytes, and a replacement that cannot be made leaves the
// name with the old file, untouched.
// The status flags of this process's descriptor open on `native`; -1 when
// none is.
long OpenFlagsOf(const std::string& native) {
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(e.path(), ec) != native || ec) continue;
    std::ifstream info("/proc/self/fdinfo/" + e.path().filename().string());
    std::string key;
    while (info >> key) {
      std::string value;
      info >> value;
      if (key == "flags:") return std::stol(value, nullptr, 8);
    }
  }
  return -1;
}

// An open is made non-blocking, so that a FIFO cannot hang it; the plain
// file it gives blocks, as reads and writes of a disk must.
TEST_F(Files, EveryOpenOfAPlainFileBlocks) {
  vols.WriteFile("C:\\F", Bytes("123456"));
  vols.WriteFile("C:\\OLD", Bytes("old"));
  const std::pair<const char*, OpenMode> rows[] = {
      {"C:\\F", OpenMode::Read},     {"C:\\F", OpenMode::ReadNoLink}, {"C:\\F", OpenMode::Write},
      {"C:\\NEW", OpenMode::Create}, {"C:\\OLD", OpenMode::Create},
  };
  for (const auto& [path, mode] : rows) {
    SCOPED_TRACE(std::string(path) + " mode " + std::to_string(static_cast<int>(mode)));
    std::unique_ptr<File> f = vols.platform->Open(path, mode);
    const long flags = OpenFlagsOf(vols.Native(path));
    ASSERT_GE(flags, 0);
    EXPECT_EQ(flags & O_NONBLOCK, 0);
    EXPECT_EQ(flags & O_ACCMODE, Writes(mode) ? O_WRONLY : O_RDONLY);
    f->Close();
  }
}

TEST_F(Files, CreateGivesTheNameANewFile) {
  vols.MakeDir("C:\\DIR");
  vols.WriteFile("C:\\KEEP", Bytes("other name"));
  ASSERT_EQ(::link(vols.Native("C:\\KEEP").c_str(), vols.Native("C:\\DIR\\F").c_str()), 0);
  ASSERT_EQ(::chmod(vols.Native("C:\\KEEP").c_str(), 0640), 0);
  {
    auto f = vols.platform->Open("C:\\DIR\\F", OpenMode::Create);
    EXPECT_EQ(f->Size(), 0);
    f->Write(Bytes("new").data(), 3);
    f->Close();
  }
  EXPECT_EQ(vols.ReadFile("C:\\DIR\\F"), Bytes("new"));
  EXPECT_EQ(vols.ReadFile("C:\\KEEP"), Bytes("other name"));
  struct stat st {};
  ASSERT_EQ(::stat(vols.Native("C:\\DIR\\F").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the name keeps its permissions
  EXPECT_EQ(st.st_nlink, 1u);
  // Nothing is left beside it, after a replacement or a refusal.
  auto reader = vols.platform->Open("C:\\DIR\\F", OpenMode::Read);
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\DIR\\F", OpenMode::Create); }), code::SharingViolation);
  reader->Close();
  EXPECT_EQ(vols.ReadFile("C:\\DIR\\F"), Bytes("new"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(vols.Native("C:\\DIR"))) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"F"});
}

// A created file may be read by whom the file it comes from may be read by,
// less the umask; never executable, always writable by its owner. A file it
// replaces keeps its own bits only as far as a new file would have them.
TEST_F(Files, CreateTakesThePermissionsItIsGiven) {
  struct Case {
    std::uint32_t given;
    mode_t umask;
    mode_t old;  // of a file the name held before; 0 for none
    mode_t made;
  };
  const std::vector<Case> cases = {
      {0600, 022, 0, 0600},
      {0640, 022, 0, 0640},
      {0600, 077, 0, 0600},
      {0640, 077, 0, 0600},
      {0755, 022, 0, 0644},   // no execute bits
      {0444, 022, 0, 0644},   // the owner may write it again
      {06640, 0, 0, 0640},    // no set-id bits
      {kNewFilePermissions, 022, 0, 0644},
      {0600, 022, 0666, 0600},  // a replaced file gets no more than a new one
      {0644, 022, 0600, 0600},  // and keeps what it had less
      {0640, 077, 0644, 0600},
      {0644, 022, 0444, 0644},  // a read-only file replaced (as root) is the owner's to write again
  };
  vols.MakeDir("C:\\DIR");
  const std::string native = vols.Native("C:\\DIR\\F");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "given " << c.given << ", umask " << c.umask << ", old " << c.old);
    // Only root may open a read-only file for writing, as a replacement does.
    if ((c.old & S_IWUSR) == 0 && c.old != 0 && ::geteuid() != 0) continue;
    ::unlink(native.c_str());
    if (c.old != 0) {
      vols.WriteFile("C:\\DIR\\F", Bytes("old"));
      ASSERT_EQ(::chmod(native.c_str(), c.old), 0);
    }
    const mode_t before = ::umask(c.umask);
    std::unique_ptr<File> f;
    const int code = CodeOf([&] { f = vols.platform->Open("C:\\DIR\\F", OpenMode::Create, c.given); });
    ::umask(before);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(f->PermissionBits(), c.made);
    f->Close();
    struct stat st {};
    ASSERT_EQ(::stat(native.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.made);
  }
  // An open file tells its bits, for the files made from it.
  ASSERT_EQ(::chmod(native.c_str(), 04751), 0);
  auto reader = vols.platform->Open("C:\\DIR\\F", OpenMode::Read);
  EXPECT_EQ(reader->PermissionBits(), 04751u);
}

// A directory whose entries can be added but not replaced (append-only): the
// new file cannot take the name over, and the old one stays whole.
TEST_F(Files, AReplacementThatCannotTakeTheNameOverLeavesTheOldFile) {
  vols.MakeDir("C:\\DIR");
  vols.WriteFile("C:\\DIR\\F", Bytes("new"));
  const std::string dir = vols.Native("C:\\DIR");
  const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(d, 0);
  int flags = 0;
  const bool appendOnly = ::ioctl(d, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags |= FS_APPEND_FL, ::ioctl(d, FS_IOC_SETFLAGS, &flags) == 0);
  if (appendOnly) {
    EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\DIR\\F", OpenMode::Create); }), code::AccessDenied);
    EXPECT_EQ(vols.ReadFile("C:\\DIR\\F"), Bytes("new"));
    flags &= ~FS_APPEND_FL;
    ::ioctl(d, FS_IOC_SETFLAGS, &flags);
  }
  ::close(d);
  if (!appendOnly) GTEST_SKIP() << "no append-only directories here: a failed take-over is not tried";
}

// A second platform has a share table of its own, as another program would.
TEST_F(Files, SharingHoldsAcrossPlatforms) {
  NativePlatform other(vols.table);
  vols.WriteFile("C:\\F", Bytes("keep"));
  auto w = vols.platform->Open("C:\\F", OpenMode::Write);
  EXPECT_EQ(CodeOf([&] { other.Open("C:\\F", OpenMode::Read); }), code::SharingViolation);
  EXPECT_EQ(CodeOf([&] { other.Open("C:\\F", OpenMode::Create); }), code::SharingViolation);
  EXPECT_EQ(vols.ReadFile("C:\\F"), Bytes("keep"));
  w->Close();
  auto r = other.Open("C:\\F", OpenMode::Read);
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\F", OpenMode::Read)->Close(); }), 0);
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\F", OpenMode::Write); }), code::SharingViolation);
}

TEST_F(Files, DirectoriesOneLevelAtATime) {
  vols.platform->CreateDirectory("C:\\ONE");
  EXPECT_TRUE(vols.platform->DirectoryExists("C:\\ONE"));
  EXPECT_TRUE(vols.platform->DirectoryExists("C:"));
  EXPECT_EQ(CodeOf([&] { vols.platform->CreateDirectory("C:\\TWO\\THREE"); }), code::FileNotFound);
  EXPECT_EQ(CodeOf([&] { vols.platform->CreateDirectory("C:\\ONE"); }), code::AlreadyExists);
  vols.WriteFile("C:\\FILE", Bytes("x"));
  EXPECT_FALSE(vols.platform->DirectoryExists("C:\\FILE"));
  EXPECT_FALSE(vols.platform->DirectoryExists("Q:\\"));
}

TEST_F(Files, InjectedFaults) {
  vols.WriteFile("C:\\F", Pattern(100));
  std::uint8_t buf[100];

  // A chosen code at a chosen path and operation; the letter's case is ignored.
  vols.faults.Add({.op = FileOp::Read, .path = "c:\\F", .code = 23});
  auto r = vols.platform->Open("C:\\F", OpenMode::Read);
  EXPECT_EQ(CodeOf([&] { r->Read(buf, 10); }), 23);
  EXPECT_EQ(r->Read(buf, 10), 10);  // consumed

  // Skip lets the first calls through; times -1 fails every later one.
  vols.faults.Add({.op = FileOp::ReadByte, .path = "C:\\F", .code = 30, .skip = 2, .times = -1});
  EXPECT_EQ(CodeOf([&] { r->ReadByte(); }), 0);
  EXPECT_EQ(CodeOf([&] { r->ReadByte(); }), 0);
  EXPECT_EQ(CodeOf([&] { r->ReadByte(); }), 30);
  EXPECT_EQ(CodeOf([&] { r->ReadByte(); }), 30);
  r->Close();

  // Another path is untouched.
  vols.faults.Add({.op = FileOp::Create, .path = "C:\\OTHER", .code = 19});
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\G", OpenMode::Create)->Close(); }), 0);
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\OTHER", OpenMode::Create); }), 19);
  EXPECT_FALSE(vols.Exists("C:\\OTHER"));  // the failed open leaves nothing behind

  // A short write returns the count that went to the file, without an error.
  vols.faults.Add({.op = FileOp::Write, .path = "C:\\G", .shortBy = 30});
  auto w = vols.platform->Open("C:\\G", OpenMode::Write);
  const auto data = Pattern(100, 7);
  EXPECT_EQ(w->Write(data.data(), 100), 70);
  w->Close();
  EXPECT_EQ(vols.ReadFile("C:\\G"), std::vector<std::uint8_t>(data.begin(), data.begin() + 70));

  // Two faults on one operation count their skips independently.
  vols.faults.Clear();
  vols.faults.Add({.op = FileOp::Size, .path = "", .code = 23, .skip = 0});
  vols.faults.Add({.op = FileOp::Size, .path = "", .code = 27, .skip = 1});
  auto s = vols.platform->Open("C:\\G", OpenMode::Read);
  EXPECT_EQ(CodeOf([&] { s->Size(); }), 23);
  EXPECT_EQ(CodeOf([&] { s->Size(); }), 27);
  EXPECT_EQ(CodeOf([&] { s->Size(); }), 0);

  // A failing close still releases the descriptor and the share.
  vols.faults.Add({.op = FileOp::Close, .path = "", .code = 23});
  const int before = test::OpenDescriptorCount();
  EXPECT_EQ(CodeOf([&] { s->Close(); }), 23);
  EXPECT_EQ(test::OpenDescriptorCount(), before - 1);
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\G", OpenMode::Write)->Close(); }), 0);
  EXPECT_EQ(vols.faults.Triggered(), 8);
}

// A buffer the native files cannot use, as another system's would be.
class ForeignBuffer : public KernelBuffer {
 public:
  int32_t TakeOut(std::uint8_t*, int32_t) override { return 0; }
};

TEST_F(Files, BlocksMovedInsideTheSystem) {
  const auto data = Pattern(300001, 5);
  vols.WriteFile("C:\\SRC", data);
  auto held = vols.platform->MakeKernelBuffer(100000);
  ASSERT_TRUE(held) << "this machine gives pipes of 100000 bytes";
  auto r = vols.platform->Open("C:\\SRC", OpenMode::Read);
  auto w = vols.platform->Open("C:\\DST", OpenMode::Create);
  // From an offset inside a page, and in turns with plain reads and writes:
  // both move the same positions.
  r->Seek(22);
  EXPECT_EQ(r->ReadInto(*held, 100000), 100000);
  EXPECT_EQ(w->WriteFrom(*held, 100000), 100000);
  std::vector<std::uint8_t> buf(100000);
  EXPECT_EQ(r->Read(buf.data(), 50000), 50000);
  EXPECT_EQ(w->Write(buf.data(), 50000), 50000);
  EXPECT_EQ(r->ReadInto(*held, 100000), 100000);
  EXPECT_EQ(w->WriteFrom(*held, 100000), 100000);
  EXPECT_EQ(r->ReadInto(*held, 100000), 49979);  // fewer at the end
  EXPECT_EQ(w->WriteFrom(*held, 49979), 49979);
  EXPECT_EQ(r->ReadInto(*held, 100000), 0);
  w->Close();
  EXPECT_EQ(vols.ReadFile("C:\\DST"), std::vector<std::uint8_t>(data.begin() + 22, data.end()));

  // What a refused write leaves held comes out whole and in order.
  r->Seek(1000);
  EXPECT_EQ(r->ReadInto(*held, 70000), 70000);
  EXPECT_EQ(held->TakeOut(buf.data(), 30000), 30000);
  EXPECT_EQ(held->TakeOut(buf.data() + 30000, 50000), 40000);
  EXPECT_EQ(std::vector<std::uint8_t>(buf.begin(), buf.begin() + 70000),
            std::vector<std::uint8_t>(data.begin() + 1000, data.begin() + 71000));
  EXPECT_EQ(held->TakeOut(buf.data(), 10), 0);
  // An empty buffer has nothing to write, and nothing waits for it.
  auto w2 = vols.platform->Open("C:\\DST2", OpenMode::Create);
  EXPECT_EQ(w2->WriteFrom(*held, 10), File::Refused);
  w2->Close();

  // A buffer of another kind is refused before anything moves.
  ForeignBuffer foreign;
  EXPECT_EQ(r->ReadInto(foreign, 100), File::Refused);
  EXPECT_EQ(r->Read(buf.data(), 1), 1);
  EXPECT_EQ(buf[0], data[71000]);
  r->Close();
  EXPECT_EQ(CodeOf([&] { r->ReadInto(*held, 1); }), code::InvalidHandle);
}

TEST_F(Files, InjectedFaultsReachTheMovesInsideTheSystem) {
  vols.WriteFile("C:\\SRC", Pattern(1000));
  auto held = vols.platform->MakeKernelBuffer(1000);
  ASSERT_TRUE(held);
  auto r = vols.platform->Open("C:\\SRC", OpenMode::Read);
  auto w = vols.platform->Open("C:\\DST", OpenMode::Create);
  vols.faults.Add({.op = FileOp::Read, .path = "C:\\SRC", .code = 23});
  EXPECT_EQ(CodeOf([&] { r->ReadInto(*held, 100); }), 23);
  vols.faults.Add({.op = FileOp::Read, .path = "C:\\SRC", .shortBy = 40});
  EXPECT_EQ(r->ReadInto(*held, 100), 60);
  vols.faults.Add({.op = FileOp::KernelRead, .path = "C:\\SRC"});
  EXPECT_EQ(r->ReadInto(*held, 100), File::Refused);
  vols.faults.Add({.op = FileOp::KernelWrite, .path = "C:\\DST"});
  EXPECT_EQ(w->WriteFrom(*held, 60), File::Refused);
  vols.faults.Add({.op = FileOp::Write, .path = "C:\\DST", .shortBy = 10});
  EXPECT_EQ(w->WriteFrom(*held, 60), 50);
  vols.faults.Add({.op = FileOp::Write, .path = "C:\\DST", .code = 21});
  EXPECT_EQ(CodeOf([&] { w->WriteFrom(*held, 10); }), 21);
  EXPECT_EQ(w->WriteFrom(*held, 10), 10);
  w->Close();
  EXPECT_EQ(vols.ReadFile("C:\\DST"), Pattern(60));
  EXPECT_EQ(vols.faults.Triggered(), 6);
}

TEST_F(Files, AProbeGivesTheCodeOfTheOpen) {
  vols.WriteFile("C:\\Test.fil", Bytes("keep"));
  vols.MakeDir("C:\\DIR");
  ASSERT_EQ(::mkfifo(vols.Native("C:\\FIFO").c_str(), 0600), 0);
  vols.AddDrive('B').ready = false;
  const std::vector<std::pair<std::string, int>> rows = {
      {"C:\\Test.fil", 0},
      {"C:\\MISSING", code::FileNotFound},
      {"C:\\NO\\Test.fil", code::FileNotFound},
      {"B:\\Test.fil", code::NotReady},
      {"C:\\FIFO", 0},  // opened without waiting for a writer
  };
  for (const auto& [path, c] : rows) EXPECT_EQ(vols.platform->ProbeOpen(path), c) << path;
  EXPECT_EQ(vols.ReadFile("C:\\Test.fil"), Bytes("keep"));
  vols.faults.Add({.op = FileOp::OpenRead, .path = "C:\\Test.fil", .code = code::NotReady});
  EXPECT_EQ(vols.platform->ProbeOpen("C:\\Test.fil"), code::NotReady);
  EXPECT_EQ(vols.platform->ProbeOpen("C:\\Test.fil"), 0);
  EXPECT_EQ(test::OpenDescriptorCount(), descriptorsAtStart);
}

TEST_F(Files, AnIdentityTellsAReplacedOrChangedFile) {
  vols.WriteFile("C:\\P.1", Bytes("piece"));
  auto first = vols.platform->Open("C:\\P.1", OpenMode::Read);
  const FileIdentity id = first->Identity();
  first->Close();
  EXPECT_EQ(vols.platform->IdentityOf("C:\\P.1"), id) << "asked by name";
  EXPECT_EQ(CodeOf([&] { vols.platform->IdentityOf("C:\\P.2"); }), code::FileNotFound);
  EXPECT_EQ(vols.platform->Open("c:\\P.1", OpenMode::Write)->Identity(), id) << "the same file, reopened";
  vols.AddDrive('B');
  vols.Drive('B').mountPoint = vols.Root('C');
  EXPECT_EQ(vols.platform->Open("B:\\P.1", OpenMode::Read)->Identity(), id) << "through another letter";

  {
    // A file's times may be as coarse as a tick of the system's clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto w = vols.platform->Open("C:\\P.1", OpenMode::Write);
    w->Seek(5);
    w->WriteByte('!');
    EXPECT_NE(w->Identity(), id) << "changed since";
  }
  const FileIdentity changed = vols.platform->Open("C:\\P.1", OpenMode::Read)->Identity();
  // Another file in its place, made while the first is still there so that
  // it cannot take over its number.
  vols.WriteFile("C:\\P.new", Bytes("piece!"));
  fs::rename(vols.Native("C:\\P.new"), vols.Native("C:\\P.1"));
  EXPECT_NE(vols.platform->Open("C:\\P.1", OpenMode::Read)->Identity(), changed) << "replaced";
}

TEST_F(Files, AVolumeIsFlushedThroughOneOfItsDirectories) {
  vols.MakeDir("C:\\DIR");
  vols.AddDrive('B').ready = false;
  {
    auto flush = vols.platform->PrepareVolumeFlush("C:\\DIR");
    vols.WriteFile("C:\\DIR\\P.1", Bytes("piece"));
    EXPECT_EQ(CodeOf([&] { flush->Flush(); }), 0);
    vols.faults.Add({.op = FileOp::Flush, .path = "c:\\DIR", .code = code::NotReady});
    EXPECT_EQ(CodeOf([&] { flush->Flush(); }), code::NotReady);
  }
  EXPECT_EQ(test::OpenDescriptorCount(), descriptorsAtStart) << "the directory is let go with the flush";
  EXPECT_EQ(CodeOf([&] { vols.platform->PrepareVolumeFlush("C:\\NONE"); }), code::FileNotFound);
  EXPECT_EQ(CodeOf([&] { vols.platform->PrepareVolumeFlush("B:"); }), code::NotReady);
}

// The spellings every system shares are in PlatformContractTest.
TEST_F(Files, SameFileThroughALink) {
  vols.MakeDir("C:\\SET");
  vols.MakeDir("C:\\OTHER");
  vols.WriteFile("C:\\SET\\P.1", Bytes("x"));
  ASSERT_EQ(::symlink(vols.Native("C:\\SET").c_str(), vols.Native("C:\\LINK").c_str()), 0);
  struct Row {
    const char* what;
    std::string a, b;
    bool same;
  };
  const std::vector<Row> rows = {
      {"through a link", "C:\\LINK", "C:\\SET", true},
      {"a link and another directory", "C:\\LINK", "C:\\OTHER", false},
  };
  for (const Row& r : rows) EXPECT_EQ(vols.platform->SameFile(r.a, r.b), r.same) << r.what;

  // An injected fault at either path reaches the question.
  vols.faults.Add({.op = FileOp::SameFile, .path = "c:\\OTHER", .code = code::NotReady});
  EXPECT_EQ(CodeOf([&] { vols.platform->SameFile("C:\\SET", "C:\\OTHER"); }), code::NotReady);
  EXPECT_FALSE(vols.platform->SameFile("C:\\SET", "C:\\OTHER"));  // consumed
}

// A piece is found by its name alone: without links only a plain file of that
// name counts, and only such a file is opened.
TEST_F(Files, WithoutLinksOnlyAPlainFileOfTheNameIsFoundAndOpened) {
  vols.MakeDir("C:\\SET");
  vols.WriteFile("C:\\SECRET", Bytes("secret"));
  vols.WriteFile("C:\\SET\\PLAIN.2", Bytes("piece"));
  const auto link = [this](const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(vols.Native(target).c_str(), vols.Native(name).c_str()), 0);
  };
  link("C:\\SECRET", "C:\\SET\\LINK.2");
  link("C:\\SET", "C:\\SET\\DIRLINK.2");
  link("C:\\GONE", "C:\\SET\\DANGLING.2");
  ASSERT_EQ(::mkfifo(vols.Native("C:\\SET\\FIFO.2").c_str(), 0600), 0);
  struct Row {
    const char* name;
    bool foundThroughLinks, foundWithoutLinks;
  };
  const std::vector<Row> rows = {
      {"PLAIN.2", true, true},     {"LINK.2", true, false}, {"DIRLINK.2", false, false},
      {"DANGLING.2", false, false}, {"FIFO.2", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(vols.platform->FileSearch(r.name, {"C:\\SET"}, OpenMode::Read).empty(), !r.foundThroughLinks);
    EXPECT_EQ(vols.platform->FileSearch(r.name, {"C:\\SET"}, OpenMode::ReadNoLink).empty(), !r.foundWithoutLinks);
    // The open agrees with the search, also when a link turns up after it.
    const std::string path = std::string("C:\\SET\\") + r.name;
    EXPECT_EQ(CodeOf([&] { vols.platform->Open(path, OpenMode::ReadNoLink)->Close(); }) == 0, r.foundWithoutLinks);
  }
  auto piece = vols.platform->Open("C:\\SET\\PLAIN.2", OpenMode::ReadNoLink);
  std::uint8_t buf[8] = {};
  EXPECT_EQ(piece->Read(buf, 8), 5);
  // It shares as a read does.
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\SET\\PLAIN.2", OpenMode::Write); }), code::SharingViolation);
  EXPECT_EQ(CodeOf([&] { vols.platform->Open("C:\\SET\\PLAIN.2", OpenMode::Read)->Close(); }), 0);
}

// This machine's root file system, through the drive arithmetic.
TEST(DriveQueries, RootFileSystemAsStatvfsGivesIt) {
  MountVolumeTable table;
  NativePlatform platform(table);
  ScopedPlatform scope(platform);
  struct statvfs st {};
  ASSERT_EQ(::statvfs("/", &st), 0);
  const std::uint64_t free = std::uint64_t{st.f_bavail} * st.f_frsize;
  EXPECT_EQ(BytesPerCluster("C:"), st.f_frsize % 65536);
  EXPECT_EQ(BytesPerCluster("c:\\DATA"), st.f_frsize % 65536);
  const int32_t got = DriveFreeBytes(3);
  if (free > INT32_MAX) {
    EXPECT_EQ(got, INT32_MAX);
  } else {
    // Others write to the same disk meanwhile.
    EXPECT_NEAR(got, static_cast<double>(free), 64.0 * 1024 * 1024);
  }
  EXPECT_EQ(DriveFreeBytes(2), -1);  // no floppy drive here
  EXPECT_EQ(BytesPerCluster("B:"), 0);
}

TEST(DriveQueries, LargeDrivesAreCappedNotWrapped) {
  TestVolumes vols;
  const std::vector<std::pair<std::uint64_t, int32_t>> rows = {
      {0, 0},
      {2147483647, 2147483647},
      {2147483648ull, 2147483647},
      {4294967296ull + 5, 2147483647},
      {~0ull, 2147483647},
  };
  for (const auto& [bytes, expected] : rows) {
    vols.AddDrive('D', bytes, 512);
    EXPECT_EQ(DriveFreeBytes(4), expected) << bytes;
  }
}

// A drive C: over a fresh directory of its own under `parent`, for what a
// hold of the drives learns of the file system there.
class HeldDirectories {
 public:
  HeldDirectories(const std::string& parent, DriveKind kind)
      : root_(parent + "/zarp-held-" + std::to_string(::getpid())) {
    fs::remove_all(root_);
    fs::create_directories(root_ + "/DIR");
    Volume c;
    c.letter = 'C';
    c.mountPoint = root_;
    c.kind = kind;
    table_.Set(c);
    platform_ = MakeNativePlatform(table_);
  }
  ~HeldDirectories() { fs::remove_all(root_); }
  Platform& P() { return *platform_; }
  // DIR goes, so that a flush of it can only fail, and one that is left out
  // shows.
  void RemoveDir() { fs::remove_all(root_ + "/DIR"); }

 private:
  std::string root_;
  StaticVolumeTable table_;
  std::unique_ptr<Platform> platform_;
};

// Within a step the drives are held, and a directory found once stays found
// until the hold ends; outside a hold every question goes to the system.
TEST(HeldDrives, ADirectoryFoundInAHoldStaysFoundUntilItEnds) {
  HeldDirectories c(fs::temp_directory_path().string(), DriveKind::Fixed);
  {
    const DrivesHeld held(c.P());
    EXPECT_TRUE(c.P().DirectoryExists("C:\\DIR"));
    c.RemoveDir();
    EXPECT_TRUE(c.P().DirectoryExists("C:\\DIR")) << "asked again within the hold";
    EXPECT_FALSE(c.P().DirectoryExists("C:\\NONE"));
  }
  EXPECT_FALSE(c.P().DirectoryExists("C:\\DIR")) << "the hold ended";
  {
    const DrivesHeld held(c.P());
    EXPECT_FALSE(c.P().DirectoryExists("C:\\DIR")) << "a new hold asks afresh";
    // Measured at the root now, not at the directory of the last hold.
    EXPECT_TRUE(c.P().QuerySpace("C:\\DIR\\X").has_value());
  }
}

// A directory on a fixed drive's file system in memory has nothing to put on
// a medium: within the hold that measured it its flushes are left out. A
// file system on disk, a drive whose disk is taken out and the time after the
// hold keep them. A removed directory shows which flushes were made.
TEST(HeldDrives, FlushesAreLeftOutOnlyOnAFixedDrivesFileSystemInMemory) {
  struct Row {
    const char* what;
    std::string parent;
    DriveKind kind;
    bool leftOut;
  };
  struct statfs shm {};
  if (::statfs("/dev/shm", &shm) != 0 || shm.f_type != TMPFS_MAGIC) GTEST_SKIP() << "/dev/shm is no tmpfs here";
  struct statfs tmp {};
  const std::string onDisk = "/var/tmp";
  const bool diskThere = ::statfs(onDisk.c_str(), &tmp) == 0 && tmp.f_type != TMPFS_MAGIC && tmp.f_type != RAMFS_MAGIC;
  std::vector<Row> rows = {
      {"tmpfs, fixed", "/dev/shm", DriveKind::Fixed, true},
      {"tmpfs, floppy", "/dev/shm", DriveKind::Floppy, false},
      {"tmpfs, removable", "/dev/shm", DriveKind::Removable, false},
  };
  if (diskThere) rows.push_back({"on disk, fixed", onDisk, DriveKind::Fixed, false});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HeldDirectories c(r.parent, r.kind);
    std::unique_ptr<File> piece;
    {
      const DrivesHeld held(c.P());
      ASSERT_TRUE(c.P().QuerySpace("C:\\DIR"));
      piece = c.P().Open("C:\\DIR\\P.1", OpenMode::Create);
      EXPECT_EQ(CodeOf([&] { piece->Flush(); }), 0);
      c.RemoveDir();
      EXPECT_EQ(CodeOf([&] { c.P().SyncDirectory("C:\\DIR"); }) == 0, r.leftOut);
    }
    EXPECT_NE(CodeOf([&] { c.P().SyncDirectory("C:\\DIR"); }), 0) << "after the hold";
    piece->Close();
  }
  if (!diskThere) GTEST_SKIP() << onDisk << " is no file system on disk here";
}

}  // namespace
}  // namespace zarp::platform
