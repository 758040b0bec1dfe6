// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/MountVolumeTable.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <blkid.h>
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

#include "platform/linux/Descriptor.h"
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
  X(mnt_fs_get_id) \
  X(mnt_fs_get_parent_id) \
  X(mnt_fs_get_root) \
  X(mnt_fs_is_netfs) \
  X(mnt_fs_is_swaparea) \
  X(mnt_fs_is_pseudofs) \
  X(mnt_optstr_get_option)
// clang-format on

struct Libmount {
  ZARP_LIBMOUNT_FUNCTIONS(ZARP_LIBRARY_POINTER)
  static void Fill(SharedLibrary& library, Libmount& table) { ZARP_LIBMOUNT_FUNCTIONS(ZARP_LIBRARY_LOOKUP) }
};

// clang-format off
#define ZARP_LIBBLKID_FUNCTIONS(X) \
  X(blkid_new_probe_from_filename) \
  X(blkid_probe_enable_superblocks) \
  X(blkid_probe_set_superblocks_flags) \
  X(blkid_do_safeprobe) \
  X(blkid_probe_lookup_value) \
  X(blkid_free_probe)
// clang-format on

struct Libblkid {
  ZARP_LIBBLKID_FUNCTIONS(ZARP_LIBRARY_POINTER)
  static void Fill(SharedLibrary& library, Libblkid& table) { ZARP_LIBBLKID_FUNCTIONS(ZARP_LIBRARY_LOOKUP) }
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

// One line of the mount table, as the rules below need it.
struct TableLine {
  int id = 0;
  int parent = 0;
  std::string target;
  std::string root;  // the directory of its file system that is mounted there
  dev_t devno = 0;
};

// Whether `dir` is `path` or one of the directories above it.
bool AtOrAbove(const std::string& dir, const std::string& path) { return dir == "/" || AtOrUnder(path, dir); }

// Whether a later line of the table hides line `i`: a mount at its mount
// point or above it that is not one of the mounts it sits on.
bool Hidden(const std::vector<TableLine>& lines, size_t i, const std::map<int, size_t>& byId) {
  std::set<int> below;
  int at = lines[i].parent;
  for (size_t steps = 0; steps < lines.size() && below.insert(at).second; ++steps) {
    const auto it = byId.find(at);
    if (it == byId.end()) break;
    at = lines[it->second].parent;
  }
  for (size_t j = i + 1; j < lines.size(); ++j) {
    if (lines[j].target == "/" || below.count(lines[j].id) != 0) continue;
    if (AtOrAbove(lines[j].target, lines[i].target)) return true;
  }
  return false;
}

}  // namespace

std::string LabelOnDisk(const std::string& device) {
  const LoadedTable<Libblkid>& l = LoadOnce<Libblkid>(ZARP_LIBBLKID_SONAME);
  // Without it the label comes from udev's link or the folder's name.
  if (!l.problem.empty()) return {};
  const Libblkid& b = l.table;
  // Opened for reading for the moment of the probe; nothing is kept open.
  blkid_probe probe = b.blkid_new_probe_from_filename(device.c_str());
  if (!probe) return {};
  std::string label;
  b.blkid_probe_enable_superblocks(probe, 1);
  b.blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL);
  if (b.blkid_do_safeprobe(probe) == 0) {
    const char* value = nullptr;
    size_t length = 0;
    if (b.blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value) label = value;
  }
  b.blkid_free_probe(probe);
  return label;
}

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
    // The disk's own label first: udev makes no link where it does not run
    // or the device is not its own (a disk mounted by hand, an image).
    facts.label = LabelOnDisk(device);
    if (!facts.label.empty()) return facts;
    const std::string byLabel = "/dev/disk/by-label";
    if (const DirectoryStream d{::opendir(byLabel.c_str())}) {
      while (const dirent* e = ::readdir(d.get())) {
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
    }
  }
  return facts;
}

std::function<bool()> WatchMountTable() {
  // The kernel marks an open mountinfo with a priority event on every mount
  // and unmount; a poll that reports it also clears it for this descriptor.
  auto watch = std::make_shared<Descriptor>(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
  return [watch] {
    if (!*watch) return true;
    pollfd p{watch->Get(), POLLPRI, 0};
    if (::poll(&p, 1, 0) < 0) return true;
    return (p.revents & (POLLPRI | POLLERR)) != 0;
  };
}

namespace {

// The volumes of a mount table, and the files on them, as this system shows them.
class MountListing : public VolumeSource {
 public:
  MountListing(MountVolumeTable::MountInfoSource source, MountVolumeTable::DeviceProbe probe,
               std::function<bool()> changed)
      : source_(std::move(source)), probe_(std::move(probe)), changed_(std::move(changed)) {}

  std::optional<std::vector<ListedVolume>> List(Volume& root) override;
  std::string RootMountPoint() override { return "/"; }
  bool MayHaveChanged() override { return !changed_ || changed_(); }
  std::optional<std::uint64_t> PlainFileSize(const std::string& mountPoint, const std::vector<std::string>& directory,
                                             const std::string& name) override {
    std::string path = mountPoint;
    for (const std::string& part : directory) path += "/" + part;
    path += "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
  }

 private:
  MountVolumeTable::MountInfoSource source_;
  MountVolumeTable::DeviceProbe probe_;
  // True when the table may have changed since the last call; none means
  // every snapshot reads the table.
  std::function<bool()> changed_;
};

}  // namespace

MountVolumeTable::MountVolumeTable()
    : LetterTable(std::make_unique<MountListing>(ReadProcMountInfo, ProbeDevice, WatchMountTable())) {}

MountVolumeTable::MountVolumeTable(MountInfoSource source, DeviceProbe probe)
    : LetterTable(std::make_unique<MountListing>(std::move(source), std::move(probe), nullptr)) {}

std::optional<std::vector<ListedVolume>> MountListing::List(Volume& root) {
  std::optional<std::string> text = source_ ? source_() : std::nullopt;
  if (!text || text->empty()) return std::nullopt;

  const Libmount& mnt = Mnt();
  std::unique_ptr<FILE, FileDeleter> stream(::fmemopen(text->data(), text->size(), "r"));
  std::unique_ptr<libmnt_table, TableDeleter> table(mnt.mnt_new_table());
  std::unique_ptr<libmnt_iter, IterDeleter> iter(mnt.mnt_new_iter(MNT_ITER_FORWARD));
  if (!stream || !table || !iter) return std::nullopt;
  mnt.mnt_table_set_parser_errcb(table.get(), SkipBadLine);
  if (mnt.mnt_table_parse_stream(table.get(), stream.get(), "mountinfo") != 0) return std::nullopt;

  // The lines in the table's order, which is the order of mounting.
  std::vector<TableLine> lines;
  std::vector<libmnt_fs*> entries;
  std::map<int, size_t> byId;
  libmnt_fs* fs = nullptr;
  while (mnt.mnt_table_next_fs(table.get(), iter.get(), &fs) == 0) {
    if (!mnt.mnt_fs_get_target(fs)) continue;
    TableLine line;
    line.id = mnt.mnt_fs_get_id(fs);
    line.parent = mnt.mnt_fs_get_parent_id(fs);
    line.target = mnt.mnt_fs_get_target(fs);
    line.root = mnt.mnt_fs_get_root(fs) ? mnt.mnt_fs_get_root(fs) : "/";
    line.devno = mnt.mnt_fs_get_devno(fs);
    byId[line.id] = lines.size();
    lines.push_back(line);
    entries.push_back(fs);
  }

  std::vector<ListedVolume> out;
  // One letter per volume: the same directory of one file system mounted at
  // another point again (a bind mount, the device mounted twice).
  std::set<std::pair<dev_t, std::string>> volumes;
  for (size_t i = 0; i < lines.size(); ++i) {
    fs = entries[i];
    const std::string& mp = lines[i].target;
    const std::string type = mnt.mnt_fs_get_fstype(fs) ? mnt.mnt_fs_get_fstype(fs) : "";
    const std::string source = mnt.mnt_fs_get_source(fs) ? mnt.mnt_fs_get_source(fs) : "";
    const bool readOnly =
        HasOption(mnt.mnt_fs_get_vfs_options(fs), "ro") || HasOption(mnt.mnt_fs_get_fs_options(fs), "ro");
    const dev_t devno = lines[i].devno;
    const unsigned maj = major(devno);
    const unsigned min = minor(devno);
    if (mp == "/") {
      root.readOnly = readOnly;
      // Named in the drive lists like every other volume.
      root.label = probe_ ? probe_(source, maj, min).label : std::string();
      continue;
    }
    const bool ram = type == "tmpfs" || type == "ramfs" || maj == kRamDiskMajor;
    const bool block = source.rfind("/dev/", 0) == 0 || maj != 0;
    const bool remote = mnt.mnt_fs_is_netfs(fs) != 0;
    const bool media = MediaLocation(mp);
    bool lettered =
        !SystemLocation(mp) && !mnt.mnt_fs_is_swaparea(fs) &&
        ((block && !mnt.mnt_fs_is_pseudofs(fs)) || remote || (media && (ram || !mnt.mnt_fs_is_pseudofs(fs))));
    // A mount that a later one hides is out of reach: no letter may lead
    // into the directory over it.
    if (lettered && Hidden(lines, i, byId)) lettered = false;
    // Not asked of a remote mount: a stat there can hang while its server is away.
    if (lettered && !remote && MountedOverFile(mp)) lettered = false;
    if (lettered && !volumes.insert({devno, lines[i].root}).second) lettered = false;
    if (!lettered) continue;

    ListedVolume m;
    m.device = std::to_string(maj) + ':' + std::to_string(min);
    // Numbers of the kernel's anonymous devices (major 0) are handed out again
    // to unrelated mounts; only a real device stands for a drive.
    m.deviceIsDrive = maj != 0;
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
    out.push_back(std::move(m));  // in the table's order
  }
  return out;
}

MountVolumeTable& MachineVolumeTable() {
  static MountVolumeTable table;
  return table;
}

}  // namespace zarp::platform
