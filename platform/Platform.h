// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The file services and drive queries behind the job logic and the windows.
// Paths are drive paths: "C:\DATA\REPORT.TXT", a root as "C:" or "C:\", one
// backslash between a directory and a name. A path without a drive letter is
// relative to the current directory, which the platform keeps as a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/File.h"

namespace zarp::platform {

enum class DriveKind { Floppy, Removable, Fixed, Remote, CdRom, RamDisk };

struct DriveInfo {
  char letter = 'C';       // upper case
  std::string nativeRoot;  // mount point; empty when nothing is mounted
  std::string label;
  // What the drive lists call the volume: its label, or where it has none the
  // folder name of its mount point; empty when nothing is mounted.
  std::string name;
  DriveKind kind = DriveKind::Fixed;
  bool ready = true;
  bool readOnly = false;
};

struct SpaceInfo {
  std::uint64_t freeBytes = 0;     // available to the user
  std::uint64_t clusterBytes = 0;  // fundamental block size
};

struct DirEntry {
  std::string name;
  bool isDirectory = false;
};

// Puts what was written to one volume on its medium, all at once. It answers
// for everything written there from the moment it was made on, whoever wrote
// it: a write that has failed to reach the medium since makes Flush fail.
class VolumeFlush {
 public:
  virtual ~VolumeFlush() = default;
  // Throws IoError.
  virtual void Flush() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Files. Every open lets other opens read the file but not write it.
  std::unique_ptr<File> Open(const std::string& path, OpenMode mode) { return Open(path, mode, kNewFilePermissions); }
  // The same; a file that OpenMode::Create makes takes the read and write
  // bits of `permissions` (File::PermissionBits of the file whose bytes it is
  // to hold), less those of the umask, and its owner may always write it.
  // A file of the name that it replaces keeps its own bits as far as a new
  // file would have them. Where the system keeps no such bits, they are not
  // looked at.
  virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode, std::uint32_t permissions) = 0;
  // Opens the file for reading and closes it again at once: 0, or the code
  // the open failed with. Nothing is thrown, since a probe expects failures.
  virtual int ProbeOpen(const std::string& path) = 0;
  // A buffer inside the system for at least `capacity` bytes between a read
  // and a write (File::ReadInto, File::WriteFrom); none where the system
  // offers none, and the bytes then go through the process.
  virtual std::unique_ptr<KernelBuffer> MakeKernelBuffer(int32_t capacity) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  // Creates one directory; its parent must exist. Throws IoError.
  virtual void CreateDirectory(const std::string& path) = 0;
  // Puts a directory's entries on the medium (fsync of the directory).
  virtual void SyncDirectory(const std::string& path) = 0;
  // A flush of the volume that holds the directory `dir`. Throws IoError.
  virtual std::unique_ptr<VolumeFlush> PrepareVolumeFlush(const std::string& dir) = 0;
  // Which file `path` names now, as File::Identity tells it. Throws IoError.
  virtual FileIdentity IdentityOf(const std::string& path) = 0;
  // Gives the file `from` the name `to` in the same directory, in one step:
  // a file under `to` is replaced, and the name holds either it or the
  // renamed one. Throws IoError.
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Removes the name `path`: a link itself, never what it leads to; a
  // directory is not removed. Throws IoError.
  virtual void Remove(const std::string& path) = 0;
  // Whether anything stands under the name `path`: a file, a directory, a
  // link (also one that leads nowhere), a device.
  virtual bool NameInUse(const std::string& path) = 0;
  // Looks for a plain file `name` where an open in `mode` (Read or
  // ReadNoLink) would find one: the bare name first (against the current
  // directory), then in each directory of the list, each taken whole (a name
  // may hold a ';'). With ReadNoLink a link in the name's place is not
  // counted. Returns the path found, or an empty text.
  virtual std::string FileSearch(const std::string& name, const std::vector<std::string>& dirs, OpenMode mode) = 0;
  // Entries of a directory, without "." and ".." and without names a drive
  // path cannot express. Throws IoError.
  virtual std::vector<DirEntry> ListDirectory(const std::string& path) = 0;
  // Whether two paths name one file or directory, whatever their spelling: on
  // this machine the same device and inode. When either cannot be looked at,
  // whether both lead to the same place. Throws IoError for a drive without a
  // ready volume.
  virtual bool SameFile(const std::string& pathA, const std::string& pathB) = 0;
  // The most bytes a name may have in `directory`, as its file system holds
  // names; empty when that cannot be asked.
  virtual std::optional<std::size_t> NameLimit(const std::string& directory) = 0;

  // Drives. The table is read afresh on each call.
  virtual std::vector<DriveInfo> Drives() = 0;
  // From HoldDrives(true) to HoldDrives(false) (they nest) the drives are
  // looked up once, at the first path or drive asked for, and that answer
  // serves every later one: for a job's step, which asks for many paths of
  // one drive within moments. A disk changed meanwhile shows after the hold.
  virtual void HoldDrives(bool on) { (void)on; }
  // Free space and cluster size of the file system that holds `path`: that of
  // its nearest directory that exists, whatever letter shows it ("C:" alone
  // measures the drive's root). Empty when it cannot be queried.
  virtual std::optional<SpaceInfo> QuerySpace(const std::string& path) = 0;

  // The current directory of the current drive, and the one remembered per
  // drive (the root until a directory of that drive was made current), kept
  // as values: making a directory current never makes the process hold it,
  // so a disk can always be taken out. SetCurrentDirectory throws IoError for
  // a directory that could not be entered, and makes its drive the current
  // one. Directories are given as "C:\" for a root and "C:\DATA" otherwise.
  virtual std::string CurrentDirectory() = 0;
  virtual void SetCurrentDirectory(const std::string& path) = 0;
  virtual std::string DriveDirectory(char letter) = 0;

  // Mapping between drive paths and native paths. ToNative throws IoError
  // (NotReady) for a drive without a ready volume. FromNative gives nothing for
  // a path outside every lettered volume or one a drive path cannot express.
  // A relative native path is taken from the directory the process was
  // started in, as a command line names it.
  virtual std::string ToNative(const std::string& path) = 0;
  virtual std::optional<std::string> FromNative(const std::string& nativePath) = 0;
  // The drive path of a native path as a user names one, on the volume that
  // really holds it: the links on the way are followed first, so a link into
  // a mounted disk gives that disk's letter. With `keepName` the last name is
  // kept as given (a file is looked at in its own directory); otherwise it is
  // followed to its end. Nothing when no drive holds the path.
  virtual std::optional<std::string> FromNativeFollowingLinks(const std::string& nativePath, bool keepName) = 0;
  // Whether anything is at a native path, its links followed.
  virtual bool NativeExists(const std::string& nativePath) = 0;
};

// How many of the first `limit` bytes of a file name make whole characters in
// the encoding this system gives file names in (UTF-8 on Linux), so that a
// name cut there splits no character.
std::size_t WholeCharacterBytes(const std::string& name, std::size_t limit);

// Whether this system gives file names in UTF-8 (Linux; Windows where the
// system's code page is set to it); otherwise in a code page of its own.
bool NamesInUtf8();

// The platform the job logic and the windows use. Defaults to the machine's.
Platform& CurrentPlatform();

// The native platform of this machine, made on first use; each operating
// system has its own. Once it has read the directory the process was started
// in, the process leaves that directory, so that it holds no volume.
Platform& MachinePlatform();

// Holds the drives of `p` (see Platform::HoldDrives) for its lifetime.
class DrivesHeld {
 public:
  explicit DrivesHeld(Platform& p) : p_(p) { p_.HoldDrives(true); }
  ~DrivesHeld() { p_.HoldDrives(false); }
  DrivesHeld(const DrivesHeld&) = delete;
  DrivesHeld& operator=(const DrivesHeld&) = delete;

 private:
  Platform& p_;
};

// Makes `p` the current platform for the lifetime of the object (tests).
class ScopedPlatform {
 public:
  explicit ScopedPlatform(Platform& p);
  ~ScopedPlatform();
  ScopedPlatform(const ScopedPlatform&) = delete;
  ScopedPlatform& operator=(const ScopedPlatform&) = delete;

 private:
  Platform* previous_;
};

}  // namespace zarp::platform
