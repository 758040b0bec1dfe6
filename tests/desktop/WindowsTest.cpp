// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The windows (offscreen) on a desktop's disk stack: a three-disk set cut and
// pasted through the main window and the progress dialog, the disks plugged
// in and pulled as the prompts ask and nothing mounted or unmounted by hand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QtTest>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/DrivePath.h"
#include "platform/Platform.h"
#include "tests/desktop/DesktopStack.h"
#include "tests/integration/DiskRobot.h"
#include "tests/integration/NativeFiles.h"
#include "tests/support/Volumes.h"
#include "tests/ui/MainFixture.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace zarp::dtest {
namespace {

using itest::ChooseDrive;
using itest::ChoosePaste;
using itest::DiskRobot;
using test::OpenFolder;
using test::SelectFile;

// The letter the windows give the volume mounted at `native`; 0 for none.
char LetterOf(const std::string& native) {
  const std::optional<std::string> p = platform::CurrentPlatform().FromNative(native);
  return p ? platform::DriveLetter(*p) : 0;
}

class DesktopWindows : public DesktopJob {
 protected:
  void TearDown() override { windows_.reset(); }

  // Once the first disk is there.
  void MakeWindows() {
    windows_ = std::make_unique<itest::TheWindows>();
    ASSERT_TRUE(windows_->active);
  }

  // At the prompt for the next disk; the dialog, waiting in its event loop,
  // mounts the next one.
  static void ChangeDisk(Disk& out, Disk& in) { dtest::ChangeDisk(out, in, [] { QTest::qWait(20); }); }

  ui::MainWindow& w() { return *windows_->window; }

  // What the robot saw of a job: whether it got to "&Close", the prompt
  // before each click on Ready, and the message boxes.
  struct Seen {
    bool closed = false;
    QStringList prompts, boxes;
  };

  // Cuts REPORT.TXT on the work volume (from the root of its drive when
  // `openRoot`: the drive remembers the folder an earlier test left it in)
  // into drive x in "1,44 MB" pieces through the windows, onto disk 1, then
  // disk 2 and disk 3 changed at the prompts.
  void CutOntoTheDisks(char workLetter, char x, Disk& disk1, Disk& disk2, Disk& disk3, bool openRoot, Seen& seen) {
    QTest::mouseClick(w().CutButton, Qt::LeftButton);
    ASSERT_TRUE(ChooseDrive(w().SourceDriveBox, workLetter));
    if (openRoot) {
      const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(workLetter)));
      ASSERT_TRUE(OpenFolder(w().SourceDirectoryList, QString::fromStdString(platform::DriveRoot(lower))));
    }
    ASSERT_TRUE(SelectFile(w().SourceFileList, "REPORT.TXT"));
    QTest::mouseClick(w().Size1440Button, Qt::LeftButton);
    ASSERT_TRUE(ChooseDrive(w().TargetDriveBox, x));
    DiskRobot robot({
        nullptr,                              // "&Proceed"
        nullptr,                              // piece 1
        [&] { ChangeDisk(disk1, disk2); },    // piece 2
        [&] { ChangeDisk(disk2, disk3); },    // piece 3
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    seen = {robot.closed, robot.prompts, robot.boxes};
  }

  std::unique_ptr<itest::TheWindows> windows_;
};

TEST_F(DesktopWindows, AThreeDiskSetIsCutAndPastedWithTheDisksChangedAsThePromptsAsk) {
  Disk disk1("DISK1", kDiskBytes), disk2("DISK2", kDiskBytes), disk3("DISK3", kDiskBytes);
  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  MakeWindows();
  if (HasFatalFailure()) return;
  const char x = LetterOf(disk1.MountPoint());
  const char workLetter = LetterOf(work->Path());
  ASSERT_NE(x, 0);
  ASSERT_NE(workLetter, 0);
  const QString X(QChar::fromLatin1(x));

  {
    Seen robot;
    CutOntoTheDisks(workLetter, x, disk1, disk2, disk3, false, robot);
    if (HasFatalFailure()) return;
    EXPECT_TRUE(robot.closed);
    EXPECT_EQ(robot.prompts, QStringList({"3 disks will be needed.", "Please insert a disk in drive " + X + ": .",
                                          "Please insert the 2. disk in drive " + X + ": .",
                                          "Please insert the 3. disk in drive " + X + ": ."}));
    EXPECT_TRUE(robot.boxes.isEmpty()) << robot.boxes.join(" | ").toStdString();
  }
  // The last disk stays in; nothing of the windows holds it.
  ASSERT_NE(disk3.MountPoint(), "");
  EXPECT_EQ(FilesIn(disk3.MountPoint()), std::vector<std::string>{"REPORT.3"});
  disk3.Unmount();
  disk3.Pull();

  // The paste, from the first disk into OUT on the work volume; the disk is
  // chosen last, so the source lists are on it when the dialog opens.
  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  const char y = LetterOf(disk1.MountPoint());
  ASSERT_NE(y, 0);
  const QString Y(QChar::fromLatin1(y));
  ASSERT_TRUE(ChoosePaste(w(), workLetter, "OUT", y, "REPORT.1"));
  {
    DiskRobot robot({
        nullptr,                              // "&Proceed" reads piece 1
        [&] { ChangeDisk(disk1, disk2); },    // piece 2
        [&] { ChangeDisk(disk2, disk3); },    // piece 3
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    EXPECT_TRUE(robot.closed);
    EXPECT_EQ(robot.prompts, QStringList({"The file was cut in 3 single files.",
                                          "Please insert disk 2 in drive " + Y + ": .",
                                          "Please insert disk 3 in drive " + Y + ": ."}));
    EXPECT_TRUE(robot.boxes.isEmpty()) << robot.boxes.join(" | ").toStdString();
  }
  EXPECT_TRUE(itest::ReadNative(work->Path() + "/OUT/REPORT.TXT") == source) << "the joined file differs";
  // The file list has read the last disk again; the user takes it out.
  ASSERT_NE(disk3.MountPoint(), "");
  disk3.Unmount();
  disk3.Pull();
}

// A paste through the windows waits for disk 2; the desktop mounts an
// unrelated stick, which takes the vacant letter, and then disk 2 comes and
// the waiting dialog mounts it: disk 2 takes the letter back, the drive box
// shows it, and Ready goes on with it.
TEST_F(DesktopWindows, APasteFindsDisk2AfterTheDesktopMountedAStick) {
  Disk disk1("DISK1", kDiskBytes), disk2("DISK2", kDiskBytes), disk3("DISK3", kDiskBytes);
  Disk stick("STICK", kDiskBytes);
  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  MakeWindows();
  if (HasFatalFailure()) return;
  const char x = LetterOf(disk1.MountPoint());
  const char workLetter = LetterOf(work->Path());
  ASSERT_NE(x, 0);
  {
    Seen robot;
    CutOntoTheDisks(workLetter, x, disk1, disk2, disk3, true, robot);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(robot.closed);
  }
  disk3.Unmount();
  disk3.Pull();

  disk1.PlugIn();
  disk1.MountAsDesktop();
  if (HasFatalFailure()) return;
  const char y = LetterOf(disk1.MountPoint());
  ASSERT_NE(y, 0);
  const QString Y(QChar::fromLatin1(y));
  ASSERT_TRUE(ChoosePaste(w(), workLetter, "OUT", y, "REPORT.1"));
  QStringList shown;
  auto box = [&] {
    ui::DriveComboBox* b = w().SourceDriveBox;
    return b->itemText(b->findData(QVariant(int(std::tolower(static_cast<unsigned char>(y))))));
  };
  {
    DiskRobot robot({
        nullptr,  // "&Proceed" reads piece 1
        [&] {
          EXPECT_EQ(disk1.MountPoint(), "") << "disk 1 was not unmounted before the prompt";
          disk1.Pull();
          stick.PlugIn();
          stick.MountAsDesktop();
          QTest::qWait(700);
          shown << box();
          disk2.PlugIn();
          ASSERT_TRUE(WaitFor([&] { return !disk2.MountPoint().empty(); }, [] { QTest::qWait(20); }));
          QTest::qWait(700);
          shown << box();
        },
        [&] {
          stick.Unmount();
          stick.Pull();
          ChangeDisk(disk2, disk3);
        },
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    EXPECT_TRUE(robot.closed);
    EXPECT_EQ(robot.prompts, QStringList({"The file was cut in 3 single files.",
                                          "Please insert disk 2 in drive " + Y + ": .",
                                          "Please insert disk 3 in drive " + Y + ": ."}));
    EXPECT_TRUE(robot.boxes.isEmpty()) << robot.boxes.join(" | ").toStdString();
  }
  const QString y0 = Y.toLower();
  EXPECT_EQ(shown, QStringList({y0 + ": [STICK]", y0 + ": [DISK2]"}));
  EXPECT_TRUE(itest::ReadNative(work->Path() + "/OUT/REPORT.TXT") == source) << "the joined file differs";
  ASSERT_NE(disk3.MountPoint(), "");
  disk3.Unmount();
  disk3.Pull();
}

}  // namespace
}  // namespace zarp::dtest
