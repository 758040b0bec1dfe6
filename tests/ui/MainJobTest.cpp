// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Whole jobs through the windows only: a cut onto disks and the paste back,
// and the refusals of the OK click as the user sees them.
#include <QLineEdit>
#include <filesystem>

#include "tests/ui/MainFixture.h"

using zarp::test::ChooseDrive;
using zarp::test::MainFixture;
using zarp::test::ModalRobot;
using zarp::test::Pattern;
using zarp::ui::Application;

namespace {

// The piece counts below follow from this size. The 720 KB choice puts 729000 bytes in a piece, so
// 1000000 bytes need 2 pieces; the 360 KB choice puts 360000, so they need 3. A new size here
// means new values in the pieces column and in the "3 disks" text.
constexpr size_t kSourceSize = 1000000;

// Descriptors of this process open on files of the test volumes: the job's
// files, and nothing of Qt's own.
int OpenVolumeFiles(zarp::test::TestVolumes& v) {
  // The drives' directories are taken to lie side by side under one parent, so the parent of C:'s
  // directory covers A: as well.
  const std::filesystem::path base = std::filesystem::path(v.Root('C')).parent_path();
  int n = 0;
  // Linux lists one link per open descriptor here. The iterator's own descriptor is among them,
  // but its link leads into /proc and is not counted.
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(e.path(), ec);
    // A descriptor whose link cannot be read is passed over. The slash after the base keeps a
    // neighbour out: with base /tmp/v1, a file in /tmp/v10 does not match.
    if (!ec && target.string().rfind(base.string() + "/", 0) == 0) ++n;
  }
  return n;
}

// C:\WORK\REPORT.TXT to cut, C:\WORK\OUT to paste into, a floppy in A:.
// A name whose eighth byte is the first half of a character tries the DOS
// header's shortening.
const char* const kCutInsideACharacter = "aaaaaaa\u00c4.txt";

// Both files to be cut hold the same pattern, so the paste is compared with Pattern(kSourceSize,
// 7) whichever row ran.
void JobVolumes(zarp::test::TestVolumes& v) {
  v.WriteFile("C:\\WORK\\REPORT.TXT", Pattern(kSourceSize, 7));
  v.WriteFile(std::string("C:\\WORK\\") + kCutInsideACharacter, Pattern(kSourceSize, 7));
  // Two pieces of "1,&44 MB": the second would be this file itself.
  v.WriteFile("C:\\WORK\\data.2", Pattern(1500000, 8));
  // Its piece names would be 257 bytes long.
  v.WriteFile("C:\\WORK\\" + std::string(255, 'n'), Pattern(1500000, 8));
  v.MakeDir("C:\\WORK\\OUT");
  // The cut test finds all its pieces on this one floppy, so the source and the headers together
  // must fit in 1457664 bytes.
  v.AddDrive('A', 1457664, 512);
}

}  // namespace

class MainJobTest : public QObject {
  Q_OBJECT

 private slots:
  void cutThenPasteGivesTheFileBack_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<bool>("windowsHeader");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("base");     // of the pieces
    QTest::addColumn<QString>("joined");   // the name the paste restores
    QTest::newRow("720 KB, Windows header") << "Size720Button" << true << 2 << "REPORT.TXT" << "REPORT"
                                            << "REPORT.TXT";
    QTest::newRow("360 KB, DOS header") << "Size360Button" << false << 3 << "REPORT.TXT" << "REPORT"
                                        << "REPORT.TXT";
    QTest::newRow("DOS header, a name cut back to whole characters")
        << "Size360Button" << false << 3 << QString::fromUtf8(kCutInsideACharacter) << "aaaaaaa" << "aaaaaaa.txt";
  }

  void cutThenPasteGivesTheFileBack() {
    QFETCH(QString, size);
    QFETCH(bool, windowsHeader);
    QFETCH(int, pieces);
    QFETCH(QString, file);
    QFETCH(QString, base);
    QFETCH(QString, joined);
    MainFixture f(JobVolumes);
    zarp::ui::MainWindow& w = f.w();

    // Cut the file onto A:.
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, file));
    QTest::mouseClick(w.findChild<QRadioButton*>(size), Qt::LeftButton);
    QTest::mouseClick(windowsHeader ? w.WindowsFormatButton : w.DosFormatButton, Qt::LeftButton);
    ChooseDrive(w.TargetDriveBox, 'a');
    QCOMPARE(w.TargetDirectory(), std::string("A:\\"));
    {
      ModalRobot robot(true);
      QTest::mouseClick(w.OkButton, Qt::LeftButton);
      QVERIFY(robot.closed);
      QCOMPARE(robot.readyClicks, pieces + 1);  // "&Proceed", then one click per disk
      QCOMPARE(robot.prompts.front(), QString("%1 disks will be needed.").arg(pieces));
      QCOMPARE(robot.prompts[1], QString("Please insert a disk in drive A: ."));
      QVERIFY(robot.boxes.empty());
    }
    // The pieces and nothing else, each name made of whole characters.
    QStringList names, onDisk;
    for (int i = 1; i <= pieces; ++i) names << base + "." + QString::number(i);
    for (const auto& e : std::filesystem::directory_iterator(f.vols.Root('A'))) {
      onDisk << QString::fromStdString(e.path().filename().string());
    }
    onDisk.sort();
    QCOMPARE(onDisk, names);
    QCOMPARE(OpenVolumeFiles(f.vols), 0);

    // Paste from the starting file on A: into C:\WORK\OUT.
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    ChooseDrive(w.SourceDriveBox, 'a');
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, base + ".1"));
    ChooseDrive(w.TargetDriveBox, 'c');
    QVERIFY(zarp::test::OpenFolder(w.TargetDirectoryList, "OUT"));
    QCOMPARE(w.TargetDirectory(), std::string("C:\\WORK\\OUT"));
    {
      ModalRobot robot(true);
      QTest::mouseClick(w.OkButton, Qt::LeftButton);
      QVERIFY(robot.closed);
      QCOMPARE(robot.prompts.front(), QString("The file was cut in %1 single files.").arg(pieces));
      QVERIFY(robot.boxes.empty());
    }
    QVERIFY(f.vols.ReadFile("C:\\WORK\\OUT\\" + joined.toStdString()) == Pattern(kSourceSize, 7));
    QCOMPARE(OpenVolumeFiles(f.vols), 0);
    // The window is back in the mode it was in, ready for the next job.
    QVERIFY(w.PasteButton->isChecked());
    QVERIFY(w.OkButton->isEnabled());
    QCOMPARE(zarp::ui::TheProgressDialog->DiskPercentLabel->text(), QString("0 %"));
  }

  void otherSizeTakesEffectOnOk() {
    MainFixture f(JobVolumes);
    zarp::ui::MainWindow& w = f.w();
    zarp::JobState& job = Application::Instance().Job();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "REPORT.TXT"));
    QTest::mouseClick(w.OtherSizeButton, Qt::LeftButton);
    QTest::keyClicks(w.OtherSizeEdit, "400");
    QCOMPARE(job.PieceSize, 0);
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QCOMPARE(job.PieceSize, 0);

    ModalRobot robot;
    QString announced;
    int openDuringJob = -1;
    robot.onDialog = [&](zarp::ui::ProgressDialog& d) {
      announced = d.StatusLabel->text();
      openDuringJob = OpenVolumeFiles(f.vols);
      d.CancelButton->click();
    };
    QTest::mouseClick(w.OkButton, Qt::LeftButton);
    QCOMPARE(job.PieceSize, 400000);
    QCOMPARE(openDuringJob, 1);  // the source, for the whole job
    QCOMPARE(OpenVolumeFiles(f.vols), 0);
    QCOMPARE(announced, QString("3 disks will be needed."));
    QVERIFY(robot.boxes.empty());
  }

  void refusalsShowAWarningAndPlaceTheFocus_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("other");
    QTest::addColumn<QString>("otherText");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("selectedText");
    // "OkButton" is the focus left as it was: the click put it there.
    QTest::newRow("no file, cut") << true << "" << true << "" << "You did not select a file." << "SourceFileList" << "";
    QTest::newRow("no file, paste") << false << "" << false << "" << "You did not select a file." << "SourceFileList"
                                    << "";
    QTest::newRow("no size, cut") << true << "REPORT.TXT" << true << "" << "You did not enter a filesize."
                                  << "OtherSizeEdit" << "";
    QTest::newRow("invalid size, cut") << true << "REPORT.TXT" << true << "36O" << "The entered filesize is not valid."
                                       << "OtherSizeEdit" << "36O";
    QTest::newRow("no size, paste") << false << "REPORT.TXT" << true << "" << "You did not enter a filesize."
                                    << "OkButton" << "";
    QTest::newRow("invalid size, paste") << false << "REPORT.TXT" << true << "0720"
                                         << "The entered filesize is not valid." << "OkButton" << "";
    QTest::newRow("source too small") << true << "alpha.txt" << false << "" 
                                      << "The sourcefile is smaller than the specified filesize." << "OkButton" << "";
    QTest::newRow("not a starting file") << false << "alpha.txt" << false << ""
                                         << "The file \"alpha.txt\" is no ZARP-starting-file." << "OkButton" << "";
    // The target directory is the source's own, C:\WORK.
    QTest::newRow("the source among its own pieces")
        << true << "data.2" << false << ""
        << "The piece \"data.2\" would replace the sourcefile \"data.2\". Please choose another target directory."
        << "OkButton" << "";
    const QString longName(255, QLatin1Char('n'));
    QTest::newRow("piece names too long")
        << true << longName << false << ""
        << "The names of the pieces of \"" + longName +
               "\" are too long for the target drive. Please give the file a shorter name."
        << "OkButton" << "";
  }

  void refusalsShowAWarningAndPlaceTheFocus() {
    QFETCH(bool, cut);
    QFETCH(QString, file);
    QFETCH(bool, other);
    QFETCH(QString, otherText);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, selectedText);
    MainFixture f(JobVolumes);
    zarp::ui::MainWindow& w = f.w();
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    if (other) {
      QTest::mouseClick(w.OtherSizeButton, Qt::LeftButton);
      QTest::keyClicks(w.OtherSizeEdit, otherText);
    }
    if (!cut) QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    if (!file.isEmpty()) QVERIFY(zarp::test::SelectFile(w.SourceFileList, file));

    ModalRobot robot;
    QTest::mouseClick(w.OkButton, Qt::LeftButton);
    QCOMPARE(robot.boxes.size(), size_t{1});
    QCOMPARE(robot.boxes[0].text, message);
    QCOMPARE(robot.boxes[0].title, QString("Warnung"));
    QCOMPARE(robot.boxes[0].icon, QMessageBox::Warning);
    QVERIFY(w.focusWidget());
    QCOMPARE(w.focusWidget()->objectName(), focus);
    QCOMPARE(w.OtherSizeEdit->selectedText(), selectedText);
    QVERIFY(!zarp::ui::TheProgressDialog->isVisible());
  }

  // Names that someone else chose are shown as plain text wherever the
  // windows show them: in the labels, the drive box, the progress dialog and
  // the message boxes, never read as markup.
  void namesFromOutsideAreShownAsTheyAre_data() {
    QTest::addColumn<QString>("odd");
    QTest::addColumn<bool>("storable");  // whether a paste makes a file of that name
    QTest::newRow("ESC") << QString("\x1b[31m") << false;
    QTest::newRow("BEL") << QString("\a") << false;
    QTest::newRow("CR") << QString("\rSPOOF") << false;
    QTest::newRow("U+009B") << QString(QChar(0x9b)) << true;
    QTest::newRow("markup") << QString("<b>B&amp;<u>") << true;  // a name holds no "/"
  }

  void namesFromOutsideAreShownAsTheyAre() {
    QFETCH(QString, odd);
    QFETCH(bool, storable);
    const QString source = "R" + odd + ".TXT";
    const QString other = "N" + odd + ".2";
    const QString folder = "D" + odd;
    MainFixture f([&](zarp::test::TestVolumes& v) {
      JobVolumes(v);
      v.WriteFile("C:\\WORK\\" + source.toStdString(), Pattern(kSourceSize, 7));
      v.WriteFile("C:\\WORK\\" + other.toStdString(), Pattern(100, 7));
      v.MakeDir("C:\\WORK\\" + folder.toStdString());
      v.Drive('A').label = "L" + odd.toStdString();
    });
    zarp::ui::MainWindow& w = f.w();
    zarp::ui::ProgressDialog& d = *zarp::ui::TheProgressDialog;
    const auto plain = [](const QLabel* l) { return l->textFormat() == Qt::PlainText; };

    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QCOMPARE(w.TargetDriveBox->itemText(w.TargetDriveBox->findData(QVariant(int('a')))), "a: [L" + odd + "]");
    QVERIFY(zarp::test::OpenFolder(w.TargetDirectoryList, folder));
    QTest::mouseClick(w.CutButton, Qt::LeftButton);
    QCOMPARE(w.TargetPathLabel->text(), "C:\\WORK\\" + folder);
    QVERIFY(plain(w.TargetPathLabel));
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, source));
    QCOMPARE(w.SelectedFileLabel->text(), source);
    QVERIFY(plain(w.SelectedFileLabel));

    // Cut onto A:; the dialog keeps its completion text after it has closed.
    QTest::mouseClick(w.Size720Button, Qt::LeftButton);
    ChooseDrive(w.TargetDriveBox, 'a');
    {
      ModalRobot robot(true);
      QTest::mouseClick(w.OkButton, Qt::LeftButton);
      QVERIFY(robot.closed);
      QVERIFY(robot.boxes.empty());
    }
    QCOMPARE(d.StatusLabel->text(), "\"" + source + "\" was cut.");
    QVERIFY(plain(d.StatusLabel));

    // A file that is no starting file is named in the warning.
    QTest::mouseClick(w.PasteButton, Qt::LeftButton);
    ChooseDrive(w.SourceDriveBox, 'c');
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, other));
    {
      ModalRobot robot;
      QTest::mouseClick(w.OkButton, Qt::LeftButton);
      QCOMPARE(robot.boxes.size(), size_t{1});
      QCOMPARE(robot.boxes[0].text, "The file \"" + other + "\" is no ZARP-starting-file.");
      QCOMPARE(robot.boxes[0].format, Qt::PlainText);
    }

    // The paste back names the stored name, or refuses one with a control
    // character, naming the starting file.
    ChooseDrive(w.SourceDriveBox, 'a');
    QVERIFY(zarp::test::SelectFile(w.SourceFileList, "R" + odd + ".1"));
    ChooseDrive(w.TargetDriveBox, 'c');
    QVERIFY(zarp::test::OpenFolder(w.TargetDirectoryList, "OUT"));
    {
      ModalRobot robot(true);
      QTest::mouseClick(w.OkButton, Qt::LeftButton);
      if (storable) {
        QVERIFY(robot.closed);
        QVERIFY(robot.boxes.empty());
      } else {
        QCOMPARE(robot.boxes.size(), size_t{1});
        QCOMPARE(robot.boxes[0].text, "The file \"R" + odd + ".1\" is no ZARP-starting-file.");
        QCOMPARE(robot.boxes[0].format, Qt::PlainText);
      }
    }
    if (storable) {
      QCOMPARE(d.StatusLabel->text(), "\"" + source + "\" was pasted.");
      QVERIFY(plain(d.StatusLabel));
      QVERIFY(f.vols.ReadFile("C:\\WORK\\OUT\\" + source.toStdString()) == Pattern(kSourceSize, 7));
    }
  }
};

QTEST_MAIN(MainJobTest)
#include "MainJobTest.moc"
