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
#include <memory>

#include "platform/DrivePath.h"
#include "platform/Platform.h"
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
  const platform::DrivePath dp = platform::ParseDrivePath(smallAt);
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

}  // namespace
}  // namespace zarp::itest
