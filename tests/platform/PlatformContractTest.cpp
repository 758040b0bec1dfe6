// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// What every platform promises, whichever system it runs on: the same cases
// run against this system's native platform and against the tests' own
// platform in front of it, so that neither drifts from the other. On Linux
// that is the POSIX platform, on Windows (under wine too) the Win32 one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/IoError.h"
#include "platform/Platform.h"
#include "platform/VolumeTable.h"
#include "tests/support/Calls.h"
#include "tests/support/Volumes.h"

namespace zarp::platform {
namespace {

namespace fs = std::filesystem;
using test::TestVolumes;

using test::Bytes;
using test::CodeOf;

// One platform the cases run against, taken from the volumes of the case.
struct Subject {
  const char* name;
  Platform& (*of)(TestVolumes&);
};

const Subject kSubjects[] = {
    // This system's own platform on the substituted letters.
    {"Native", [](TestVolumes& v) -> Platform& { return *v.native; }},
    // The platform every other test uses: faults may be injected in front of
    // the native one, and with none set it must do just what that one does.
    {"TestDouble", [](TestVolumes& v) -> Platform& { return *v.platform; }},
};

class PlatformContract : public ::testing::TestWithParam<Subject> {
 protected:
  Platform& P() { return GetParam().of(vols); }
  TestVolumes vols;
};

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformContract, ::testing::ValuesIn(kSubjects),
                         [](const ::testing::TestParamInfo<Subject>& info) { return std::string(info.param.name); });

TEST_P(PlatformContract, TheThreeOpens) {
  vols.WriteFile("C:\\F", Bytes("123456"));
  {
    auto w = P().Open("C:\\F", OpenMode::Write);  // not truncated
    EXPECT_EQ(w->Size(), 6);
    EXPECT_EQ(w->Write(Bytes("ab").data(), 2), 2);
    w->Seek(5);
    w->WriteByte('z');
    w->Close();
  }
  EXPECT_EQ(vols.ReadFile("C:\\F"), Bytes("ab345z"));
  {
    auto r = P().Open("C:\\F", OpenMode::Read);
    std::uint8_t buf[10] = {};
    EXPECT_EQ(r->Read(buf, 4), 4);
    EXPECT_EQ(r->Read(buf, 10), 2);  // fewer at the end
    EXPECT_EQ(r->Read(buf, 10), 0);
    EXPECT_EQ(CodeOf([&] { r->ReadByte(); }), code::HandleEof);
    r->Seek(0);
    EXPECT_EQ(r->ReadByte(), 'a');
    r->Close();
    EXPECT_EQ(CodeOf([&] { r->Read(buf, 1); }), code::InvalidHandle);
  }
  P().Open("C:\\F", OpenMode::Create)->Close();  // replaces
  EXPECT_TRUE(vols.ReadFile("C:\\F").empty());
  P().Open("C:\\NEW", OpenMode::Create)->Close();
  EXPECT_TRUE(vols.Exists("C:\\NEW"));

  EXPECT_EQ(CodeOf([&] { P().Open("C:\\MISSING", OpenMode::Read); }), code::FileNotFound);
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\MISSING", OpenMode::Write); }), code::FileNotFound);
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\F\\X", OpenMode::Create); }), code::PathNotFound);
  vols.MakeDir("C:\\DIR");
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\DIR", OpenMode::Read); }), code::AccessDenied);
}

// Every open lets others read the file but not write it, in this platform
// and in a second one, which stands for another program.
TEST_P(PlatformContract, EveryOpenDeniesWriting) {
  struct Row {
    OpenMode first, second;
    bool allowed;
  };
  const std::vector<Row> rows = {
      {OpenMode::Read, OpenMode::Read, true},     {OpenMode::Read, OpenMode::Write, false},
      {OpenMode::Read, OpenMode::Create, false},  {OpenMode::Write, OpenMode::Read, false},
      {OpenMode::Write, OpenMode::Write, false},  {OpenMode::Write, OpenMode::Create, false},
      {OpenMode::Create, OpenMode::Read, false},  {OpenMode::Create, OpenMode::Create, false},
  };
  const std::unique_ptr<Platform> other = MakeNativePlatform(vols.table);
  int row = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(row++);
    vols.WriteFile("C:\\F", Bytes("keep"));
    auto first = P().Open("C:\\F", r.first);
    if (r.first == OpenMode::Create) first->Write(Bytes("keep").data(), 4);
    // Another name for the same file is the same file.
    EXPECT_EQ(CodeOf([&] { P().Open("c:\\.\\F", r.second)->Close(); }), r.allowed ? 0 : code::SharingViolation);
    EXPECT_EQ(CodeOf([&] { other->Open("c:\\.\\F", r.second)->Close(); }), r.allowed ? 0 : code::SharingViolation);
    EXPECT_EQ(vols.ReadFile("C:\\F"), Bytes("keep"));  // a refused Create truncates nothing
    first->Close();
    EXPECT_EQ(vols.ReadFile("C:\\F"), Bytes("keep"));
    // The share is released with the handle.
    EXPECT_EQ(CodeOf([&] { P().Open("C:\\F", r.second)->Close(); }), 0);
    EXPECT_EQ(CodeOf([&] { other->Open("C:\\F", r.second)->Close(); }), 0);
  }
  // Destroying an unclosed handle releases it as well.
  { auto w = P().Open("C:\\F", OpenMode::Write); }
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\F", OpenMode::Write)->Close(); }), 0);
}

TEST_P(PlatformContract, WriteProtectedAndNotReadyDrives) {
  vols.AddDrive('A').readOnly = true;
  vols.WriteFile("A:\\F", Bytes("x"));
  EXPECT_EQ(CodeOf([&] { P().Open("A:\\F", OpenMode::Write); }), code::WriteProtect);
  EXPECT_EQ(CodeOf([&] { P().Open("A:\\G", OpenMode::Create); }), code::WriteProtect);
  EXPECT_EQ(CodeOf([&] { P().CreateDirectory("A:\\D"); }), code::WriteProtect);
  EXPECT_EQ(CodeOf([&] { P().Rename("A:\\F", "A:\\G"); }), code::WriteProtect);
  EXPECT_EQ(CodeOf([&] { P().Remove("A:\\F"); }), code::WriteProtect);
  EXPECT_EQ(CodeOf([&] { P().Open("A:\\F", OpenMode::Read)->Close(); }), 0);
  // A piece found by its name is read from a write-protected disk too.
  EXPECT_EQ(CodeOf([&] { P().Open("A:\\F", OpenMode::ReadNoLink)->Close(); }), 0);
  EXPECT_EQ(vols.ReadFile("A:\\F"), Bytes("x"));
  // Every refusal names the path the user would change, in one text.
  const struct {
    const char* what;
    std::function<void()> call;
    const char* text;
  } refusals[] = {
      {"a write", [&] { P().Open("A:\\F", OpenMode::Write); }, "The disk of \"A:\\F\" is write-protected (code 19)"},
      {"a create", [&] { P().Open("A:\\G", OpenMode::Create); }, "The disk of \"A:\\G\" is write-protected (code 19)"},
      {"a directory", [&] { P().CreateDirectory("A:\\D"); }, "The disk of \"A:\\D\" is write-protected (code 19)"},
      {"a rename", [&] { P().Rename("A:\\F", "A:\\G"); }, "The disk of \"A:\\G\" is write-protected (code 19)"},
      {"a removal", [&] { P().Remove("A:\\F"); }, "The disk of \"A:\\F\" is write-protected (code 19)"},
  };
  for (const auto& r : refusals) {
    try {
      r.call();
      ADD_FAILURE() << r.what << " was not refused";
    } catch (const IoError& e) {
      EXPECT_STREQ(e.what(), r.text) << r.what;
    }
  }

  vols.AddDrive('B').ready = false;
  for (OpenMode m : {OpenMode::Read, OpenMode::ReadNoLink, OpenMode::Write, OpenMode::Create}) {
    EXPECT_EQ(CodeOf([&] { P().Open("B:\\F", m); }), code::NotReady);
  }
  EXPECT_EQ(CodeOf([&] { P().CreateDirectory("B:\\D"); }), code::NotReady);
  EXPECT_EQ(CodeOf([&] { P().ToNative("B:\\D"); }), code::NotReady);
  EXPECT_EQ(CodeOf([&] { P().ToNative("Q:\\D"); }), code::NotReady);
  EXPECT_EQ(P().ProbeOpen("B:\\F"), code::NotReady);
  EXPECT_FALSE(P().DirectoryExists("B:\\"));
  EXPECT_FALSE(P().NameInUse("B:\\F"));
  EXPECT_TRUE(fs::is_empty(vols.Root('B')));
  EXPECT_FALSE(P().QuerySpace("B:"));
}

// The names of a directory, and what happens to them: a rename takes over a
// name in one step, a removal takes the name away, a file put in the place of
// another is another file.
TEST_P(PlatformContract, NamesInADirectory) {
  vols.MakeDir("C:\\L\\SUB");
  vols.WriteFile("C:\\L\\b.txt", Bytes("x"));
  vols.WriteFile("C:\\L\\A.TXT", Bytes("x"));
  std::vector<std::string> names;
  for (const DirEntry& e : P().ListDirectory("C:\\L")) names.push_back(e.name + (e.isDirectory ? "\\" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "SUB\\", "b.txt"}));
  EXPECT_TRUE(P().ListDirectory("C:\\L\\SUB").empty());
  EXPECT_NE(CodeOf([&] { P().ListDirectory("C:\\NO"); }), 0);
  P().SyncDirectory("C:\\L");
  P().SyncDirectory("C:");

  EXPECT_TRUE(P().NameInUse("C:\\L\\A.TXT"));
  EXPECT_TRUE(P().NameInUse("C:\\L\\SUB"));
  EXPECT_FALSE(P().NameInUse("C:\\L\\C.TXT"));
  EXPECT_TRUE(P().DirectoryExists("C:\\L\\SUB"));
  EXPECT_FALSE(P().DirectoryExists("C:\\L\\A.TXT"));

  const FileIdentity before = P().IdentityOf("C:\\L\\A.TXT");
  vols.WriteFile("C:\\L\\NEW", Bytes("new"));
  P().Rename("C:\\L\\NEW", "C:\\L\\A.TXT");
  EXPECT_EQ(vols.ReadFile("C:\\L\\A.TXT"), Bytes("new"));
  EXPECT_FALSE(P().NameInUse("C:\\L\\NEW"));
  EXPECT_NE(P().IdentityOf("C:\\L\\A.TXT"), before);
  P().Remove("C:\\L\\A.TXT");
  EXPECT_FALSE(P().NameInUse("C:\\L\\A.TXT"));
  EXPECT_EQ(CodeOf([&] { P().Remove("C:\\L\\A.TXT"); }), code::FileNotFound);
  EXPECT_EQ(CodeOf([&] { P().IdentityOf("C:\\L\\A.TXT"); }), code::FileNotFound);
  EXPECT_EQ(P().ProbeOpen("C:\\L\\b.txt"), 0);
  EXPECT_EQ(P().ProbeOpen("C:\\L\\A.TXT"), code::FileNotFound);

  P().CreateDirectory("C:\\ONE");
  EXPECT_TRUE(P().DirectoryExists("C:\\ONE"));
  EXPECT_TRUE(P().DirectoryExists("C:"));
  EXPECT_NE(CodeOf([&] { P().CreateDirectory("C:\\TWO\\THREE"); }), 0);  // one level at a time
  EXPECT_FALSE(vols.Exists("C:\\TWO"));
}

TEST_P(PlatformContract, IdentitiesProbesAndAVolumeFlush) {
  vols.AddDrive('E');
  const std::unique_ptr<VolumeFlush> flush = P().PrepareVolumeFlush("E:\\");
  auto f = P().Open("E:\\P.1", OpenMode::Create);
  f->Write(Bytes("piece").data(), 5);
  const FileIdentity written = f->Identity();
  f->Close();
  // The name still holds the file written, also once the volume is flushed.
  EXPECT_EQ(P().IdentityOf("E:\\P.1"), written);
  flush->Flush();
  EXPECT_EQ(P().IdentityOf("E:\\P.1"), written);
  // A file put in its place since is another one.
  P().Open("E:\\P.1", OpenMode::Create)->Close();
  EXPECT_NE(P().IdentityOf("E:\\P.1"), written);
  EXPECT_EQ(CodeOf([&] { P().IdentityOf("E:\\NONE"); }), code::FileNotFound);
  // A probe reads nothing, holds nothing and stands in nobody's way.
  auto held = P().Open("E:\\P.1", OpenMode::Write);
  EXPECT_EQ(P().ProbeOpen("E:\\P.1"), 0);
  held->Close();
  EXPECT_EQ(P().ProbeOpen("E:\\NONE"), code::FileNotFound);
  EXPECT_EQ(P().ProbeOpen("Q:\\P.1"), code::NotReady);
  vols.Drive('E').ready = false;
  EXPECT_EQ(CodeOf([&] { P().PrepareVolumeFlush("E:"); }), code::NotReady);
}

TEST_P(PlatformContract, FileSearchTriesTheBareNameFirst) {
  vols.MakeDir("C:\\CWD");
  vols.MakeDir("C:\\ONE");
  vols.MakeDir("C:\\TWO");
  P().SetCurrentDirectory("C:\\CWD");
  vols.WriteFile("C:\\TWO\\P.2", Bytes("x"));
  vols.MakeDir("C:\\ONE\\P.2");  // a directory of that name is no file
  for (OpenMode m : {OpenMode::Read, OpenMode::ReadNoLink}) {
    EXPECT_EQ(P().FileSearch("P.2", {"C:\\ONE\\", "C:\\TWO"}, m), "C:\\TWO\\P.2");
    EXPECT_EQ(P().FileSearch("P.2", {"C:\\ONE", "Q:\\"}, m), "");  // nor a drive without a disk
  }
  vols.WriteFile("C:\\CWD\\P.2", Bytes("x"));
  EXPECT_EQ(P().FileSearch("P.2", {"C:\\ONE\\", "C:\\TWO"}, OpenMode::Read), "P.2");
  EXPECT_EQ(P().FileSearch("P.3", {"C:\\ONE\\", "C:\\TWO", "Q:\\"}, OpenMode::Read), "");
  EXPECT_EQ(P().FileSearch("P.3", {}, OpenMode::Read), "");
  // A directory is taken whole, also when its name holds a ';'.
  vols.MakeDir("C:\\A;B");
  vols.WriteFile("C:\\A;B\\P.4", Bytes("x"));
  EXPECT_EQ(P().FileSearch("P.4", {"C:\\A;B\\"}, OpenMode::Read), "C:\\A;B\\P.4");
}

TEST_P(PlatformContract, SameFileWhateverTheSpelling) {
  vols.MakeDir("C:\\SET");
  vols.MakeDir("C:\\OTHER");
  vols.WriteFile("C:\\SET\\P.1", Bytes("x"));
  vols.WriteFile("C:\\SET\\P.2", Bytes("x"));
  // B: is a second letter for the directory behind C:.
  vols.AddDrive('B');
  vols.Drive('B').mountPoint = vols.Root('C');
  struct Row {
    const char* what;
    std::string a, b;
    bool same;
  };
  const std::vector<Row> rows = {
      {"one spelling", "C:\\SET", "C:\\SET", true},
      {"dots and case of the letter", "C:\\SET", "c:\\OTHER\\..\\.\\SET", true},
      {"another letter", "C:\\SET\\P.1", "B:\\SET\\P.1", true},
      {"another directory", "C:\\SET", "C:\\OTHER", false},
      {"a file of the same content", "C:\\SET\\P.1", "C:\\SET\\P.2", false},
      {"a file and its directory", "C:\\SET\\P.1", "C:\\SET", false},
      {"missing, one place", "C:\\GONE", "C:\\SET\\..\\GONE", true},
      {"missing, another place", "C:\\GONE", "C:\\SET", false},
  };
  for (const Row& r : rows) EXPECT_EQ(P().SameFile(r.a, r.b), r.same) << r.what;
  vols.AddDrive('A').ready = false;
  EXPECT_EQ(CodeOf([&] { P().SameFile("A:\\SET", "C:\\SET"); }), code::NotReady);
  // Looking holds nothing: the file can be written at once.
  EXPECT_EQ(CodeOf([&] { P().Open("C:\\SET\\P.1", OpenMode::Create)->Close(); }), 0);
}

// The figures of a test's volume stand for it wherever the path lies on it,
// also below directories not yet made; those it leaves out are the file
// system's own.
TEST_P(PlatformContract, SpaceIsMeasuredWhereThePathLies) {
  vols.AddDrive('D', 5000, 512);
  vols.MakeDir("D:\\SETS");
  const std::optional<SpaceInfo> deep = P().QuerySpace("D:\\SETS\\NOT\\YET");
  ASSERT_TRUE(deep);
  EXPECT_EQ(deep->freeBytes, 5000u);
  EXPECT_EQ(deep->clusterBytes, 512u);
  const std::optional<SpaceInfo> c = P().QuerySpace("C:");
  ASSERT_TRUE(c);
  EXPECT_GT(c->clusterBytes, 0u);
  vols.AddDrive('E', 7000);
  const std::optional<SpaceInfo> e = P().QuerySpace("e:\\X");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->freeBytes, 7000u);
  EXPECT_EQ(e->clusterBytes, c->clusterBytes) << "E: lies on the file system of C:";
  vols.AddDrive('F', std::nullopt, 4096);
  const std::optional<SpaceInfo> f = P().QuerySpace("F:");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->clusterBytes, 4096u);
  EXPECT_GT(f->freeBytes, 0u);
  vols.Drive('D').ready = false;
  EXPECT_FALSE(P().QuerySpace("D:\\SETS"));
  EXPECT_FALSE(P().QuerySpace("Q:\\"));
}

// The drives are the table's letters in order, each named by its label or,
// where it has none, by the folder it stands for.
TEST_P(PlatformContract, DrivesAreTheTablesLetters) {
  vols.AddDrive('A').readOnly = true;
  vols.AddDrive('E').label.clear();
  vols.AddDrive('D').ready = false;
  const std::vector<DriveInfo> drives = P().Drives();
  ASSERT_EQ(drives.size(), 4u);
  const std::vector<char> letters = {'A', 'C', 'D', 'E'};
  for (size_t i = 0; i < drives.size(); ++i) EXPECT_EQ(drives[i].letter, letters[i]);
  EXPECT_EQ(drives[0].kind, DriveKind::Floppy);
  EXPECT_TRUE(drives[0].readOnly);
  EXPECT_EQ(drives[0].name, "DISK_A");
  EXPECT_EQ(drives[1].label, "DISK_C");
  EXPECT_TRUE(drives[1].ready);
  EXPECT_EQ(drives[1].nativeRoot, vols.Root('C'));
  EXPECT_FALSE(drives[2].ready);
  EXPECT_EQ(drives[2].name, "");
  EXPECT_EQ(drives[2].nativeRoot, "");
  EXPECT_EQ(drives[3].name, "E");
}

// The current directory is a value per drive; drive paths and native paths
// map both ways through the letters.
TEST_P(PlatformContract, CurrentDirectoriesAndNativePaths) {
  vols.AddDrive('D');
  vols.MakeDir("C:\\A\\B");
  vols.MakeDir("D:\\SETS");
  EXPECT_EQ(P().CurrentDirectory(), "C:\\");
  P().SetCurrentDirectory("C:\\A\\B");
  EXPECT_EQ(P().CurrentDirectory(), "C:\\A\\B");
  P().SetCurrentDirectory("d:\\SETS");
  EXPECT_EQ(P().CurrentDirectory(), "D:\\SETS");
  EXPECT_EQ(P().DriveDirectory('c'), "C:\\A\\B");
  EXPECT_EQ(P().DriveDirectory('E'), "E:\\");
  for (const char* refused : {"D:\\MISSING", "Q:\\"}) {
    EXPECT_NE(CodeOf([&] { P().SetCurrentDirectory(refused); }), 0) << refused;
    EXPECT_EQ(P().CurrentDirectory(), "D:\\SETS") << refused;
  }
  EXPECT_EQ(fs::path(P().ToNative("X")).lexically_normal(),
            (fs::path(vols.Root('D')) / "SETS" / "X").lexically_normal());
  EXPECT_EQ(fs::path(P().ToNative("C:\\A\\..\\..\\B")).lexically_normal(),
            (fs::path(vols.Root('C')) / "B").lexically_normal());
  EXPECT_EQ(CodeOf([&] { P().ToNative(std::string("C:\\A\0B", 6)); }), 123);
  for (const char* path : {"C:\\", "C:\\A\\B", "D:\\SETS\\P.1"}) {
    EXPECT_EQ(P().FromNative(P().ToNative(path)), path) << path;
  }
  EXPECT_EQ(P().FromNative((fs::path(vols.Root('C')).parent_path() / "ELSEWHERE").string()), std::nullopt);
  EXPECT_TRUE(P().NativeExists(vols.Native("D:\\SETS")));
  EXPECT_FALSE(P().NativeExists(vols.Native("D:\\SETS\\P.1")));
  EXPECT_EQ(P().FromNativeFollowingLinks(vols.Native("D:\\SETS") + "/P.1", true), "D:\\SETS\\P.1");
}

// What every table of drive letters promises: the one the tests give by hand,
// and the one this machine reads.
struct TableSubject {
  const char* name;
  std::unique_ptr<VolumeTable> (*make)(TestVolumes&);
};

const TableSubject kTables[] = {
    {"ByHand",
     [](TestVolumes& v) -> std::unique_ptr<VolumeTable> {
       auto table = std::make_unique<StaticVolumeTable>();
       for (const Volume& volume : v.table.Snapshot()) table->Set(volume);
       Volume d = table->At('C');
       d.letter = 'd';  // set in either case
       d.ready = false;
       table->Set(d);
       return table;
     }},
    {"Machine", [](TestVolumes&) { return test::MachineDrives(); }},
};

class VolumeTableContract : public ::testing::TestWithParam<TableSubject> {
 protected:
  TestVolumes vols;
  std::unique_ptr<VolumeTable> table = GetParam().make(vols);
};

INSTANTIATE_TEST_SUITE_P(Tables, VolumeTableContract, ::testing::ValuesIn(kTables),
                         [](const ::testing::TestParamInfo<TableSubject>& info) { return std::string(info.param.name); });

TEST_P(VolumeTableContract, EachLetterOnceInOrderWithCReady) {
  const std::vector<Volume> volumes = table->Snapshot();
  ASSERT_FALSE(volumes.empty());
  char last = 0;
  bool haveC = false;
  for (const Volume& v : volumes) {
    EXPECT_TRUE(v.letter >= 'A' && v.letter <= 'Z') << v.letter;
    EXPECT_GT(v.letter, last) << "by letter, each once";
    last = v.letter;
    if (v.letter != 'C') continue;
    haveC = true;
    EXPECT_TRUE(v.ready);
    EXPECT_TRUE(fs::is_directory(v.mountPoint)) << v.mountPoint;
  }
  EXPECT_TRUE(haveC);
}

}  // namespace
}  // namespace zarp::platform
