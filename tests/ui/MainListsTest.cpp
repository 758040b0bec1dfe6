// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The drive, directory and file lists of the main window, their links, and
// the creation of a new target directory.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QtMath>
#include <filesystem>
#include <fstream>

#include "tests/ui/MainFixture.h"
#include "ui/Fonts.h"

using zarp::test::Fault;
using zarp::test::FileOp;
using zarp::test::ChooseDrive;
using zarp::test::MainFixture;
using zarp::test::ModalRobot;
using zarp::test::Rows;
using zarp::ui::Application;

namespace {

// The current directory as the substituted platform keeps it, a DOS path such as C:\WORK. It is
// separate from the working directory of the test process, and the tests check that the lists
// change this one while ProcessDirectory() stays put.
std::string Cwd() { return zarp::platform::CurrentPlatform().CurrentDirectory(); }

// The process's own working directory, which no list may move onto a disk.
std::string ProcessDirectory() { return std::filesystem::current_path().string(); }

// Counts every directory creation and the exact paths asked for.
void CountCreations(zarp::test::TestVolumes& v, const std::string& path = {}) {
  // The entry counts without making the creation fail: createInARootUsesOneBackslash finds both
  // one hit and the new directory on disk. An empty path matches a creation anywhere, as
  // enterInTheNewDirectoryEdit relies on. The tests read the count back with faults.Triggered().
  v.faults.Add(Fault{FileOp::CreateDirectory, path, 0, 0, 0, -1});
}

}  // namespace

// Drives the lists with mouse and keys, then compares three things: what the widgets show, what
// the window's getters return and what the platform or the disk holds. Apart from minimizePath,
// each test builds its own MainFixture, so volumes, windows and current directory start afresh.
// Drives a test needs from the start go into the fixture's setup function, which runs before the
// windows are made; changes made later through f.vols are how a test alters the disk behind the
// window's back.
class MainListsTest : public QObject {
  Q_OBJECT

 private slots:
  // No widget is touched before the checks, so they show the state the constructors leave. The
  // fixture makes C:\WORK current before it builds the windows, and both sides take it from there.
  void listsStartAtTheProcessDirectory() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QCOMPARE(w.SourceDriveBox->Drive(), 'c');
    QCOMPARE(w.TargetDriveBox->Drive(), 'c');
    QCOMPARE(w.SourceDriveBox->currentText(), QString("c: [DISK_C]"));
    QCOMPARE(w.SourceDirectoryList->Directory(), std::string("C:\\WORK"));
    QCOMPARE(w.TargetDirectoryList->Directory(), std::string("C:\\WORK"));
    // Row order is the root, then the folders down to the open one, then the subfolders of the
    // open one. Other tests count on row 0 being the root.
    QCOMPARE(Rows(w.SourceDirectoryList), (QStringList{"c:\\", "WORK", "SUB"}));
    // Files only, sorted without regard to case.
    QCOMPARE(Rows(w.SourceFileList), (QStringList{"alpha.txt", "Beta.dat"}));
    // Files are listed, but none is selected until the user picks one, so the path is empty rather
    // than that of the first row.
    QCOMPARE(w.SelectedFile(), std::string());
    QCOMPARE(w.SourceDriveLetter(), 'c');
    QCOMPARE(w.TargetDriveLetter(), 'c');
  }

  // Follows one chain of moves: source into SUB, source up to the root, target into SUB. After
  // each it checks that the list that moved sets the platform's current directory and that the
  // other list stays where it was.
  void directoryListMovesFileListAndCurrentDirectory() {
    MainFixture f([](zarp::test::TestVolumes& v) { v.WriteFile("C:\\WORK\\SUB\\inner.bin", zarp::test::Pattern(5)); });
    zarp::ui::MainWindow& w = f.w();
    // Taken before the first move, to be compared after the last one.
    const std::string started = ProcessDirectory();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "alpha.txt"));
    QCOMPARE(w.SelectedFileLabel->text(), QString("alpha.txt"));

    QVERIFY(zarp::test::OpenFolder(w.SourceDirectoryList, "SUB"));
    QCOMPARE(w.SourceDirectory(), std::string("C:\\WORK\\SUB"));
    QCOMPARE(Rows(w.SourceFileList), QStringList{"inner.bin"});
    QCOMPARE(Cwd(), std::string("C:\\WORK\\SUB"));
    QCOMPARE(w.SelectedFileLabel->text(), QString());  // the selection went with the old directory
    QCOMPARE(w.SelectedFile(), std::string());
    QCOMPARE(w.TargetDirectoryList->Directory(), std::string("C:\\WORK"));

    // Enter on the root row moves up to it.
    w.SourceDirectoryList->setFocus();
    // Sets the row without a click, so that the Enter key alone makes the move.
    w.SourceDirectoryList->setCurrentRow(0);
    QTest::keyClick(w.SourceDirectoryList, Qt::Key_Return);
    QCOMPARE(w.SourceDirectory(), std::string("C:\\"));
    // With the root open, WORK is listed as its subfolder and SUB, one level deeper, is no longer
    // shown.
    QCOMPARE(Rows(w.SourceDirectoryList), (QStringList{"c:\\", "WORK"}));
    QCOMPARE(Cwd(), std::string("C:\\"));

    // A move of the target list makes its directory current, and TargetPathLabel follows.
    QVERIFY(zarp::test::OpenFolder(w.TargetDirectoryList, "SUB"));
    // The target list was still in C:\WORK, which is why it could open SUB although the source had
    // already gone up to C:\.
    QCOMPARE(w.TargetDirectory(), std::string("C:\\WORK\\SUB"));
    QCOMPARE(Cwd(), std::string("C:\\WORK\\SUB"));
    QCOMPARE(w.TargetPathLabel->text(), QString("C:\\WORK\\SUB"));
    QCOMPARE(w.SourceDirectory(), std::string("C:\\"));
    // The platform's current directory has changed three times by now; the process must still be
    // where it started.
    QCOMPARE(ProcessDirectory(), started);

    // A file list that reads its directory again makes it current too.
    w.RefreshFileList();
    // The target's move had left C:\WORK\SUB current. Reading the source files again brings back
    // the source list's own directory, C:\.
    QCOMPARE(Cwd(), std::string("C:\\"));
  }

  // A folder made in the target list is not in the source list until the
  // user opens the open folder there again, which shows it afresh without
  // moving anywhere.
  void openingTheOpenFolderReadsItAgain() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QTest::keyClicks(w.NewFolderEdit, "NEW");
    // Enter creates NEW in the target's directory and reads the target list again. The source list
    // shows the same folder but is not told.
    QTest::keyClick(w.NewFolderEdit, Qt::Key_Return);
    // Written straight to the volume, so the file list cannot know of it before its next read.
    f.vols.WriteFile("C:\\WORK\\late.txt", zarp::test::Pattern(2));
    QCOMPARE(Rows(w.TargetDirectoryList), (QStringList{"c:\\", "WORK", "NEW", "SUB"}));
    QCOMPARE(Rows(w.SourceDirectoryList), (QStringList{"c:\\", "WORK", "SUB"}));
    w.SourceDirectoryList->setFocus();
    // No row is set first: the current row is the open folder, WORK, so Enter opens the folder
    // that is already open.
    QTest::keyClick(w.SourceDirectoryList, Qt::Key_Return);
    QCOMPARE(Rows(w.SourceDirectoryList), (QStringList{"c:\\", "WORK", "NEW", "SUB"}));
    QCOMPARE(Rows(w.SourceFileList), (QStringList{"alpha.txt", "Beta.dat", "late.txt"}));
    QCOMPARE(w.SourceDirectory(), std::string("C:\\WORK"));
    // NEW has come in below, yet the current row is still the open folder, so a second Enter would
    // read the same folder again.
    QCOMPARE(w.SourceDirectoryList->currentItem()->text(), QString("WORK"));
    QCOMPARE(Cwd(), std::string("C:\\WORK"));
  }

  // The selection has to outlive a refresh as long as its file exists. Both the path and the label
  // are checked each time, since a change to one could leave the other stale.
  void selectionGivesTheFullPathAndSurvivesARefresh() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "Beta.dat"));
    QCOMPARE(w.SelectedFile(), std::string("C:\\WORK\\Beta.dat"));
    QCOMPARE(w.SelectedFileLabel->text(), QString("Beta.dat"));

    f.vols.WriteFile("C:\\WORK\\gamma.1", zarp::test::Pattern(3));
    w.RefreshFileList();
    QCOMPARE(Rows(w.SourceFileList), (QStringList{"alpha.txt", "Beta.dat", "gamma.1"}));
    QCOMPARE(w.SelectedFile(), std::string("C:\\WORK\\Beta.dat"));
    QCOMPARE(w.SelectedFileLabel->text(), QString("Beta.dat"));

    // A selected file that has gone leaves nothing selected, and the label says so.
    std::filesystem::remove(f.vols.Native("C:\\WORK\\Beta.dat"));
    // The selection must not slip to a neighbouring row: alpha.txt and gamma.1 are still listed,
    // and neither may become the selected file.
    w.RefreshFileList();
    QCOMPARE(w.SelectedFile(), std::string());
    QCOMPARE(w.SelectedFileLabel->text(), QString());
  }

  // The list that has the keyboard focus frames its current row in dots, in
  // the colour of the row's text, so that it shows on a selected row too;
  // nothing else of the list changes.
  void focusedRowIsFramed_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("selected");
    QTest::newRow("source folders") << "SourceDirectoryList" << true;
    QTest::newRow("target folders") << "TargetDirectoryList" << true;
    QTest::newRow("files, a selected file") << "SourceFileList" << true;
    QTest::newRow("files, nothing selected") << "SourceFileList" << false;
  }

  // Grabs the list without and with the focus and compares the two images pixel by pixel. Each
  // pixel that differs must lie in the current row and have exactly the colour of that row's text,
  // so a stray repaint or a blended dot fails the test.
  void focusedRowIsFramed() {
    QFETCH(QString, list);
    QFETCH(bool, selected);
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    auto* view = w.findChild<QListWidget*>(list);
    QVERIFY(view != nullptr);
    // In the file list the current row and the selection are set apart: Clear makes row 1 current
    // with nothing selected, which is the case where the frame needs the ordinary text colour. The
    // folder lists are left as they start, with their open folder selected.
    if (view == w.SourceFileList) {
      view->setCurrentRow(1, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
    }
    // Checks the starting point before any image is taken, as the expected colour below depends on
    // it.
    QCOMPARE(view->currentItem()->isSelected(), selected);
    // Parks the focus on a button so that the first image has no frame in it.
    w.ExitButton->setFocus();
    const QImage before = view->viewport()->grab().toImage();
    view->setFocus();
    QVERIFY(view->hasFocus());
    const QImage after = view->viewport()->grab().toImage();

    // The grabbed image counts device pixels while visualItemRect() counts logical ones. At a
    // ratio of 2, image pixel 31 belongs to logical pixel 15, hence the division and rounding down
    // below.
    const qreal ratio = after.devicePixelRatio();
    const QRect row = view->visualItemRect(view->currentItem());
    // A selected row is painted in the highlight colour, so its dots take the highlighted text
    // colour; otherwise they take the plain text colour.
    const QColor dots = view->palette().color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    // Guards against a frame that is missing or too sparse. For a row 120 wide at ratio 1 at least
    // 60 pixels must change; a dot on every second pixel along top and bottom gives about 120.
    int changed = 0;
    for (int y = 0; y < after.height(); ++y) {
      for (int x = 0; x < after.width(); ++x) {
        if (before.pixel(x, y) == after.pixel(x, y)) continue;
        ++changed;
        const QPoint at(qFloor(x / ratio), qFloor(y / ratio));
        QVERIFY2(row.contains(at), qPrintable(QString("changed at %1,%2").arg(at.x()).arg(at.y())));
        QCOMPARE(QColor(after.pixel(x, y)), dots);
      }
    }
    // Dots round the row, at least along its top and bottom.
    QVERIFY2(changed >= row.width() * ratio / 2, qPrintable(QString::number(changed)));
  }

  // Goes from C to D and back twice over, to show that each drive keeps the directory it was last
  // in.
  void driveBoxMovesToTheDrivesOwnDirectory() {
    MainFixture f([](zarp::test::TestVolumes& v) {
      v.AddDrive('D');
      v.MakeDir("D:\\DATA");
      v.WriteFile("D:\\top.txt", zarp::test::Pattern(4));
      v.WriteFile("D:\\DATA\\deep.txt", zarp::test::Pattern(4));
    });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);

    ChooseDrive(w.SourceDriveBox, 'd');
    QCOMPARE(w.SourceDriveLetter(), 'd');
    QCOMPARE(w.SourceDirectory(), std::string("D:\\"));  // the root at first
    QCOMPARE(Rows(w.SourceFileList), QStringList{"top.txt"});
    QCOMPARE(Cwd(), std::string("D:\\"));
    QVERIFY(zarp::test::OpenFolder(w.SourceDirectoryList, "DATA"));

    // D is left while DATA is open. Coming back to it below must open DATA and not the root.
    ChooseDrive(w.SourceDriveBox, 'c');
    QCOMPARE(w.SourceDirectory(), std::string("C:\\WORK"));
    ChooseDrive(w.SourceDriveBox, 'd');
    QCOMPARE(w.SourceDirectory(), std::string("D:\\DATA"));
    QCOMPARE(Rows(w.SourceFileList), QStringList{"deep.txt"});

    // The target side follows its own box only.
    ChooseDrive(w.TargetDriveBox, 'd');
    QCOMPARE(w.TargetDriveLetter(), 'd');
    // The target box has not been on D before, yet it lands in DATA: the directory kept for a
    // drive is shared by both sides, and the source list had set it.
    QCOMPARE(w.TargetDirectory(), std::string("D:\\DATA"));
    QCOMPARE(w.TargetPathLabel->text(), QString("D:\\DATA"));
    QCOMPARE(w.SourceDriveLetter(), 'd');
  }

  void driveThatIsNotReadyIsRefused() {
    MainFixture f([](zarp::test::TestVolumes& v) { v.AddDrive('A').ready = false; });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    // Must exist before the drive is chosen. The message box is modal and opens inside the key
    // press, which would not return until something answered the box.
    ModalRobot robot;
    // Shown by the default report of uncaught errors, under the program's title.
    zarp::ui::Application::Instance().SetTitle("Zarp 32");
    // The refusal puts the box back on C, so ChooseDrive sees an unchanged index and stops after
    // one key press. That is why exactly one message is expected.
    ChooseDrive(w.SourceDriveBox, 'a');
    // Cleared before the checks, because a failing QCOMPARE leaves the function at once and the
    // title would stay set in the Application object that the other tests use too.
    zarp::ui::Application::Instance().SetTitle("");
    QCOMPARE(robot.boxes.size(), size_t{1});
    QCOMPARE(robot.boxes[0].text, QString("Please insert a disk in drive a: ."));
    QCOMPARE(robot.boxes[0].title, QString("Zarp 32"));
    QCOMPARE(robot.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(w.SourceDriveBox->Drive(), 'c');
    QCOMPARE(w.SourceDriveBox->currentText(), QString("c: [DISK_C]"));
    QCOMPARE(w.SourceDirectory(), std::string("C:\\WORK"));
    QCOMPARE(Rows(w.SourceFileList), (QStringList{"alpha.txt", "Beta.dat"}));
  }

  void drivesAreReadAfreshWhenTheBoxOpens() {
    MainFixture f;
    zarp::ui::DriveComboBox* box = f.w().TargetDriveBox;
    QCOMPARE(box->count(), 1);
    // The drive arrives after the box was filled, and the count stays at 1 until the list is
    // opened.
    f.vols.AddDrive('E').kind = zarp::platform::DriveKind::Removable;
    QCOMPARE(box->count(), 1);
    // Opening the list is enough to read the drives again. It is closed without a choice, so C
    // must still be chosen although the rows were rebuilt.
    box->showPopup();
    box->hidePopup();
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(1), QString("e: [DISK_E]"));
    QVERIFY(!box->itemIcon(1).isNull());
    QCOMPARE(box->Drive(), 'c');
    QCOMPARE(box->currentText(), QString("c: [DISK_C]"));
  }

  // The volume under the chosen letter leaves: within 3 s both sides show the
  // letter as a drive without a disk shows it, the root alone and no files;
  // when a disk is back they show its contents, without a word to the user.
  void listsFollowAVolumeThatLeavesAndComesBack_data() {
    QTest::addColumn<bool>("sameDisk");
    QTest::newRow("the same disk back: where the lists were") << true;
    QTest::newRow("another disk: its root") << false;
  }

  // Takes the disk out of D while both sides are in D:\DATA and a file is selected, then puts back
  // either the same disk or another one.
  void listsFollowAVolumeThatLeavesAndComesBack() {
    QFETCH(bool, sameDisk);
    MainFixture f([](zarp::test::TestVolumes& v) {
      v.AddDrive('A').ready = false;  // a drive that never had a disk, to compare with
      v.AddDrive('D').kind = zarp::platform::DriveKind::Removable;
      v.MakeDir("D:\\DATA");
      v.WriteFile("D:\\DATA\\deep.txt", zarp::test::Pattern(4));
    });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    ChooseDrive(w.SourceDriveBox, 'd');
    QVERIFY(zarp::test::OpenFolder(w.SourceDirectoryList, "DATA"));
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "deep.txt"));
    ChooseDrive(w.TargetDriveBox, 'd');
    QCOMPARE(w.TargetDirectory(), std::string("D:\\DATA"));
    // Drive A shows how a letter without a disk looks, the letter and a colon with no label. D has
    // to look the same once its disk is gone.
    const QString noDisk = w.SourceDriveBox->itemText(w.SourceDriveBox->findData(QVariant(int('a'))));
    QCOMPARE(noDisk, QString("a:"));
    // Answers any message that appears and keeps it, so that the last line can prove there was
    // none.
    ModalRobot robot;

    // The letter stays in the drive table and only its disk is missing, so both boxes keep D
    // chosen. aLetterThatIsGoneGivesWayToTheSystemDrive covers a letter that goes altogether.
    f.vols.Drive('D').ready = false;
    // This macro runs the event loop while it waits, which lets the window notice the change. The
    // source side is then checked without further waiting, so its parts have to change together.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w.SourceDirectoryList), QStringList{"d:\\"}, 3000);
    for (zarp::ui::DriveComboBox* box : {w.SourceDriveBox, w.TargetDriveBox}) {
      QCOMPARE(box->Drive(), 'd');
      QCOMPARE(box->currentText(), QString("d:"));
    }
    QCOMPARE(w.SourceDirectory(), std::string("D:\\"));
    QCOMPARE(Rows(w.SourceFileList), QStringList());
    QCOMPARE(w.SelectedFile(), std::string());
    QCOMPARE(w.SelectedFileLabel->text(), QString());
    // The target list gets its own wait, as it need not have changed at the same moment as the
    // source list.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w.TargetDirectoryList), QStringList{"d:\\"}, 3000);
    QCOMPARE(w.TargetDirectory(), std::string("D:\\"));
    QCOMPARE(w.TargetPathLabel->text(), QString("D:\\"));
    // Nothing else moves while the drive stays empty.
    QTest::qWait(1200);
    QCOMPARE(Rows(w.SourceDirectoryList), QStringList{"d:\\"});

    if (!sameDisk) {
      // No drive Z is added in this test; its root merely serves as a spare directory on the real
      // disk, filled directly and then mounted as D.
      const std::string other = f.vols.Root('Z');
      std::filesystem::create_directories(other + "/OLD");
      std::ofstream(other + "/notes.txt") << "x";
      // Swapped while the drive is not ready, so the window never sees the contents change under a
      // disk that is present.
      f.vols.Drive('D').mountPoint = other;
      f.vols.Drive('D').label = "OTHER";
    }
    f.vols.Drive('D').ready = true;
    // For the same disk DATA is the open folder below the root. For the other one the root is open
    // and OLD is its subfolder.
    const QStringList rows = sameDisk ? QStringList{"d:\\", "DATA"} : QStringList{"d:\\", "OLD"};
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w.SourceDirectoryList), rows, 3000);
    QCOMPARE(Rows(w.SourceFileList), sameDisk ? QStringList{"deep.txt"} : QStringList{"notes.txt"});
    QTRY_COMPARE_WITH_TIMEOUT(Rows(w.TargetDirectoryList), rows, 3000);
    QCOMPARE(w.SourceDriveBox->currentText(), sameDisk ? QString("d: [DISK_D]") : QString("d: [OTHER]"));
    // The other disk has no DATA, so the directory remembered for D cannot be opened there and the
    // root is shown.
    QCOMPARE(w.SourceDirectory(), sameDisk ? std::string("D:\\DATA") : std::string("D:\\"));
    QVERIFY(robot.boxes.empty());
  }

  // A letter that leaves the table altogether is dropped from the boxes; the
  // system drive takes its place, at its own directory. A letter that was not
  // chosen just goes from the list.
  void aLetterThatIsGoneGivesWayToTheSystemDrive() {
    // D will be the source's choice and E is chosen by neither side, so removing both covers the
    // two cases at once.
    MainFixture f([](zarp::test::TestVolumes& v) {
      v.AddDrive('D');
      v.AddDrive('E');
    });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    ChooseDrive(w.SourceDriveBox, 'd');
    QCOMPARE(w.SourceDirectory(), std::string("D:\\"));
    ModalRobot robot;
    // Takes the letter itself out of the drive table, unlike a disk that is merely not ready.
    f.vols.table.Remove('D');
    f.vols.table.Remove('E');
    QTRY_COMPARE_WITH_TIMEOUT(w.SourceDriveBox->Drive(), 'c', 3000);
    QCOMPARE(w.SourceDirectory(), std::string("C:\\WORK"));
    QCOMPARE(Rows(w.SourceFileList), (QStringList{"alpha.txt", "Beta.dat"}));
    QCOMPARE(w.SourceDriveBox->currentText(), QString("c: [DISK_C]"));
    for (zarp::ui::DriveComboBox* box : {w.SourceDriveBox, w.TargetDriveBox}) {
      QCOMPARE(box->count(), 1);
      // findData() returns -1 when no row carries the letter.
      QCOMPARE(box->findData(QVariant(int('d'))), -1);
    }
    QVERIFY(robot.boxes.empty());
  }

  // While a modal window is up (the progress dialog reads the boxes during
  // a job) the boxes and lists stay as they are; they follow once it closes.
  void nothingFollowsWhileAModalWindowIsUp() {
    MainFixture f([](zarp::test::TestVolumes& v) { v.AddDrive('D'); });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    ChooseDrive(w.TargetDriveBox, 'd');
    // A bare dialog is enough here: what holds the lists still is that a modal window is up, not
    // which one.
    QDialog modal(&w);
    QStringList during;
    // Fires once exec() below runs its event loop, so the drive goes while the dialog is up.
    // qWait() keeps handling events for 2.5 s, giving the window time to react wrongly. The values
    // are stored and compared later because a failing QCOMPARE in here would leave just the
    // lambda, skip accept() and keep exec() from returning.
    QTimer::singleShot(0, &modal, [&] {
      f.vols.table.Remove('D');
      QTest::qWait(2500);
      during << QString(QChar(w.TargetDriveBox->Drive())) << QString::fromStdString(w.TargetDirectory());
      modal.accept();
    });
    modal.exec();
    QCOMPARE(during, (QStringList{"d", "D:\\"}));
    // With the dialog closed, the removal that was held back has to show within the usual 3 s.
    QTRY_COMPARE_WITH_TIMEOUT(w.TargetDriveBox->Drive(), 'c', 3000);
    QCOMPARE(w.TargetDirectory(), std::string("C:\\WORK"));
  }

  void label8IsShortenedAfterAMoveAndFullAfterASwitch() {
    const std::string deep = "C:\\WORK\\A_RATHER_LONG_FOLDER\\ANOTHER_LONG_FOLDER";
    MainFixture f([&](zarp::test::TestVolumes& v) { v.MakeDir(deep + "\\LAST_ONE_HERE"); });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    // Each folder lies inside the one before, so the list has to be opened level by level.
    for (const char* folder : {"A_RATHER_LONG_FOLDER", "ANOTHER_LONG_FOLDER", "LAST_ONE_HERE"}) {
      QVERIFY(zarp::test::OpenFolder(w.TargetDirectoryList, folder));
    }
    const QString full = QString::fromStdString(deep + "\\LAST_ONE_HERE");
    QCOMPARE(w.TargetDirectory(), full.toStdString());
    const QString shown = w.TargetPathLabel->text();
    QVERIFY2(shown.startsWith("C:\\...\\"), qPrintable(shown));
    QVERIFY(shown.endsWith("LAST_ONE_HERE"));
    // The width of the target list is the limit for the shortened text; the line after makes sure
    // the label is wide enough not to clip it.
    QVERIFY(QFontMetrics(w.TargetPathLabel->font()).horizontalAdvance(shown) <= w.TargetDirectoryList->width());
    QVERIFY(w.TargetPathLabel->width() >= QFontMetrics(w.TargetPathLabel->font()).horizontalAdvance(shown));

    // The directory does not change here. Switching the mode alone writes the label again, this
    // time with the whole path whatever its width.
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QCOMPARE(w.TargetPathLabel->text(), full);
  }

  void minimizePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");  // a regular expression
    QTest::newRow("fits") << R"(C:\WORK\SUB)" << R"(C:\\WORK\\SUB)";
    QTest::newRow("root") << R"(C:\)" << R"(C:\\)";
    // SECOND_FOLDER_NAME is optional in the pattern because the metrics of the font decide whether
    // it still fits beside the last folder.
    QTest::newRow("front folders dropped") << R"(C:\FIRST_FOLDER_NAME\SECOND_FOLDER_NAME\THIRD)"
                                           << R"(C:\\\.\.\.\\(SECOND_FOLDER_NAME\\)?THIRD)";
    // With the last folder alone too wide, its own name is cut and ends in dots. How many letters
    // remain depends on the font, so the pattern fixes just the first six characters.
    QTest::newRow("last folder too wide") << R"(C:\A\AN_EXCEEDINGLY_LONG_FOLDER_NAME_THAT_NEVER_FITS)"
                                          << R"(C:\\\.\.\.\\AN_EXC\w*\.\.\.)";
  }

  void minimizePath() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QLabel label;
    label.setFont(zarp::ui::FormFont(11));
    // The limit of 145 pixels is checked again below on the result, measured in the same label's
    // font.
    const QString shown = zarp::ui::MinimizePath(path, label, 145);
    QVERIFY2(QRegularExpression("^" + expected + "$").match(shown).hasMatch(), qPrintable(shown));
    QVERIFY(QFontMetrics(label.font()).horizontalAdvance(shown) <= 145);
  }

  void createInARootUsesOneBackslash() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    w.TargetDirectoryList->setCurrentRow(0);
    QTest::keyClick(w.TargetDirectoryList, Qt::Key_Return);
    QCOMPARE(w.TargetDirectory(), std::string("C:\\"));
    // Counts this exact spelling. Appending a backslash to C:\, which already ends in one, would
    // ask for a different path and leave the count at 0.
    CountCreations(f.vols, "C:\\Backup");
    ModalRobot robot;

    QTest::keyClicks(w.NewFolderEdit, "Backup");
    // Typing a name enables the button; the creation empties the edit, and that disables it again,
    // as the last line checks.
    QVERIFY(w.CreateFolderButton->isEnabled());
    QTest::mouseClick(w.CreateFolderButton, Qt::LeftButton);
    QCOMPARE(f.vols.faults.Triggered(), 1);
    QVERIFY(std::filesystem::is_directory(f.vols.Root('C') + "/Backup"));
    QVERIFY(robot.boxes.empty());
    // Listed, but not entered.
    QVERIFY(Rows(w.TargetDirectoryList).contains("Backup"));
    QCOMPARE(w.TargetDirectory(), std::string("C:\\"));
    QCOMPARE(w.NewFolderEdit->text(), QString());
    QVERIFY(!w.CreateFolderButton->isEnabled());
  }

  void createARefusedNameWarns_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("existing name") << "SUB";
    QTest::newRow("existing file") << "alpha.txt";
    // Such a name would be made but never listed.
    QTest::newRow("colon in the name") << "x:y";
  }

  // A refused name has to leave the disk as it was, show one warning, read the target list again
  // all the same and empty the edit.
  void createARefusedNameWarns() {
    QFETCH(QString, name);
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    // Made behind the window's back: only a re-read lists it.
    f.vols.MakeDir("C:\\WORK\\LATER");
    ModalRobot robot;
    // Counted on the real disk after LATER was made, so SUB, the two files and LATER are included.
    // The same count afterwards shows that nothing was created, not even under an altered name.
    const auto before = std::distance(std::filesystem::directory_iterator(f.vols.Root('C') + "/WORK"), {});
    QTest::keyClicks(w.NewFolderEdit, name);
    QTest::mouseClick(w.CreateFolderButton, Qt::LeftButton);
    QCOMPARE(std::distance(std::filesystem::directory_iterator(f.vols.Root('C') + "/WORK"), {}), before);
    QCOMPARE(robot.boxes.size(), size_t{1});
    QCOMPARE(robot.boxes[0].text, QString("The directory could not be created."));
    QCOMPARE(robot.boxes[0].title, QString("Warnung"));
    QCOMPARE(robot.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(Rows(w.TargetDirectoryList).contains("LATER"));
    QCOMPARE(w.TargetDirectory(), std::string("C:\\WORK"));
    QCOMPARE(w.NewFolderEdit->text(), QString());
    QVERIFY(!w.CreateFolderButton->isEnabled());
  }

  // Tries each limit at the last value that passes and the first that fails. For 1,44 MB, 1450267
  // bytes fill 2833 clusters of 512; one more for the directory makes 2834, or 1451008 bytes.
  void createNeedsRoomForOnePiece_data() {
    QTest::addColumn<bool>("other");
    QTest::addColumn<qulonglong>("freeBytes");
    QTest::addColumn<bool>("created");
    // 1,44 MB: 1450000 + 267 is 1450496 in 512-byte clusters, plus the
    // directory's own cluster.
    QTest::newRow("1,44 MB, exactly enough") << false << qulonglong(1450496 + 512) << true;
    QTest::newRow("1,44 MB, one byte short") << false << qulonglong(1450496 + 511) << false;
    // "Other" before OK counts 0 bytes: 267 rounded up, plus the cluster.
    QTest::newRow("Other, 1024 free") << true << qulonglong(1024) << true;
    QTest::newRow("Other, 1023 free") << true << qulonglong(1023) << false;
  }

  void createNeedsRoomForOnePiece() {
    QFETCH(bool, other);
    QFETCH(qulonglong, freeBytes);
    QFETCH(bool, created);
    MainFixture f([&](zarp::test::TestVolumes& v) { v.AddDrive('B', freeBytes, 512); });
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    // Without this click the piece size is the 1450000 bytes the fixture's windows start with.
    if (other) QTest::mouseClick(w.OtherSizeButton, Qt::LeftButton);
    ChooseDrive(w.TargetDriveBox, 'b');
    QCOMPARE(w.TargetDirectory(), std::string("B:\\"));
    // A marker: it shows up in the list after a new read and stays absent when the refusal comes
    // before any attempt to create.
    f.vols.MakeDir("B:\\LATER");
    ModalRobot robot;
    QTest::keyClicks(w.NewFolderEdit, "NEW");
    QTest::mouseClick(w.CreateFolderButton, Qt::LeftButton);
    QCOMPARE(f.vols.Exists("B:\\NEW"), created);
    QCOMPARE(robot.boxes.size(), created ? size_t{0} : size_t{1});
    if (!created) {
      QCOMPARE(robot.boxes[0].text, QString("There is not enough space to create the directory."));
      QCOMPARE(robot.boxes[0].icon, QMessageBox::Warning);
    }
    // The list is read again only after an attempt to create.
    QCOMPARE(Rows(w.TargetDirectoryList).contains("LATER"), created);
    // The edit is emptied whether the directory was made or refused.
    QCOMPARE(w.NewFolderEdit->text(), QString());
  }

  void enterInTheNewDirectoryEdit() {
    MainFixture f;
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    // Given without a path, so a creation under any name would be counted.
    CountCreations(f.vols);
    ModalRobot robot;
    w.NewFolderEdit->setFocus();
    QTest::keyClick(w.NewFolderEdit, Qt::Key_Return);
    // With the edit empty, Enter must do nothing at all: no attempt to create and no warning.
    QCOMPARE(f.vols.faults.Triggered(), 0);
    QVERIFY(robot.boxes.empty());

    QTest::keyClicks(w.NewFolderEdit, "Fresh");
    // Key_Enter is the key on the numeric keypad, Key_Return the main one; both have to work.
    QTest::keyClick(w.NewFolderEdit, Qt::Key_Enter);
    QCOMPARE(f.vols.faults.Triggered(), 1);
    QVERIFY(f.vols.Exists("C:\\WORK\\Fresh"));
    QVERIFY(Rows(w.TargetDirectoryList).contains("Fresh"));
    QCOMPARE(w.NewFolderEdit->text(), QString());
    QVERIFY(robot.boxes.empty());
  }
};

// Supplies main(), which runs the private slots in the order they are declared, calling those with
// a _data partner once per row. The .moc include that follows is needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_MAIN(MainListsTest)
#include "MainListsTest.moc"
