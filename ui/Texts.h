// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Every text of the windows' own: titles, menus, captions, the message
// boxes' titles and buttons, the About box and the help window. The job's
// texts and the progress dialog's button captions come from job/Messages;
// "&" marks a caption's accelerator.
#pragma once

#include <QString>
#include <string>

namespace zarp::ui {

// The program's name, and the windows' titles.
inline constexpr char kProgramName[] = "Zarp 32";
inline constexpr char kMainTitle[] = " Zarp 32";
inline constexpr char kAboutTitle[] = "About";
inline constexpr char kHelpTitle[] = "Zarp 32 Help";

// The main window's menus.
inline constexpr char kFileMenu[] = "&File";
inline constexpr char kExitItem[] = "&Exit";
inline constexpr char kHelpMenu[] = "&Help";
inline constexpr char kHelpItem[] = "&Help";
inline constexpr char kAboutItem[] = "&About";

// The main window's mode buttons and its source group.
inline constexpr char kCutCaption[] = "&Cut";
inline constexpr char kPasteCaption[] = "&Paste";
inline constexpr char kSourceGroup[] = " Source: ";
inline constexpr char kSourceDrive[] = "&Drive:";
inline constexpr char kSelectedFileCaption[] = "Selected File:";
inline constexpr char kNoneSelected[] = "<None>";
inline constexpr char kSourceDirectory[] = "D&irectory:";
inline constexpr char kSourceFile[] = "&File:";

// The main window's target group.
inline constexpr char kTargetGroup[] = " Target: ";
inline constexpr char kTargetDrive[] = "Dri&ve:";
inline constexpr char kTargetDirectory[] = "Di&rectory:";
inline constexpr char kTargetPathCaption[] = "Target Directory:";
inline constexpr char kNewFolder[] = "&New Directory:";
inline constexpr char kCreateFolder[] = "&Create";

// The main window's piece sizes, output formats and buttons.
inline constexpr char kSizeGroup[] = " Filesize: ";
inline constexpr char kSize360[] = "&360 KB";
inline constexpr char kSize720[] = "&720 KB";
inline constexpr char kSize1200[] = "1,&2 MB";
inline constexpr char kSize1440[] = "1,&44 MB";
inline constexpr char kOtherSize[] = "&Other:";
inline constexpr char kSizeUnit[] = "KB";
inline constexpr char kFormatGroup[] = "Outputformat: ";
inline constexpr char kDosFormat[] = "Zarp (D&os)";
inline constexpr char kWindowsFormat[] = "Zarp 32 (&Windows)";
inline constexpr char kOkCaption[] = "&OK";
inline constexpr char kExitCaption[] = "&Exit";

// The main window's warnings on a new directory and on its lists.
inline constexpr char kNoRoomForDirectory[] = "There is not enough space to create the directory.";
inline constexpr char kDirectoryNotCreated[] = "The directory could not be created.";
std::string DirectoryUnreadable(const std::string& path);

// The progress dialog's labels; its buttons' captions are the job's.
inline constexpr char kDiskLabel[] = "Disk:";
inline constexpr char kFileLabel[] = "File:";
// "N %", as the percent labels show it.
QString PercentText(int percent);

// The message boxes: titles, buttons, and the reports of uncaught errors.
inline constexpr char kWarningTitle[] = "Warnung";
inline constexpr char kErrorTitle[] = "Fehler";
inline constexpr char kInformationTitle[] = "Information";
inline constexpr char kOkButton[] = "OK";
inline constexpr char kYesButton[] = "&Ja";
inline constexpr char kNoButton[] = "&Nein";
QString IoErrorReport(const QString& what, int code);
inline constexpr char kUnexpectedError[] = "An unexpected error occurred.";

// The About box.
QString VersionText(const QString& version);
inline constexpr char kLanguage[] = "english";

// The help window: its buttons, and the page shown when the help file
// `path`, escaped for HTML, cannot be read.
inline constexpr char kContentsCaption[] = "&Contents";
inline constexpr char kBackCaption[] = "&Back";
inline constexpr char kCloseHelpCaption[] = "C&lose";
QString HelpMissingPage(const QString& path);

}  // namespace zarp::ui
