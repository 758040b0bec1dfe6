// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The rules of the drive letters on a scripted list of volumes, as any system
// without letters of its own would give one.
#include "platform/LetterTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zarp::platform {
namespace {

// Volumes by mount point; files by "mountpoint/dir/name".
class ScriptedSource : public VolumeSource {
 public:
  std::optional<std::vector<ListedVolume>> volumes = std::vector<ListedVolume>{};
  std::map<std::string, std::uint64_t> files;
  bool changed = true;
  int lists = 0;

  std::optional<std::vector<ListedVolume>> List(Volume& root) override {
    ++lists;
    root.label = "SYSTEM";
    return volumes;
  }
  std::string RootMountPoint() override { return "/"; }
  bool MayHaveChanged() override { return changed; }
  std::optional<std::uint64_t> PlainFileSize(const std::string& mountPoint, const std::vector<std::string>& directory,
                                             const std::string& name) override {
    std::string path = mountPoint;
    for (const std::string& d : directory) path += "/" + d;
    const auto it = files.find(path + "/" + name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }

  void Mount(const std::string& mountPoint, const std::string& device, DriveKind kind = DriveKind::Removable,
             bool deviceIsDrive = true) {
    ListedVolume l;
    l.volume.mountPoint = mountPoint;
    l.volume.kind = kind;
    l.volume.label = mountPoint.substr(mountPoint.rfind('/') + 1);
    l.device = device;
    l.deviceIsDrive = deviceIsDrive;
    volumes->push_back(l);
  }
  void Unmount(const std::string& mountPoint) {
    std::erase_if(*volumes, [&](const ListedVolume& l) { return l.volume.mountPoint == mountPoint; });
  }
};

class Letters : public ::testing::Test {
 protected:
  Letters() : source(new ScriptedSource), table(std::unique_ptr<VolumeSource>(source)) {}
  // "C:/ D:/media/a -E" for each letter: its mount point, or '-' and the
  // letter when it is not ready.
  std::string Read() {
    std::string out;
    for (const Volume& v : table.Snapshot()) {
      if (!out.empty()) out += ' ';
      out += std::string(1, v.letter) + ':' + (v.ready ? v.mountPoint : "-");
    }
    return out;
  }
  ScriptedSource* source;  // owned by the table
  LetterTable table;
};

TEST_F(Letters, EachVolumeALetterOfItsOwnInTheOrderOfItsMountPoint) {
  EXPECT_EQ(Read(), "C:/");
  EXPECT_EQ(table.Snapshot().front().label, "SYSTEM");
  source->Mount("/media/u/b", "8:17");
  source->Mount("/media/u/a", "8:33");
  source->Mount("/media/fd", "2:0", DriveKind::Floppy);
  EXPECT_EQ(Read(), "A:/media/fd C:/ D:/media/u/a E:/media/u/b");
  // Another table on the same list gives the same letters.
  auto other = std::make_unique<ScriptedSource>();
  other->volumes = source->volumes;
  LetterTable second(std::move(other));
  std::vector<char> letters;
  for (const Volume& v : second.Snapshot()) letters.push_back(v.letter);
  EXPECT_EQ(letters, (std::vector<char>{'A', 'C', 'D', 'E'}));
  // A volume keeps its letter while it stays, whatever arrives below it.
  source->Mount("/media/u/0", "8:49");
  EXPECT_EQ(Read(), "A:/media/fd C:/ D:/media/u/a E:/media/u/b F:/media/u/0");
}

TEST_F(Letters, ADiskSwappedInItsDriveTakesTheLetterAgain) {
  source->Mount("/media/u/a", "8:17");
  source->Mount("/media/u/b", "8:33");
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:/media/u/b");
  source->Unmount("/media/u/b");
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:-");
  source->Unmount("/media/u/a");
  EXPECT_EQ(Read(), "C:/ D:- E:-");
  // At the mount point of E:'s last disk, also with D: vacant below it.
  source->Mount("/media/u/b", "8:65");
  EXPECT_EQ(Read(), "C:/ D:- E:/media/u/b");
  // From D:'s last device, wherever it is mounted now.
  source->Mount("/media/u/elsewhere", "8:17");
  EXPECT_EQ(Read(), "C:/ D:/media/u/elsewhere E:/media/u/b");
  // A number handed out again to unrelated mounts stands for no drive.
  source->Mount("/media/ram1", "0:45", DriveKind::RamDisk, false);
  EXPECT_EQ(Read(), "C:/ D:/media/u/elsewhere E:/media/u/b F:/media/ram1");
  source->Unmount("/media/ram1");
  source->Unmount("/media/u/elsewhere");
  EXPECT_EQ(Read(), "C:/ D:- E:/media/u/b F:-");
  source->Mount("/media/ram2", "0:45", DriveKind::RamDisk, false);
  EXPECT_EQ(Read(), "C:/ D:/media/ram2 E:/media/u/b F:-");
}

TEST_F(Letters, TheAwaitedLetterGoesOnlyToTheDiskTheJobWants) {
  source->Mount("/media/u/a", "8:17");
  EXPECT_EQ(Read(), "C:/ D:/media/u/a");
  table.AwaitDisk('d');
  source->Unmount("/media/u/a");
  EXPECT_EQ(Read(), "C:/ D:-");
  // A fixed disk never takes it; the first removable one does.
  source->Mount("/mnt/fixed", "8:1", DriveKind::Fixed);
  source->Mount("/media/u/z", "8:97");
  EXPECT_EQ(Read(), "C:/ D:/media/u/z E:/mnt/fixed");
  table.AwaitDisk(0);
  source->Unmount("/media/u/z");
  source->Mount("/media/u/y", "8:113");
  EXPECT_EQ(Read(), "C:/ D:/media/u/y E:/mnt/fixed") << "the lowest vacant letter once no job waits";
}

TEST_F(Letters, APastesNextDiskTakesTheLetterFromADiskWithoutItsPiece) {
  table.AwaitDisk('D');
  NextDisk want;
  want.directory = {"SETS"};
  want.holding = PieceOnDisk{"REPORT.2", 100, 200};
  table.AwaitDisk([&] { return want; });
  source->Mount("/media/u/other", "8:17");
  EXPECT_EQ(Read(), "C:/ D:/media/u/other");
  // A piece of the wrong size is not the piece.
  source->files["/media/u/small/SETS/REPORT.2"] = 99;
  source->Mount("/media/u/small", "8:33");
  EXPECT_EQ(Read(), "C:/ D:/media/u/other E:/media/u/small");
  source->files["/media/u/next/SETS/REPORT.2"] = 150;
  source->Mount("/media/u/next", "8:49");
  EXPECT_EQ(Read(), "C:/ D:/media/u/next E:/media/u/small F:/media/u/other");
}

TEST_F(Letters, ACutsDiskFromEarlierInTheJobIsNoBlankDisk) {
  source->Mount("/media/u/first", "8:17");
  EXPECT_EQ(Read(), "C:/ D:/media/u/first");
  table.AwaitDisk('D');
  NextDisk want;
  want.alreadyWritten = {PieceOnDisk{"REPORT.1"}};
  table.AwaitDisk([&] { return want; });
  source->files["/media/u/first/REPORT.1"] = 1457664;
  source->Unmount("/media/u/first");
  EXPECT_EQ(Read(), "C:/ D:-");
  source->Mount("/media/u/again", "8:33");
  source->files["/media/u/again/REPORT.1"] = 1457664;
  EXPECT_EQ(Read(), "C:/ D:- E:/media/u/again");
  source->Mount("/media/u/blank", "8:49");
  EXPECT_EQ(Read(), "C:/ D:/media/u/blank E:/media/u/again");
}

TEST_F(Letters, AListThatCannotBeReadFreesNoLetter) {
  source->volumes.reset();
  EXPECT_EQ(Read(), "C:/") << "the root alone at first";
  source->volumes.emplace();
  source->Mount("/media/u/a", "8:17");
  EXPECT_EQ(Read(), "C:/ D:/media/u/a");
  source->volumes.reset();
  EXPECT_EQ(Read(), "C:/ D:/media/u/a");
}

TEST_F(Letters, TheListIsReadOncePerHoldAndOnlyWhenItMayHaveChanged) {
  source->Mount("/media/u/a", "8:17");
  Read();
  const int before = source->lists;
  table.Hold(true);
  table.Hold(true);
  source->Mount("/media/u/b", "8:33");
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:/media/u/b");
  source->Unmount("/media/u/b");
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:/media/u/b");
  table.Hold(false);
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:/media/u/b") << "the holds nest";
  table.Hold(false);
  EXPECT_EQ(source->lists, before + 1);
  source->changed = false;
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:/media/u/b");
  EXPECT_EQ(source->lists, before + 1);
  source->changed = true;
  EXPECT_EQ(Read(), "C:/ D:/media/u/a E:-");
}

}  // namespace
}  // namespace zarp::platform
