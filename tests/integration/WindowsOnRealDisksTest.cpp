// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// One cut and one paste through the real windows (offscreen) on real disks
// swapped in one drive, as a user clicks through them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTimer>
#include <QtTest>
#include <climits>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "platform/DrivePath.h"
#include "platform/Platform.h"
#include "platform/VolumeTable.h"
#include "platform/linux/MountVolumeTable.h"
#include "tests/support/Companion.h"
#include "tests/integration/DiskRobot.h"
#include "tests/integration/RealDiskFixture.h"
#include "tests/support/Volumes.h"
#include "tests/ui/MainFixture.h"
#include "ui/Application.h"
#include "ui/FileControls.h"
#include "ui/MainWindow.h"
#include "ui/ProgressDialog.h"

namespace zarp::itest {
namespace {

using test::Companion;
using test::OpenFolder;
using test::SelectFile;

class WindowsOnRealDisks : public RealDiskTest {
 protected:
  void MakeWindows() {
    windows_ = std::make_unique<TheWindows>();
    ASSERT_TRUE(windows_->active);
  }

  void TearDown() override {
    windows_.reset();
    RealDiskTest::TearDown();
  }

  ui::MainWindow& w() { return *windows_->window; }

  // Cut mode, REPORT.TXT selected on the work volume, "1,44 MB" pieces.
  void StartCutOfTheSource() {
    QTest::mouseClick(w().CutButton, Qt::LeftButton);
    ASSERT_TRUE(ChooseDrive(w().SourceDriveBox, workLetter));
    ASSERT_TRUE(SelectFile(w().SourceFileList, "REPORT.TXT"));
    QTest::mouseClick(w().Size1440Button, Qt::LeftButton);
  }

  std::unique_ptr<TheWindows> windows_;
};

TEST_F(WindowsOnRealDisks, CutAndPasteThroughTheWindows) {
  MakeDisksAndSource();
  std::filesystem::create_directory(workDir + "/OUT");
  Insert(disks[0]);
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0);
  const QString X(QChar::fromLatin1(x));
  MakeWindows();
  if (HasFatalFailure()) return;

  // The cut: REPORT.TXT from the work volume onto the disks in X:, with the
  // first disk pulled too early once.
  StartCutOfTheSource();
  if (HasFatalFailure()) return;
  QTest::mouseClick(w().WindowsFormatButton, Qt::LeftButton);
  ASSERT_TRUE(ChooseDrive(w().TargetDriveBox, x));
  {
    DiskRobot robot({
        nullptr,                                   // "&Proceed"
        nullptr,                                   // piece 1
        [&] { Pull(); },                           // too early: no disk
        [&] { Insert(disks[1]); },                 // piece 2
        [&] { Swap(disks[2], x); },                // piece 3
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    EXPECT_TRUE(robot.closed);
    EXPECT_EQ(robot.prompts, QStringList({"3 disks will be needed.", "Please insert a disk in drive " + X + ": .",
                                          "Please insert the 2. disk in drive " + X + ": .",
                                          "Please insert the 2. disk in drive " + X + ": .",
                                          "Please insert the 3. disk in drive " + X + ": ."}));
    EXPECT_EQ(robot.boxes, QStringList({"Please insert a disk in drive " + X + ": ."}));
  }
  EXPECT_TRUE(OpenFilesBelow(base->Path()).empty());
  Pull();
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(FilesOn(disks[n - 1]), std::vector<std::string>{"REPORT." + std::to_string(n)});
  }
  EXPECT_EQ(FileOn(disks[1], "REPORT.2"), Bytes(source.begin() + kPieceSize, source.begin() + 2 * kPieceSize));

  // The paste: from REPORT.1 on the first disk into OUT on the work volume,
  // with a click while no disk is in the drive. The disk is chosen last, so
  // the source lists are on it when the dialog opens.
  Insert(disks[0]);
  ASSERT_EQ(LetterOf(drive), x);
  ASSERT_TRUE(ChoosePaste(w(), workLetter, "OUT", x, "REPORT.1"));
  {
    DiskRobot robot({
        nullptr,                                   // "&Proceed" reads piece 1
        [&] { Pull(); },                           // no disk
        [&] { Insert(disks[1]); },                 // piece 2
        [&] { Swap(disks[2], x); },                // piece 3
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    EXPECT_TRUE(robot.closed);
    EXPECT_EQ(robot.prompts, QStringList({"The file was cut in 3 single files.",
                                          "Please insert disk 2 in drive " + X + ": .",
                                          "Please insert disk with \"REPORT.2\" .",
                                          "Please insert disk 3 in drive " + X + ": ."}));
    EXPECT_TRUE(robot.boxes.isEmpty()) << robot.boxes.join(" | ").toStdString();
  }
  EXPECT_TRUE(OpenFilesBelow(base->Path()).empty());
  // The file list has read the last disk again; the user takes it out.
  Pull();
  EXPECT_TRUE(ReadNative(workDir + "/OUT/REPORT.TXT") == source) << "the joined file differs from the source";
}

// A disk pulled from the drive under the chosen letter: within 3 s both sides
// show the letter as a drive without a disk, the root alone and no files; the
// next disk put in shows its own contents; and nothing the lists read holds
// a disk, so each can be pulled again.
TEST_F(WindowsOnRealDisks, TheListsFollowADiskThatIsPulledAndTheNextOneInserted) {
  MakeDisksAndSource();
  Insert(disks[1]);
  WriteNative(drive + "/TWO.TXT", Bytes{2});
  Pull();
  Insert(disks[0]);
  std::filesystem::create_directory(drive + "/DATA");
  WriteNative(drive + "/ONE.TXT", Bytes{1});
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0);
  const QString root = QString::fromStdString(platform::DriveRoot(static_cast<char>(std::tolower(x))));
  MakeWindows();
  if (HasFatalFailure()) return;
  QTest::mouseClick(w().CutButton, Qt::LeftButton);
  ASSERT_TRUE(ChooseDrive(w().SourceDriveBox, x));
  ASSERT_TRUE(ChooseDrive(w().TargetDriveBox, x));
  EXPECT_EQ(test::Rows(w().SourceDirectoryList), QStringList({root, "DATA", "lost+found"}));
  EXPECT_EQ(test::Rows(w().SourceFileList), QStringList{"ONE.TXT"});
  test::ModalRobot robot;

  Pull();
  EXPECT_TRUE(QTest::qWaitFor([&] { return test::Rows(w().SourceDirectoryList) == QStringList{root}; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return test::Rows(w().TargetDirectoryList) == QStringList{root}; }, 3000));
  EXPECT_TRUE(test::Rows(w().SourceFileList).isEmpty());
  EXPECT_EQ(w().SourceDriveBox->currentText(), root.left(2));
  EXPECT_EQ(w().TargetDirectory(), platform::DriveRoot(x));

  Insert(disks[1]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return test::Rows(w().SourceFileList) == QStringList{"TWO.TXT"}; }, 3000));
  EXPECT_EQ(w().SourceDriveBox->Drive(), std::tolower(x));
  EXPECT_EQ(test::Rows(w().SourceDirectoryList), QStringList({root, "lost+found"}));
  EXPECT_TRUE(robot.boxes.empty());
  Pull();
}

// A small file system mounted where it gets no letter is shown inside its
// drive; the windows measure it as itself, not as that drive's root.
TEST_F(WindowsOnRealDisks, ASmallFileSystemWithoutALetterIsMeasuredAsItself) {
  MakeDisksAndSource();
  MountSmallWithoutLetter();
  if (HasFatalFailure()) return;
  MakeWindows();
  if (HasFatalFailure()) return;

  StartCutOfTheSource();
  if (HasFatalFailure()) return;
  const platform::PathParts dp = platform::ParseDrivePath(smallAt);
  ASSERT_TRUE(ChooseDrive(w().TargetDriveBox, dp.letter));
  const QString root = QString::fromStdString(platform::DriveRoot(static_cast<char>(std::tolower(dp.letter))));
  ASSERT_TRUE(OpenFolder(w().TargetDirectoryList, root));
  for (const std::string& part : dp.parts) ASSERT_TRUE(OpenFolder(w().TargetDirectoryList, QString::fromStdString(part)));
  ASSERT_EQ(w().TargetDirectory(), smallAt);

  test::ModalRobot robot;
  QTest::keyClicks(w().NewFolderEdit, "NEW");
  QTest::mouseClick(w().CreateFolderButton, Qt::LeftButton);
  QTest::mouseClick(w().OkButton, Qt::LeftButton);
  QStringList texts;
  for (const test::ModalRobot::Box& b : robot.boxes) texts << b.text;
  EXPECT_EQ(texts, QStringList({"There is not enough space to create the directory.",
                                "There is not enough space on the target drive."}));
  EXPECT_TRUE(ListNative(smallDir).empty());
  small.Unmount();
}

// What a drive box shows for `letter`: its text and, as a tip, its mount point.
QString Shown(ui::DriveComboBox* box, char letter) {
  const int i = box->findData(QVariant(int(std::tolower(static_cast<unsigned char>(letter)))));
  return i < 0 ? QString() : box->itemText(i) + " " + box->itemData(i, Qt::ToolTipRole).toString();
}

// A paste through the windows waits for disk 2; an unrelated stick arrives
// and is seen before disk 2 comes, mounted elsewhere: disk 2 takes the
// letter, the source drive box shows it, and Ready goes on with it.
TEST_F(WindowsOnRealDisks, APasteFindsDisk2AfterAStickTookItsLetter) {
  MakeDisksAndSource();
  CutOntoTheDisks();
  if (HasFatalFailure()) return;
  std::filesystem::create_directory(workDir + "/OUT");
  const DiskImage stickImage = MakeExt2Image(base->Path() + "/stick.img", kDiskBytes, "STICK");
  const std::string stickAt = base->Dir("a-stick");
  const std::string disk2At = base->Dir("z-disk2");
  Insert(disks[0]);
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0);
  const QString X(QChar::fromLatin1(x));
  MakeWindows();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ChoosePaste(w(), workLetter, "OUT", x, "REPORT.1"));
  Mount stick, disk2;
  QStringList shown;
  {
    DiskRobot robot({
        nullptr,  // "&Proceed" reads piece 1
        [&] {
          Pull();
          stick = Mount::Ext2(stickImage, stickAt);
          QTest::qWait(700);
          shown << Shown(w().SourceDriveBox, x);
          disk2 = Mount::Ext2(disks[1], disk2At);
          QTest::qWait(700);
          shown << Shown(w().SourceDriveBox, x);
        },
        [&] {
          stick.Unmount();
          disk2.Unmount();
          Insert(disks[2]);
        },
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    EXPECT_TRUE(robot.closed);
    EXPECT_EQ(robot.prompts, QStringList({"The file was cut in 3 single files.",
                                          "Please insert disk 2 in drive " + X + ": .",
                                          "Please insert disk 3 in drive " + X + ": ."}));
    EXPECT_TRUE(robot.boxes.isEmpty()) << robot.boxes.join(" | ").toStdString();
  }
  const QString x0 = X.toLower();
  EXPECT_EQ(shown, QStringList({x0 + ": [STICK] " + QString::fromStdString(stickAt),
                                x0 + ": [ZARPDISK] " + QString::fromStdString(disk2At)}));
  Pull();
  EXPECT_TRUE(ReadNative(workDir + "/OUT/REPORT.TXT") == source) << "the joined file differs from the source";
}

// A cut waits for disk 2 and an unrelated stick takes the vacant letter:
// the target drive box names it before the user clicks Ready.
TEST_F(WindowsOnRealDisks, ACutShowsWhichDiskItsLetterWentTo) {
  MakeDisksAndSource();
  const DiskImage stickImage = MakeExt2Image(base->Path() + "/stick.img", kDiskBytes, "STICK");
  const std::string stickAt = base->Dir("a-stick");
  Insert(disks[0]);
  const char x = LetterOf(drive);
  ASSERT_NE(x, 0);
  const QString X(QChar::fromLatin1(x));
  MakeWindows();
  if (HasFatalFailure()) return;
  StartCutOfTheSource();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(ChooseDrive(w().TargetDriveBox, x));
  QString shown;
  {
    Mount stick;
    DiskRobot robot({
        nullptr,  // "&Proceed"
        nullptr,  // piece 1
        [&] {
          Pull();
          stick = Mount::Ext2(stickImage, stickAt);
          QTest::qWait(700);
          shown = Shown(w().TargetDriveBox, x);
          stick.Unmount();
          Insert(disks[1]);
        },
        [&] { Swap(disks[2], x); },
    });
    QTest::mouseClick(w().OkButton, Qt::LeftButton);
    EXPECT_TRUE(robot.closed);
    EXPECT_TRUE(robot.boxes.isEmpty()) << robot.boxes.join(" | ").toStdString();
  }
  EXPECT_EQ(shown, X.toLower() + ": [STICK] " + QString::fromStdString(stickAt));
  Pull();
  for (size_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(FilesOn(disks[n - 1]), std::vector<std::string>{"REPORT." + std::to_string(n)});
  }
  EXPECT_TRUE(FilesOn(stickImage).empty());
}

// The windows and the companion started on one mount table show the same
// letters and names: one volume mounted twice once, a hidden mount not at all.
TEST_F(WindowsOnRealDisks, TheWindowsAndTheCompanionStartedOnOneTableShowTheSameLetters) {
  auto [first, bound, inner, over] = MountTwiceAndHidden();
  Insert(disks.empty() ? MakeExt2Image(base->Path() + "/d.img", kDiskBytes, "INDRIVE") : disks[0]);

  // The windows as they start: a table of their own, read now.
  platform::MountVolumeTable table;
  const std::unique_ptr<platform::Platform> started = platform::MakeNativePlatform(table);
  platform::ScopedPlatform scope(*started);
  MakeWindows();
  if (HasFatalFailure()) return;
  std::map<char, std::string> windows;
  ui::DriveComboBox* box = w().TargetDriveBox;
  for (int i = 0; i < box->count(); ++i) {
    const std::string point = box->itemData(i, Qt::ToolTipRole).toString().toStdString();
    if (point.empty()) continue;  // no disk
    const std::string text = box->itemText(i).toStdString();
    windows[static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])))] = text.substr(1) + " " + point;
  }

  Companion drives(ZARP_CLI, {"drives"}, "/");
  ASSERT_TRUE(drives.Started());
  ASSERT_EQ(drives.Wait(), 0) << drives.Output();
  std::map<char, std::string> companion;
  std::istringstream lines(drives.Output());
  std::string line;
  std::getline(lines, line);
  const size_t pointAt = line.find("Mount point");
  const size_t kindAt = line.find("Kind");
  while (std::getline(lines, line)) {
    if (line.size() < kindAt || line.rfind("yes") != line.size() - 3) continue;
    auto trim = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
    companion[line[0]] = trim(line.substr(1, pointAt - 1)) + " " + trim(line.substr(pointAt, kindAt - pointAt));
  }
  EXPECT_EQ(windows, companion);
  std::vector<std::string> points;
  for (const auto& [letter, shownAs] : windows) points.push_back(shownAs.substr(shownAs.rfind(' ') + 1));
  auto listed = [&](const std::string& p) { return std::find(points.begin(), points.end(), p) != points.end(); };
  EXPECT_TRUE(listed(base->Path() + "/m-first"));
  EXPECT_FALSE(listed(base->Path() + "/a-bound")) << "one volume, one letter";
  EXPECT_FALSE(listed(base->Path() + "/over/inner")) << "a hidden mount";
  EXPECT_TRUE(listed(drive));
  windows_.reset();
  over.Unmount();
  inner.Unmount();
  bound.Unmount();
  first.Unmount();
}

}  // namespace
}  // namespace zarp::itest
