// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/MountVolumeTable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <dirent.h>
#include <libmount.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "platform/linux/SharedLibrary.h"

namespace zarp::platform {

namespace {

// libmount, opened at the first reading of the mount table rather than at
// start-up (it brings libblkid, libselinux and libpcre2 with it).
// clang-format off
#define ZARP_LIBMOUNT_FUNCTIONS(X) \
  X(mnt_new_table) \
  X(mnt_unref_table) \
  X(mnt_new_iter) \
  X(mnt_free_iter) \
  X(mnt_table_set_parser_errcb) \
  X(mnt_table_parse_stream) \
  X(mnt_table_next_fs) \
  X(mnt_fs_get_target) \
  X(mnt_fs_get_fstype) \
  X(mnt_fs_get_source) \
  X(mnt_fs_get_vfs_options) \
  X(mnt_fs_get_fs_options) \
  X(mnt_fs_get_devno) \
  X(mnt_fs_is_netfs) \
  X(mnt_fs_is_swaparea) \
  X(mnt_fs_is_pseudofs) \
  X(mnt_optstr_get_option)
// clang-format on

struct Libmount {
  ZARP_LIBMOUNT_FUNCTIONS(ZARP_LIBRARY_POINTER)
  static void Fill(SharedLibrary& library, Libmount& table) { ZARP_LIBMOUNT_FUNCTIONS(ZARP_LIBRARY_LOOKUP) }
};

const Libmount& Mnt() {
  const LoadedTable<Libmount>& l = LoadOnce<Libmount>(ZARP_LIBMOUNT_SONAME);
  // Without it not one drive can be listed, so nothing can be done at all.
  if (!l.problem.empty()) ExitForMissingLibrary(l.problem);
  return l.table;
}

constexpr unsigned kRamDiskMajor = 1;
constexpr unsigned kFloppyMajor = 2;
constexpr unsigned kCdRomMajor = 11;

bool Under(const std::string& path, std::string_view dir) {
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

bool AtOrUnder(const std::string& path, std::string_view dir) { return path == dir || Under(path, dir); }

// Where media show up; a tmpfs mounted here counts as a RAM disk.
bool MediaLocation(const std::string& mp) {
  return Under(mp, "/media") || Under(mp, "/run/media") || Under(mp, "/mnt");
}

// Mounts of the system itself, which no user would see as a disk.
bool SystemLocation(const std::string& mp) {
  if (Under(mp, "/run/media")) return false;
  static constexpr std::array<std::string_view, 8> dirs = {"/proc", "/sys", "/dev",  "/run",
                                                           "/boot", "/efi", "/snap", "/var/lib/snapd"};
  return std::any_of(dirs.begin(), dirs.end(), [&](std::string_view d) { return AtOrUnder(mp, d); });
}

bool HasOption(const char* optstr, const char* name) {
  return optstr && Mnt().mnt_optstr_get_option(optstr, name, nullptr, nullptr) == 0;
}

// A file bind-mounted over another (containers' /etc/hosts and the like).
bool MountedOverFile(const std::string& mp) {
  struct stat st {};
  return ::stat(mp.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path);
  std::string s;
  std::getline(in, s);
  return s;
}

// udev writes unusual characters of a label as \xNN.
std::string DecodeUdevName(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x') {
      const std::string hex = s.substr(i + 2, 2);
      char* end = nullptr;
      const long v = std::strtol(hex.c_str(), &end, 16);
      if (hex.size() == 2 && end == hex.c_str() + 2) {
        out += static_cast<char>(v);
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

struct TableDeleter {
  void operator()(libmnt_table* t) const { Mnt().mnt_unref_table(t); }
};
struct IterDeleter {
  void operator()(libmnt_iter* i) const { Mnt().mnt_free_iter(i); }
};
struct FileDeleter {
  void operator()(FILE* f) const { fclose(f); }
};

int SkipBadLine(libmnt_table*, const char*, int) { return 1; }

// The kinds of drive whose disk a user takes out and puts in.
bool RemovableKind(DriveKind k) { return k == DriveKind::Floppy || k == DriveKind::Removable || k == DriveKind::CdRom; }

}  // namespace

std::optional<std::string> ReadProcMountInfo() {
  std::ifstream in("/proc/self/mountinfo");
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

DeviceFacts ProbeDevice(const std::string& source, unsigned major, unsigned minor) {
  DeviceFacts facts;
  if (major != 0) {
    const std::string sys = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    if (char* real = ::realpath(sys.c_str(), nullptr)) {
      std::string dir = real;
      ::free(real);
      // A partition's flag is held by the disk it belongs to.
      struct stat st {};
      if (::stat((dir + "/partition").c_str(), &st) == 0) dir = dir.substr(0, dir.rfind('/'));
      // An image on a loop device is detached and another attached in its
      // place as a disk is changed in its drive.
      facts.removable = ReadSmallFile(dir + "/removable") == "1" || ::stat((dir + "/loop").c_str(), &st) == 0;
    }
  }
  if (source.rfind("/dev/", 0) == 0) {
    char* dev = ::realpath(source.c_str(), nullptr);
    if (!dev) return facts;
    const std::string device = dev;
    ::free(dev);
    const std::string byLabel = "/dev/disk/by-label";
    if (DIR* d = ::opendir(byLabel.c_str())) {
      while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.') continue;
        char* target = ::realpath((byLabel + "/" + e->d_name).c_str(), nullptr);
        if (!target) continue;
        const bool same = device == target;
        ::free(target);
        if (same) {
          facts.label = DecodeUdevName(e->d_name);
          break;
        }
      }
      ::closedir(d);
    }
  }
  return facts;
}

std::function<bool()> WatchMountTable() {
  // The kernel marks an open mountinfo with a priority event on every mount
  // and unmount; a poll that reports it also clears it for this descriptor.
  struct Watch {
    int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    ~Watch() {
      if (fd >= 0) ::close(fd);
    }
  };
  auto watch = std::make_shared<Watch>();
  return [watch] {
    if (watch->fd < 0) return true;
    pollfd p{watch->fd, POLLPRI, 0};
    if (::poll(&p, 1, 0) < 0) return true;
    return (p.revents & (POLLPRI | POLLERR)) != 0;
  };
}

MountVolumeTable::MountVolumeTable() : MountVolumeTable(ReadProcMountInfo, ProbeDevice) {
  changed_ = WatchMountTable();
}

MountVolumeTable::MountVolumeTable(MountInfoSource source, DeviceProbe probe)
    : source_(std::move(source)), probe_(std::move(probe)) {}

std::optional<std::vector<MountVolumeTable::Mounted>> MountVolumeTable::ReadMounts(Volume& root) {
  std::optional<std::string> text = source_ ? source_() : std::nullopt;
  if (!text || text->empty()) return std::nullopt;

  const Libmount& mnt = Mnt();
  std::unique_ptr<FILE, FileDeleter> stream(::fmemopen(text->data(), text->size(), "r"));
  std::unique_ptr<libmnt_table, TableDeleter> table(mnt.mnt_new_table());
  std::unique_ptr<libmnt_iter, IterDeleter> iter(mnt.mnt_new_iter(MNT_ITER_FORWARD));
  if (!stream || !table || !iter) return std::nullopt;
  mnt.mnt_table_set_parser_errcb(table.get(), SkipBadLine);
  if (mnt.mnt_table_parse_stream(table.get(), stream.get(), "mountinfo") != 0) return std::nullopt;

  // The later of two mounts at one point hides the earlier.
  std::map<std::string, Mounted> byPoint;
  libmnt_fs* fs = nullptr;
  while (mnt.mnt_table_next_fs(table.get(), iter.get(), &fs) == 0) {
    const char* targetC = mnt.mnt_fs_get_target(fs);
    if (!targetC) continue;
    const std::string mp = targetC;
    const std::string type = mnt.mnt_fs_get_fstype(fs) ? mnt.mnt_fs_get_fstype(fs) : "";
    const std::string source = mnt.mnt_fs_get_source(fs) ? mnt.mnt_fs_get_source(fs) : "";
    const bool readOnly =
        HasOption(mnt.mnt_fs_get_vfs_options(fs), "ro") || HasOption(mnt.mnt_fs_get_fs_options(fs), "ro");
    const dev_t devno = mnt.mnt_fs_get_devno(fs);
    const unsigned maj = major(devno);
    const unsigned min = minor(devno);
    if (mp == "/") {
      root.readOnly = readOnly;
      // Named in the drive lists like every other volume.
      root.label = probe_ ? probe_(source, maj, min).label : std::string();
      byPoint.erase(mp);
      continue;
    }
    const bool ram = type == "tmpfs" || type == "ramfs" || maj == kRamDiskMajor;
    const bool block = source.rfind("/dev/", 0) == 0 || maj != 0;
    const bool remote = mnt.mnt_fs_is_netfs(fs) != 0;
    const bool media = MediaLocation(mp);
    bool lettered =
        !SystemLocation(mp) && !mnt.mnt_fs_is_swaparea(fs) &&
        ((block && !mnt.mnt_fs_is_pseudofs(fs)) || remote || (media && (ram || !mnt.mnt_fs_is_pseudofs(fs))));
    // Not asked of a remote mount: a stat there can hang while its server is away.
    if (lettered && !remote && MountedOverFile(mp)) lettered = false;
    if (!lettered) {
      // A system mount over a lettered one hides it as well.
      byPoint.erase(mp);
      continue;
    }

    Mounted m;
    m.key = mp + '\n' + std::to_string(maj) + ':' + std::to_string(min);
    Volume& v = m.volume;
    v.mountPoint = mp;
    v.readOnly = readOnly;
    const DeviceFacts facts = probe_ ? probe_(source, maj, min) : DeviceFacts{};
    v.label = facts.label;
    if (maj == kFloppyMajor) {
      v.kind = DriveKind::Floppy;
    } else if (maj == kCdRomMajor || type == "iso9660" || type == "udf") {
      v.kind = DriveKind::CdRom;
    } else if (remote) {
      v.kind = DriveKind::Remote;
    } else if (ram) {
      v.kind = DriveKind::RamDisk;
    } else if (facts.removable || Under(mp, "/media") || Under(mp, "/run/media")) {
      v.kind = DriveKind::Removable;
    } else {
      v.kind = DriveKind::Fixed;
    }
    byPoint[mp] = std::move(m);
  }
  std::vector<Mounted> out;
  for (auto& [mp, m] : byPoint) out.push_back(std::move(m));  // in the order of mount points
  return out;
}

char MountVolumeTable::FreeLetter(DriveKind kind) const {
  auto free = [this](char c) { return c != 'C' && held_.find(c) == held_.end(); };
  if (kind == DriveKind::Floppy) {
    for (char c : {'A', 'B'}) {
      if (free(c)) return c;
    }
  }
  for (char c = 'D'; c <= 'Z'; ++c) {
    if (free(c)) return c;
  }
  return 0;
}

char MountVolumeTable::LetterOfSameDrive(const Mounted& m) const {
  auto device = [](const Mounted& x) { return x.key.substr(x.key.rfind('\n') + 1); };
  auto lastOf = [this](char letter) -> const Mounted* {
    const auto it = lastHeld_.find(letter);
    return it == lastHeld_.end() ? nullptr : &it->second;
  };
  for (char letter : vacant_) {
    const Mounted* last = lastOf(letter);
    if (last && last->volume.mountPoint == m.volume.mountPoint) return letter;
  }
  // Numbers of the kernel's anonymous devices (major 0) are handed out again
  // to unrelated mounts; only a real device stands for a drive.
  if (device(m).rfind("0:", 0) == 0) return 0;
  for (char letter : vacant_) {
    const Mounted* last = lastOf(letter);
    if (last && device(*last) == device(m)) return letter;
  }
  return 0;
}

MountVolumeTable& MachineVolumeTable() {
  static MountVolumeTable table;
  return table;
}

void MountVolumeTable::AwaitDisk(char letter) {
  std::lock_guard lock(mutex_);
  awaited_ = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::vector<Volume> MountVolumeTable::Snapshot() {
  std::lock_guard lock(mutex_);
  // Every path resolved asks for the table; reading and parsing it each time
  // would cost more than the copy itself.
  if (changed_ && !last_.empty() && !changed_()) return last_;
  Volume root;
  root.letter = 'C';
  root.mountPoint = "/";
  root.kind = DriveKind::Fixed;
  const std::optional<std::vector<Mounted>> mounts = ReadMounts(root);
  if (!mounts) {
    if (!last_.empty()) return last_;
    return {root};
  }

  // Letters of volumes that went away are freed before new volumes are placed,
  // so that a disk swapped between two readings takes the letter of the last.
  std::set<std::string> present;
  for (const Mounted& m : *mounts) present.insert(m.key);
  for (auto it = held_.begin(); it != held_.end();) {
    if (present.count(it->second) == 0) {
      vacant_.insert(it->first);
      it = held_.erase(it);
    } else {
      ++it;
    }
  }
  std::map<std::string, char> letterOf;
  for (const auto& [letter, key] : held_) letterOf[key] = letter;

  std::vector<Volume> out{root};
  for (const Mounted& m : *mounts) {
    char letter = 0;
    if (auto it = letterOf.find(m.key); it != letterOf.end()) {
      letter = it->second;
    } else {
      // A disk swapped in its drive takes the drive's letter again, also when
      // a lower letter is vacant: the job goes on asking for that letter.
      // The drive a job waits on comes first: a new stick may get the device
      // or the mount point another drive's disk last had.
      if (awaited_ != 0 && vacant_.count(awaited_) != 0 && RemovableKind(m.volume.kind)) letter = awaited_;
      if (letter == 0) letter = LetterOfSameDrive(m);
      if (letter == 0) letter = FreeLetter(m.volume.kind);
      if (letter == 0) continue;  // more volumes than letters
      held_[letter] = m.key;
      lastHeld_[letter] = m;
      vacant_.erase(letter);
    }
    Volume v = m.volume;
    v.letter = letter;
    lastKind_[letter] = v.kind;
    out.push_back(v);
  }
  for (char letter : vacant_) {
    Volume v;
    v.letter = letter;
    v.ready = false;
    v.kind = lastKind_[letter];
    out.push_back(v);
  }
  std::sort(out.begin(), out.end(), [](const Volume& a, const Volume& b) { return a.letter < b.letter; });
  last_ = out;
  return out;
}

}  // namespace zarp::platform
