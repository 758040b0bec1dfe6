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
#include "tests/integration/RealDiskFixture.h"
#include "tests/support/Volumes.h"
#include "tests/ui/MainFixture.h"
#include "ui/Application.h"
#include "ui/FileControls.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace zarp::itest {
namespace {

using test::OpenFolder;
using test::SelectFile;

// Plays the user while the progress dialog is up: answers every message box
// with its default button, and before each click on ButtonFertig runs the
// next action of the script (a disk swap, say); "&Close" when the job is done.
class DiskRobot : public QObject {
 public:
  explicit DiskRobot(std::deque<std::function<void()>> script) : script_(std::move(script)) {
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
    timer_.start(5);
  }

  QStringList boxes;    // texts of the message boxes, in order
  QStringList prompts;  // LabelText before each click on ButtonFertig
  bool closed = false;

 private:
  void Tick() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      boxes << box->text();
      if (QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0)) b->click();
      return;
    }
    auto* dialog = qobject_cast<ui::TForm2*>(modal);
    if (!dialog || busy_ || !dialog->isVisible()) return;
    QPushButton* button = nullptr;
    if (dialog->ButtonFertig->isEnabled() && !script_.empty()) {
      auto action = std::move(script_.front());
      script_.pop_front();
      if (action) action();
      prompts << dialog->LabelText->text();
      button = dialog->ButtonFertig;
    } else if (dialog->ButtonSchliessen->isEnabled()) {
      closed = true;
      button = dialog->ButtonSchliessen;
    } else if (script_.empty() && dialog->ButtonFertig->isEnabled()) {
      button = dialog->ButtonAbbrechen;  // the script ran out before the job ended
    }
    if (!button) return;
    // Clicked from the event loop, not from this timer's handler: a timer is
    // not run again while its handler runs, and the boxes a step opens must
    // still be answered.
    busy_ = true;
    QTimer::singleShot(0, button, [this, button] {
      QTest::mouseClick(button, Qt::LeftButton);
      busy_ = false;
    });
  }

  std::deque<std::function<void()>> script_;
  QTimer timer_;
  bool busy_ = false;
};

// Arrow keys on the closed box, as a user picks a drive; false when the box
// does not get there.
bool ChooseDrive(ui::DriveComboBox* box, char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  box->setFocus();
  const int target = box->findData(QVariant(int(lower)));
  if (target < 0) return false;
  while (box->currentIndex() != target) {
    const int before = box->currentIndex();
    QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    if (box->currentIndex() == before) return false;
  }
  return box->Drive() == lower;
}

class WindowsOnRealDisks : public RealDiskTest {
 protected:
  // The windows as start-up makes them; the mounts must be there first, since
  // the drive boxes list the drives when they are made.
  void MakeWindows() {
    JobState& job = ui::Application::Instance().Job();
    job.CutMode = false;
    job.PieceSize = kPieceSize;
    dialog_ = std::make_unique<ui::TForm2>();
    ui::Form2 = dialog_.get();
    window_ = std::make_unique<ui::TForm1>();
    ui::Form1 = window_.get();
    window_->show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  void TearDown() override {
    window_.reset();
    ui::Form1 = nullptr;
    dialog_.reset();
    ui::Form2 = nullptr;
    RealDiskTest::TearDown();
  }

  ui::TForm1& w() { return *window_; }

  // Cut mode, REPORT.TXT selected on the work volume, "1,44 MB" pieces.
  void StartCutOfTheSource() {
    QTest::mouseClick(w().SpeedButZerteilen, Qt::LeftButton);
    ASSERT_TRUE(ChooseDrive(w().DriveComboBox1, workLetter));
    ASSERT_TRUE(SelectFile(w().FileListBox1, "REPORT.TXT"));
    QTest::mouseClick(w().RadioButton144, Qt::LeftButton);
  }

  std::unique_ptr<ui::TForm2> dialog_;
  std::unique_ptr<ui::TForm1> window_;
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
  QTest::mouseClick(w().RadioButtonWin, Qt::LeftButton);
  ASSERT_TRUE(ChooseDrive(w().DriveComboBox2, x));
  {
    DiskRobot robot({
        nullptr,                                   // "&Proceed"
        nullptr,                                   // piece 1
        [&] { Pull(); },                           // too early: no disk
        [&] { Insert(disks[1]); },                 // piece 2
        [&] { Swap(disks[2], x); },                // piece 3
    });
    QTest::mouseClick(w().ButtonOK, Qt::LeftButton);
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
  QTest::mouseClick(w().SpeedButZusammenfuegen, Qt::LeftButton);
  ASSERT_TRUE(ChooseDrive(w().DriveComboBox2, workLetter));
  ASSERT_TRUE(OpenFolder(w().DirectoryListBox2, "OUT"));
  ASSERT_TRUE(ChooseDrive(w().DriveComboBox1, x));
  ASSERT_TRUE(SelectFile(w().FileListBox1, "REPORT.1"));
  {
    DiskRobot robot({
        nullptr,                                   // "&Proceed" reads piece 1
        [&] { Pull(); },                           // no disk
        [&] { Insert(disks[1]); },                 // piece 2
        [&] { Swap(disks[2], x); },                // piece 3
    });
    QTest::mouseClick(w().ButtonOK, Qt::LeftButton);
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
  ASSERT_TRUE(ChooseDrive(w().DriveComboBox2, dp.letter));
  const QString root = QString::fromStdString(platform::DriveRoot(static_cast<char>(std::tolower(dp.letter))));
  ASSERT_TRUE(OpenFolder(w().DirectoryListBox2, root));
  for (const std::string& part : dp.parts) ASSERT_TRUE(OpenFolder(w().DirectoryListBox2, QString::fromStdString(part)));
  ASSERT_EQ(w().TargetDirectory(), smallAt);

  test::ModalRobot robot;
  QTest::keyClicks(w().EditVerzeichnis, "NEW");
  QTest::mouseClick(w().ButtonAnlegen, Qt::LeftButton);
  QTest::mouseClick(w().ButtonOK, Qt::LeftButton);
  QStringList texts;
  for (const test::ModalRobot::Box& b : robot.boxes) texts << b.text;
  EXPECT_EQ(texts, QStringList({"There is not enough space to create the directory.",
                                "There is not enough space on the target drive."}));
  EXPECT_TRUE(ListNative(smallDir).empty());
  small.Unmount();
}

}  // namespace
}  // namespace zarp::itest

int main(int argc, char** argv) {
  // No display in CI: the windows are drawn offscreen.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
