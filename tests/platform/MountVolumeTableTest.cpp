// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Drive letters from a mount table: which mounts get a letter, their kind,
// and that letters stay put while volumes come and go.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "disk/DriveSpace.h"
#include "platform/DrivePath.h"
#include "platform/IoError.h"
#include "platform/linux/MountVolumeTable.h"
#include "platform/linux/NativePlatform.h"

namespace zarp::platform {
namespace {

namespace fs = std::filesystem;

struct Mount {
  std::string target;
  std::string type;
  std::string source;
  std::string dev = "8:1";
  std::string options = "rw,relatime";
};

std::string MountInfo(const std::vector<Mount>& mounts) {
  std::string text = "21 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n";
  int id = 30;
  for (const Mount& m : mounts) {
    text += std::to_string(id++) + " 21 " + m.dev + " / " + m.target + " " + m.options + " - " + m.type + " " +
            m.source + " rw\n";
  }
  return text;
}

// A mount table the test changes between snapshots.
struct FakeMounts {
  std::vector<Mount> mounts;
  bool readable = true;
  std::map<std::string, DeviceFacts> devices;

  MountVolumeTable Table() {
    return MountVolumeTable(
        [this]() -> std::optional<std::string> {
          if (!readable) return std::nullopt;
          return MountInfo(mounts);
        },
        [this](const std::string& source, unsigned, unsigned) {
          auto it = devices.find(source);
          return it == devices.end() ? DeviceFacts{} : it->second;
        });
  }
  void Unmount(const std::string& target) {
    std::erase_if(mounts, [&](const Mount& m) { return m.target == target; });
  }
};

std::map<char, Volume> ByLetter(const std::vector<Volume>& vs) {
  std::map<char, Volume> out;
  for (const Volume& v : vs) {
    EXPECT_EQ(out.count(v.letter), 0u) << "letter given twice: " << v.letter;
    out[v.letter] = v;
  }
  return out;
}

std::map<char, std::string> Points(const std::vector<Volume>& vs) {
  std::map<char, std::string> out;
  for (const Volume& v : vs) out[v.letter] = v.ready ? v.mountPoint : "(not ready)";
  return out;
}

TEST(MountVolumeTable, LettersOnlyWhatAUserSeesAsADisk) {
  FakeMounts fake;
  fake.mounts = {
      {"/proc", "proc", "proc", "0:21"},
      {"/sys", "sysfs", "sysfs", "0:22"},
      {"/sys/fs/cgroup/cpu", "cgroup", "cgroup", "0:30"},
      {"/dev", "devtmpfs", "devtmpfs", "0:6"},
      {"/dev/pts", "devpts", "devpts", "0:25"},
      {"/run", "tmpfs", "tmpfs", "0:26"},
      {"/run/user/1000", "tmpfs", "tmpfs", "0:27"},
      {"/tmp", "tmpfs", "tmpfs", "0:28"},
      {"/boot/efi", "vfat", "/dev/sda1", "8:1"},
      {"/snap/core/17", "squashfs", "/dev/loop0", "7:0", "ro"},
      {"/etc/hosts", "ext4", "/dev/sda2", "8:2"},  // a file bind-mounted by a container
      {"/mnt/proc", "proc", "proc", "0:40"},
      {"/home", "ext4", "/dev/sda3", "8:3"},
      {"/media/u/STICK", "vfat", "/dev/sdb1", "8:17"},
      {"/media/floppy", "vfat", "/dev/fd0", "2:0"},
      {"/mnt/ram", "tmpfs", "tmpfs", "0:50"},
      {"/net/x", "nfs4", "server:/x", "0:51"},
      {"/run/media/u/CD\\040ONE", "iso9660", "/dev/sr0", "11:0", "ro,nosuid"},
      {"/srv/usb", "ext4", "/dev/sdc1", "8:33"},
  };
  fake.devices["/dev/sdb1"] = {"STICK", true};
  fake.devices["/dev/sdc1"] = {"", true};
  MountVolumeTable table = fake.Table();
  const auto v = ByLetter(table.Snapshot());

  struct Expected {
    char letter;
    std::string mountPoint;
    DriveKind kind;
    std::string label;
    bool readOnly;
  };
  // New volumes are placed in the order of their mount points; the floppy takes A:.
  const std::vector<Expected> expected = {
      {'A', "/media/floppy", DriveKind::Floppy, "", false},
      {'C', "/", DriveKind::Fixed, "", false},
      {'D', "/home", DriveKind::Fixed, "", false},
      {'E', "/media/u/STICK", DriveKind::Removable, "STICK", false},
      {'F', "/mnt/ram", DriveKind::RamDisk, "", false},
      {'G', "/net/x", DriveKind::Remote, "", false},
      {'H', "/run/media/u/CD ONE", DriveKind::CdRom, "", true},
      {'I', "/srv/usb", DriveKind::Removable, "", false},
  };
  ASSERT_EQ(v.size(), expected.size()) << ::testing::PrintToString(Points(table.Snapshot()));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.letter);
    ASSERT_EQ(v.count(e.letter), 1u);
    const Volume& got = v.at(e.letter);
    EXPECT_EQ(got.mountPoint, e.mountPoint);
    EXPECT_EQ(got.kind, e.kind);
    EXPECT_EQ(got.label, e.label);
    EXPECT_EQ(got.readOnly, e.readOnly);
    EXPECT_TRUE(got.ready);
  }
}

TEST(MountVolumeTable, ReadOnlyRootAndHiddenMounts) {
  FakeMounts fake;
  fake.mounts = {
      {"/", "ext4", "/dev/sda2", "8:2", "ro,relatime"},
      {"/media/a", "vfat", "/dev/sdb1", "8:17"},
      {"/media/a", "tmpfs", "tmpfs", "0:60"},  // mounted over it: only this one is seen
  };
  MountVolumeTable table = fake.Table();
  const auto v = ByLetter(table.Snapshot());
  ASSERT_EQ(v.size(), 2u);
  EXPECT_TRUE(v.at('C').readOnly);
  EXPECT_EQ(v.at('C').mountPoint, "/");
  EXPECT_EQ(v.at('D').kind, DriveKind::RamDisk);
}

TEST(MountVolumeTable, LettersStayWhileVolumesComeAndGo) {
  FakeMounts fake;
  fake.mounts = {{"/media/u/B", "vfat", "/dev/sdc1", "8:33"}, {"/media/u/A", "vfat", "/dev/sdb1", "8:17"}};
  MountVolumeTable table = fake.Table();
  using P = std::map<char, std::string>;
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "/media/u/A"}, {'E', "/media/u/B"}}));

  // A volume that sorts first arrives later: it takes the next free letter.
  fake.mounts.push_back({"/media/u/0", "vfat", "/dev/sdd1", "8:49"});
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "/media/u/A"}, {'E', "/media/u/B"}, {'F', "/media/u/0"}}));

  // D: goes away: its letter stays listed, not ready, with no mount point.
  fake.Unmount("/media/u/A");
  const auto gone = ByLetter(table.Snapshot());
  ASSERT_EQ(gone.count('D'), 1u);
  EXPECT_FALSE(gone.at('D').ready);
  EXPECT_TRUE(gone.at('D').mountPoint.empty());
  EXPECT_EQ(gone.at('D').kind, DriveKind::Removable);
  EXPECT_EQ(gone.at('E').mountPoint, "/media/u/B");

  // The next disk, with another label and so another mount point, takes D:.
  fake.mounts.push_back({"/media/u/DISK2", "vfat", "/dev/sdb1", "8:17"});
  EXPECT_EQ(Points(table.Snapshot()),
            (P{{'C', "/"}, {'D', "/media/u/DISK2"}, {'E', "/media/u/B"}, {'F', "/media/u/0"}}));

  // Swapped between two readings: the new disk still gets the old letter.
  fake.Unmount("/media/u/DISK2");
  fake.mounts.push_back({"/media/u/DISK3", "vfat", "/dev/sdb1", "8:17"});
  EXPECT_EQ(Points(table.Snapshot())['D'], "/media/u/DISK3");

  // Another medium at the same mount point keeps the letter too.
  fake.Unmount("/media/u/B");
  fake.mounts.push_back({"/media/u/B", "vfat", "/dev/sde1", "8:65"});
  EXPECT_EQ(Points(table.Snapshot())['E'], "/media/u/B");
}

// While the table is held (a job's step) its first reading serves every
// snapshot; holds nest, and the next snapshot after the last is read afresh.
TEST(MountVolumeTable, AHeldTableIsReadOnceUntilTheHoldEnds) {
  FakeMounts fake;
  fake.mounts = {{"/media/u/A", "vfat", "/dev/sdb1", "8:17"}};
  int reads = 0;
  MountVolumeTable table(
      [&]() -> std::optional<std::string> {
        ++reads;
        return MountInfo(fake.mounts);
      },
      {});
  using P = std::map<char, std::string>;
  const P one = {{'C', "/"}, {'D', "/media/u/A"}};
  const P two = {{'C', "/"}, {'D', "/media/u/A"}, {'E', "/media/u/B"}};
  EXPECT_EQ(Points(table.Snapshot()), one);
  table.Hold(true);
  fake.mounts.push_back({"/media/u/B", "vfat", "/dev/sdc1", "8:33"});
  EXPECT_EQ(Points(table.Snapshot()), two) << "the first snapshot of a hold reads the table";
  fake.Unmount("/media/u/B");
  table.Hold(true);
  EXPECT_EQ(Points(table.Snapshot()), two);
  table.Hold(false);
  EXPECT_EQ(Points(table.Snapshot()), two);
  EXPECT_EQ(reads, 2);
  table.Hold(false);
  EXPECT_EQ(Points(table.Snapshot())['E'], "(not ready)");
  EXPECT_EQ(reads, 3);
}

TEST(MountVolumeTable, ADiskSwappedInItsDriveKeepsTheLetterWhileALowerOneIsVacant) {
  FakeMounts fake;
  fake.mounts = {{"/media/u/STICK", "vfat", "/dev/sdb1", "8:17"}, {"/mnt/floppy", "vfat", "/dev/sdc", "8:32"}};
  MountVolumeTable table = fake.Table();
  using P = std::map<char, std::string>;
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "/media/u/STICK"}, {'E', "/mnt/floppy"}}));

  // The stick goes away for good; D: is vacant.
  fake.Unmount("/media/u/STICK");
  EXPECT_EQ(Points(table.Snapshot())['D'], "(not ready)");

  // The floppy drive takes its next disk at the same mount point, from another
  // device: it stays E:, where the job asks for it.
  fake.Unmount("/mnt/floppy");
  fake.mounts.push_back({"/mnt/floppy", "ext2", "/dev/loop1", "7:1"});
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "(not ready)"}, {'E', "/mnt/floppy"}}));

  // A disk of another label in the same device mounts elsewhere: still E:.
  fake.Unmount("/mnt/floppy");
  fake.mounts.push_back({"/media/u/DISK2", "ext2", "/dev/loop1", "7:1"});
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "(not ready)"}, {'E', "/media/u/DISK2"}}));

  // A volume of neither kind takes the lowest free letter.
  fake.mounts.push_back({"/media/u/OTHER", "vfat", "/dev/sde1", "8:65"});
  EXPECT_EQ(Points(table.Snapshot())['D'], "/media/u/OTHER");
}

// A new stick is a new device with a mount point of its own; while a job
// waits for the next disk of its drive, such a disk still takes the letter.
TEST(MountVolumeTable, WhileAJobWaitsForItsDriveTheNextRemovableDiskTakesTheLetter) {
  FakeMounts fake;
  fake.mounts = {{"/media/u/OLD1", "vfat", "/dev/sdb1", "8:17"},
                 {"/media/u/OLD2", "vfat", "/dev/sdc1", "8:33"},
                 {"/media/u/X", "vfat", "/dev/sde1", "8:65"},
                 {"/media/u/Z1", "ext4", "/dev/sdd1", "8:49"}};
  MountVolumeTable table = fake.Table();
  using P = std::map<char, std::string>;
  EXPECT_EQ(Points(table.Snapshot()),
            (P{{'C', "/"}, {'D', "/media/u/OLD1"}, {'E', "/media/u/OLD2"}, {'F', "/media/u/X"}, {'G', "/media/u/Z1"}}));
  // Two lower letters fall vacant; the job goes disk by disk in g:.
  fake.Unmount("/media/u/OLD1");
  fake.Unmount("/media/u/OLD2");
  table.Snapshot();
  table.AwaitDisk('g');

  // The job's disk goes out; a fixed disk that arrives is no disk of its drive.
  fake.Unmount("/media/u/Z1");
  fake.mounts.push_back({"/srv/data", "ext4", "/dev/vdb1", "252:17"});
  EXPECT_EQ(Points(table.Snapshot()),
            (P{{'C', "/"}, {'D', "/srv/data"}, {'E', "(not ready)"}, {'F', "/media/u/X"}, {'G', "(not ready)"}}));

  // The next stick, another device mounted elsewhere, takes g: while a lower
  // letter is free, also when it came and the last one went between two
  // readings, and when it got the device or the mount point that the disk
  // of another vacant letter last had.
  fake.mounts.push_back({"/media/u/Z2", "ext4", "/dev/sdf1", "8:81"});
  EXPECT_EQ(Points(table.Snapshot())['G'], "/media/u/Z2");
  fake.Unmount("/media/u/Z2");
  fake.mounts.push_back({"/media/u/Z3", "ext4", "/dev/sdb1", "8:17"});
  EXPECT_EQ(Points(table.Snapshot())['G'], "/media/u/Z3");
  fake.Unmount("/media/u/Z3");
  table.Snapshot();
  fake.mounts.push_back({"/media/u/OLD2", "ext4", "/dev/sdg1", "8:97"});
  EXPECT_EQ(Points(table.Snapshot())['G'], "/media/u/OLD2");
  fake.Unmount("/media/u/OLD2");
  fake.mounts.push_back({"/media/u/Z3", "ext4", "/dev/sdg1", "8:97"});
  EXPECT_EQ(Points(table.Snapshot())['G'], "/media/u/Z3");

  // While g: holds its disk, another stick gets a letter of its own.
  fake.mounts.push_back({"/media/u/MORE", "vfat", "/dev/sdh1", "8:113"});
  EXPECT_EQ(Points(table.Snapshot())['E'], "/media/u/MORE");

  // Once no job waits, a new stick takes the lowest free letter again.
  table.AwaitDisk(0);
  fake.Unmount("/media/u/Z3");
  fake.Unmount("/media/u/MORE");
  table.Snapshot();
  fake.mounts.push_back({"/media/u/LATER", "vfat", "/dev/sdi1", "8:129"});
  const auto p = Points(table.Snapshot());
  EXPECT_EQ(p.at('E'), "/media/u/LATER");
  EXPECT_EQ(p.at('G'), "(not ready)");
}

// Every volume has a name in the drive lists: its label, or where it has none
// the folder of its mount point. Two programs started on one mount table give
// the same letters, whatever order the table lists the mounts in.
TEST(MountVolumeTable, EveryVolumeIsNamedAndLetteredInTheOrderOfMountPoints) {
  FakeMounts fake;
  fake.mounts = {
      {"/media/u/NONAME", "vfat", "/dev/sdc1", "8:33"},
      {"/media/u/LABELLED", "vfat", "/dev/sdb1", "8:17"},
      {"/mnt/small", "tmpfs", "tmpfs", "0:50"},
      {"/mnt/floppy", "ext2", "/dev/loop1", "7:1"},
  };
  fake.devices["/dev/sdb1"] = {"MY STICK", true};
  MountVolumeTable first = fake.Table();
  NativePlatform platform(first);
  std::map<char, std::string> names;
  for (const DriveInfo& d : platform.Drives()) names[d.letter] = DriveCaption(d.letter, d.name);
  EXPECT_EQ(names, (std::map<char, std::string>{{'C', "C: [/]"},
                                                {'D', "D: [MY STICK]"},
                                                {'E', "E: [NONAME]"},
                                                {'F', "F: [floppy]"},
                                                {'G', "G: [small]"}}));

  std::reverse(fake.mounts.begin(), fake.mounts.end());
  fake.devices["/dev/vda"] = {"SYSTEM", false};
  MountVolumeTable second = fake.Table();
  EXPECT_EQ(Points(second.Snapshot()), Points(first.Snapshot()));
  NativePlatform other(second);
  EXPECT_EQ(other.Drives().front().name, "SYSTEM");

  // A pulled disk leaves its letter without a name.
  fake.Unmount("/mnt/floppy");
  const std::vector<DriveInfo> after = other.Drives();
  const auto f = std::find_if(after.begin(), after.end(), [](const DriveInfo& d) { return d.letter == 'F'; });
  ASSERT_NE(f, after.end());
  EXPECT_EQ(DriveCaption(f->letter, f->name), "F:");
}

TEST(MountVolumeTable, UnreadableTableKeepsTheLastLetters) {
  FakeMounts fake;
  fake.mounts = {{"/media/u/A", "vfat", "/dev/sdb1", "8:17"}};
  MountVolumeTable table = fake.Table();
  const auto before = Points(table.Snapshot());
  fake.readable = false;
  EXPECT_EQ(Points(table.Snapshot()), before);
  fake.readable = true;
  fake.mounts.push_back({"/media/u/B", "vfat", "/dev/sdc1", "8:33"});
  EXPECT_EQ(Points(table.Snapshot())['E'], "/media/u/B");
}

// A letter whose volume went away must never lead into the empty mount-point
// directory it leaves behind.
TEST(MountVolumeTable, LetterOfAVolumeThatWentAwayIsNotReadyAndWritesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("zarp-mnt-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  FakeMounts fake;
  fake.mounts = {{dir.string(), "ext4", "/dev/sdz1", "8:200"}};
  MountVolumeTable table = fake.Table();
  NativePlatform platform(table);
  ScopedPlatform scope(platform);
  EXPECT_EQ(platform.ToNative("D:\\X"), (dir / "X").string());
  EXPECT_GT(DriveFreeBytes(4), 0);

  fake.mounts.clear();
  auto expectNotReady = [](auto&& call) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
      EXPECT_EQ(e.Code(), code::NotReady);
    }
  };
  expectNotReady([&] { platform.Open("D:\\PIECE.1", OpenMode::Create); });
  expectNotReady([&] { platform.Open("D:\\PIECE.1", OpenMode::Write); });
  expectNotReady([&] { platform.CreateDirectory("D:\\SUB"); });
  expectNotReady([&] { platform.ToNative("D:"); });
  EXPECT_FALSE(platform.DirectoryExists("D:\\"));
  EXPECT_EQ(DriveFreeBytes(4), -1);
  EXPECT_EQ(BytesPerCluster("D:"), 0);
  EXPECT_TRUE(fs::is_empty(dir));
  const auto drives = platform.Drives();
  const auto d = std::find_if(drives.begin(), drives.end(), [](const DriveInfo& i) { return i.letter == 'D'; });
  ASSERT_NE(d, drives.end());
  EXPECT_FALSE(d->ready);
  EXPECT_TRUE(d->nativeRoot.empty());
  fs::remove_all(dir);
}

// Disks whose mount points are real directories, so that the table can look
// at the pieces on them; each is a removable device of its own.
class DisksOnAJob : public ::testing::Test {
 protected:
  DisksOnAJob() : base(fs::temp_directory_path() / ("zarp-letters-" + std::to_string(::getpid()))) {
    fs::remove_all(base);
    fs::create_directories(base);
  }
  ~DisksOnAJob() override { fs::remove_all(base); }

  // A disk at `folder` (created, with the files named) from device `dev`.
  Mount Disk(const std::string& folder, const std::string& dev, const std::vector<std::string>& files = {},
             std::uintmax_t bytes = 10) {
    const fs::path at = base / folder;
    fs::create_directories(at / "SET");
    for (const std::string& f : files) {
      std::ofstream(at / "SET" / f).close();
      fs::resize_file(at / "SET" / f, bytes);
    }
    const std::string source = "/dev/disk-" + dev;
    fake.devices[source] = {"", true};
    return {at.string(), "vfat", source, dev};
  }
  std::string At(const std::string& folder) const { return (base / folder).string(); }

  // A paste of REPORT waiting for piece `n` in SET of `letter`.
  NextDiskSource Paste(unsigned n) {
    return [n] {
      NextDisk d;
      d.directory = {"SET"};
      d.holding = PieceOnDisk{"REPORT." + std::to_string(n)};
      return d;
    };
  }
  // A cut of 10-byte pieces waiting for disk `n`.
  NextDiskSource Cut(unsigned n) {
    return [n] {
      NextDisk d;
      d.directory = {"SET"};
      for (unsigned k = 1; k < n; ++k) d.alreadyWritten.push_back({"REPORT." + std::to_string(k), 10, 10});
      return d;
    };
  }

  fs::path base;
  FakeMounts fake;
};

// A paste waits for disk 2 in the drive of disk 1; an unrelated stick comes
// before disk 2, at one reading with it, listed first, sorting first, at
// disk 1's old mount point: disk 2 always ends up with the letter.
TEST_F(DisksOnAJob, APasteLetterGoesToTheDiskWithTheNextPieceInEveryOrderOfArrivals) {
  struct Case {
    const char* label;
    bool readBetween;      // the table is read between the two arrivals
    bool stickListedFirst; // the stick's line comes first in the table
    const char* stickFolder;
    const char* disk2Folder;
  };
  const Case cases[] = {
      {"stick read first",                       true,  true,  "AAA-STICK", "DISK2"},
      {"both at one reading, stick listed first",  false, true,  "ZZZ-STICK", "DISK2"},
      {"both at one reading, stick sorts first",   false, false, "AAA-STICK", "DISK2"},
      {"disk 2 at disk 1's old mount point",       true,  true,  "AAA-STICK", "DISK1"},
      {"at one reading, at disk 1's mount point",  false, true,  "AAA-STICK", "DISK1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake.mounts = {Disk("DISK1", "8:17", {"REPORT.1"})};
    MountVolumeTable table = fake.Table();
    ASSERT_EQ(Points(table.Snapshot())['D'], At("DISK1"));
    table.AwaitDisk('D');
    table.AwaitDisk(Paste(2));
    // Disk 1 goes out; the letter is vacant.
    fake.mounts.clear();
    EXPECT_EQ(Points(table.Snapshot())['D'], "(not ready)");
    fs::remove_all(base / "DISK1");

    const Mount stick = Disk(c.stickFolder, "8:33");
    const Mount disk2 = Disk(c.disk2Folder, "8:49", {"REPORT.2"});
    fake.mounts = {stick};
    if (c.readBetween) {
      EXPECT_EQ(Points(table.Snapshot())['D'], At(c.stickFolder)) << "the first removable disk takes the letter";
    }
    if (c.stickListedFirst) {
      fake.mounts.push_back(disk2);
    } else {
      fake.mounts.insert(fake.mounts.begin(), disk2);
    }
    auto p = Points(table.Snapshot());
    EXPECT_EQ(p['D'], At(c.disk2Folder));
    EXPECT_EQ(p['E'], At(c.stickFolder)) << "the stick gave the letter back and takes another";

    // Taking the stick out changes nothing for disk 2.
    fake.Unmount(At(c.stickFolder));
    EXPECT_EQ(Points(table.Snapshot())['D'], At(c.disk2Folder));
    table.AwaitDisk(0);
    fs::remove_all(base);
    fs::create_directories(base);
  }
}

// The letter stays with a disk that holds the piece; a piece in another
// directory, a link or a folder under the name is no piece; a fixed disk is
// never taken from.
TEST_F(DisksOnAJob, OnlyAPlainFileInTheJobsDirectoryMakesADiskTheNextOne) {
  fake.mounts = {Disk("DISK1", "8:17", {"REPORT.1"})};
  MountVolumeTable table = fake.Table();
  table.Snapshot();
  table.AwaitDisk('D');
  table.AwaitDisk(Paste(2));
  fake.mounts.clear();
  table.Snapshot();

  Mount stick = Disk("STICK", "8:33");
  fs::create_directories(base / "STICK" / "OTHER");
  std::ofstream(base / "STICK" / "OTHER" / "REPORT.2").close();  // not in the job's directory
  Mount linked = Disk("LINKED", "8:65");
  fs::create_symlink(base / "STICK" / "OTHER" / "REPORT.2", base / "LINKED" / "SET" / "REPORT.2");
  Mount folder = Disk("FOLDER", "8:81");
  fs::create_directories(base / "FOLDER" / "SET" / "REPORT.2");
  fake.mounts = {stick, linked, folder};
  auto p = Points(table.Snapshot());
  EXPECT_EQ(p['D'], At("STICK")) << "the first to arrive, as before";

  // Two disks with the piece: the first listed takes the letter, and keeps
  // it when the second comes.
  Mount disk2 = Disk("DISK2", "8:49", {"REPORT.2"});
  Mount copy = Disk("COPY", "8:97", {"REPORT.2"});
  fake.mounts.push_back(disk2);
  EXPECT_EQ(Points(table.Snapshot())['D'], At("DISK2"));
  fake.mounts.push_back(copy);
  p = Points(table.Snapshot());
  EXPECT_EQ(p['D'], At("DISK2"));
  EXPECT_EQ(std::count_if(p.begin(), p.end(), [&](const auto& e) { return e.second == At("STICK"); }), 1)
      << "the stick keeps a letter of its own";
}

// A cut waits for disk 2: the first blank disk to arrive takes the letter,
// never disk 1 coming back, wherever it is mounted and in whatever order.
TEST_F(DisksOnAJob, ACutNeverTakesADiskFromEarlierInTheJobAsTheNextBlankOne) {
  struct Case {
    const char* label;
    const char* disk1Again;  // where disk 1 is mounted again
    bool disk1ListedFirst;
  };
  const Case cases[] = {
      {"at its old mount point, listed first", "DISK1", true},
      {"at its old mount point, listed last",  "DISK1", false},
      {"elsewhere, sorting first",             "AAA",   true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake.mounts = {Disk("DISK1", "8:17")};
    MountVolumeTable table = fake.Table();
    ASSERT_EQ(Points(table.Snapshot())['D'], At("DISK1"));
    table.AwaitDisk('D');
    table.AwaitDisk(Cut(2));
    std::ofstream(base / "DISK1" / "SET" / "REPORT.1").close();
    fs::resize_file(base / "DISK1" / "SET" / "REPORT.1", 10);
    fake.mounts.clear();
    table.Snapshot();
    if (std::string(c.disk1Again) != "DISK1") fs::rename(base / "DISK1", base / c.disk1Again);

    const Mount disk1 = {At(c.disk1Again), "vfat", "/dev/disk-8:17", "8:17"};
    EXPECT_EQ(Points(table.Snapshot())['D'], "(not ready)");
    fake.mounts = {disk1};
    EXPECT_NE(Points(table.Snapshot())['D'], At(c.disk1Again)) << "disk 1 alone";
    fake.mounts.clear();
    table.Snapshot();

    const Mount blank = Disk("BLANK", "8:33");
    // A piece of the same name but another size is no piece of this set.
    const Mount old = Disk("OLD", "8:49", {"REPORT.1"}, 99);
    fake.mounts = c.disk1ListedFirst ? std::vector<Mount>{disk1, blank, old} : std::vector<Mount>{old, blank, disk1};
    const auto p = Points(table.Snapshot());
    EXPECT_EQ(p.at('D'), c.disk1ListedFirst ? At("BLANK") : At("OLD")) << "the first blank disk listed";
    table.AwaitDisk(0);
    fs::remove_all(base);
    fs::create_directories(base);
  }
}

// A mount over a directory above a lettered one hides it: that volume loses
// its letter and is never shown ready. A volume mounted twice gets one letter,
// at the first of its mount points in the table; a folder of it mounted
// elsewhere is a place of its own.
TEST(MountVolumeTable, HiddenMountsGetNoLetterAndAVolumeMountedTwiceGetsOne) {
  FakeMounts fake;
  fake.mounts = {{"/media/u/STICK", "vfat", "/dev/sdb1", "8:17"}, {"/media/u/OTHER", "vfat", "/dev/sdc1", "8:33"}};
  MountVolumeTable table = fake.Table();
  using P = std::map<char, std::string>;
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "/media/u/OTHER"}, {'E', "/media/u/STICK"}}));
  // Something is mounted over /media/u: both sticks are out of reach.
  fake.mounts.push_back({"/media/u", "tmpfs", "tmpfs", "0:70"});
  // The mount over them takes the lowest letter they freed.
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "/media/u"}, {'E', "(not ready)"}}));
  fake.Unmount("/media/u");
  EXPECT_EQ(Points(table.Snapshot()), (P{{'C', "/"}, {'D', "/media/u/OTHER"}, {'E', "/media/u/STICK"}}));

  // A bind mount and the same device mounted again: one letter, the first
  // point in the table's order, even where the second sorts first.
  FakeMounts twice;
  twice.mounts = {{"/media/u/ZZZ", "vfat", "/dev/sdb1", "8:17"},
                  {"/media/u/AAA", "vfat", "/dev/sdb1", "8:17"},
                  {"/mnt/bound", "vfat", "/dev/sdb1", "8:17"},
                  {"/media/u/LATER", "ext4", "/dev/sdc1", "8:33"}};
  MountVolumeTable other = twice.Table();
  EXPECT_EQ(Points(other.Snapshot()), (P{{'C', "/"}, {'D', "/media/u/LATER"}, {'E', "/media/u/ZZZ"}}));
  NativePlatform platform(other);
  EXPECT_EQ(platform.FromNative("/media/u/ZZZ/X"), "E:\\X");
}

// Labels come from the disk itself, also where udev made no link to it.
TEST(MountVolumeTable, TheLabelIsReadFromTheDisk) {
  std::string mkfs;
  for (const char* p : {"/usr/sbin/mkfs.ext2", "/sbin/mkfs.ext2"}) {
    if (::access(p, X_OK) == 0) mkfs = p;
  }
  if (mkfs.empty()) GTEST_SKIP() << "mkfs.ext2 (e2fsprogs) is not installed";
  const fs::path image = fs::temp_directory_path() / ("zarp-label-" + std::to_string(::getpid()) + ".img");
  {
    std::ofstream(image).close();
    fs::resize_file(image, 1024 * 1024);
  }
  const std::string command = mkfs + " -q -F -L 'MY DISK' " + image.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(LabelOnDisk(image.string()), "MY DISK");
  const std::string unlabelled = mkfs + " -q -F " + image.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(unlabelled.c_str()), 0);
  EXPECT_EQ(LabelOnDisk(image.string()), "");
  fs::remove(image);
  EXPECT_EQ(LabelOnDisk(image.string()), "") << "nothing there";
}

TEST(MountVolumeTable, ThisMachine) {
  MountVolumeTable table;
  const auto v = ByLetter(table.Snapshot());
  ASSERT_EQ(v.count('C'), 1u);
  EXPECT_EQ(v.at('C').mountPoint, "/");
  EXPECT_TRUE(v.at('C').ready);
  for (const auto& [letter, vol] : v) {
    for (const char* system : {"/proc", "/sys", "/dev", "/run"}) {
      EXPECT_NE(vol.mountPoint.rfind(system, 0), 0u) << letter << ": " << vol.mountPoint;
    }
  }
}

}  // namespace
}  // namespace zarp::platform
