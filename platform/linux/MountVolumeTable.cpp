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

// The kinds of drive whose disk a user takes out and puts in.
bool RemovableKind(DriveKind k) { return k == DriveKind::Floppy || k == DriveKind::Removable || k == DriveKind::CdRom; }

// Whether the volume mounted at `mountPoint` holds the piece as a plain file
// in the job's directory. Only looked at, never opened.
bool HoldsPiece(const std::string& mountPoint, const std::vector<std::string>& directory, const PieceOnDisk& piece) {
  std::string path = mountPoint;
  for (const std::string& part : directory) path += "/" + part;
  path += "/" + piece.name;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  return size >= piece.minBytes && size <= piece.maxBytes;
}

bool HoldsAnyPiece(const std::string& mountPoint, const NextDisk& next) {
  return std::any_of(next.alreadyWritten.begin(), next.alreadyWritten.end(),
                     [&](const PieceOnDisk& p) { return HoldsPiece(mountPoint, next.directory, p); });
}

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

  std::vector<Mounted> out;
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
    out.push_back(std::move(m));  // in the table's order
  }
  return out;
}

char MountVolumeTable::FreeLetter(DriveKind kind, char reserved) const {
  auto free = [&](char c) { return c != 'C' && c != reserved && held_.find(c) == held_.end(); };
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

char MountVolumeTable::LetterOfSameDrive(const Mounted& m, char reserved) const {
  auto device = [](const Mounted& x) { return x.key.substr(x.key.rfind('\n') + 1); };
  auto lastOf = [this](char letter) -> const Mounted* {
    const auto it = lastHeld_.find(letter);
    return it == lastHeld_.end() ? nullptr : &it->second;
  };
  for (char letter : vacant_) {
    const Mounted* last = lastOf(letter);
    if (letter != reserved && last && last->volume.mountPoint == m.volume.mountPoint) return letter;
  }
  // Numbers of the kernel's anonymous devices (major 0) are handed out again
  // to unrelated mounts; only a real device stands for a drive.
  if (device(m).rfind("0:", 0) == 0) return 0;
  for (char letter : vacant_) {
    const Mounted* last = lastOf(letter);
    if (letter != reserved && last && device(*last) == device(m)) return letter;
  }
  return 0;
}

const MountVolumeTable::Mounted* MountVolumeTable::TakerOfAwaitedLetter(const std::vector<const Mounted*>& arrived,
                                                                        const std::vector<Mounted>& mounts,
                                                                        const NextDisk& next) {
  const char x = next.letter;
  auto removable = [](const Mounted* m) { return RemovableKind(m->volume.kind); };
  // A paste: the disk that holds the next piece, in whatever order it came.
  if (next.holding) {
    for (const Mounted* m : arrived) {
      if (!removable(m) || !HoldsPiece(m->volume.mountPoint, next.directory, *next.holding)) continue;
      const auto held = held_.find(x);
      if (held == held_.end()) return m;
      // Taken by a disk the job cannot go on with: it gives the letter back.
      const auto holder =
          std::find_if(mounts.begin(), mounts.end(), [&](const Mounted& h) { return h.key == held->second; });
      if (holder == mounts.end() || !RemovableKind(holder->volume.kind) ||
          HoldsPiece(holder->volume.mountPoint, next.directory, *next.holding)) {
        return nullptr;
      }
      held_.erase(held);
      return m;
    }
  }
  if (held_.count(x) != 0) return nullptr;
  // A cut's disk from earlier in the job is no blank disk, wherever it is
  // mounted again.
  std::vector<const Mounted*> blank;
  for (const Mounted* m : arrived) {
    if (removable(m) && !HoldsAnyPiece(m->volume.mountPoint, next)) blank.push_back(m);
  }
  // The drive's own next disk first, at the last one's mount point; then the
  // first disk to arrive.
  const auto last = lastHeld_.find(x);
  if (last != lastHeld_.end()) {
    for (const Mounted* m : blank) {
      if (m->volume.mountPoint == last->second.volume.mountPoint) return m;
    }
  }
  return blank.empty() ? nullptr : blank.front();
}

MountVolumeTable& MachineVolumeTable() {
  static MountVolumeTable table;
  return table;
}

void MountVolumeTable::AwaitDisk(char letter) {
  std::lock_guard lock(mutex_);
  awaited_ = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  next_ = nullptr;
}

void MountVolumeTable::AwaitDisk(NextDiskSource next) {
  std::lock_guard lock(mutex_);
  next_ = std::move(next);
}

void MountVolumeTable::Hold(bool on) {
  std::lock_guard lock(mutex_);
  holds_ += on ? 1 : -1;
  if (holds_ == 0) lookedInHold_ = false;
}

std::vector<Volume> MountVolumeTable::Snapshot() {
  std::lock_guard lock(mutex_);
  // Every path resolved asks for the table; reading and parsing it each time
  // would cost more than the copy itself. Within a hold even the look at the
  // kernel's mark is made once.
  if (holds_ > 0 && lookedInHold_ && !last_.empty()) return last_;
  if (holds_ > 0) lookedInHold_ = true;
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
  std::vector<const Mounted*> arrived;  // in the table's order
  for (const Mounted& m : *mounts) {
    if (letterOf.count(m.key) == 0) arrived.push_back(&m);
  }

  NextDisk next;
  if (next_) next = next_();
  next.letter = awaited_;
  const char reserved = awaited_ != 0 && awaited_ != 'C' ? awaited_ : 0;
  auto take = [&](const Mounted& m, char letter) {
    held_[letter] = m.key;
    lastHeld_[letter] = m;
    vacant_.erase(letter);
    letterOf[m.key] = letter;
  };
  if (reserved != 0 && !arrived.empty()) {
    const size_t before = held_.size();
    const Mounted* taker = TakerOfAwaitedLetter(arrived, *mounts, next);
    if (held_.size() < before) {
      // The volume that gave the letter back is placed anew below.
      letterOf.clear();
      for (const auto& [letter, key] : held_) letterOf[key] = letter;
      for (const Mounted& m : *mounts) {
        if (letterOf.count(m.key) == 0 && std::find(arrived.begin(), arrived.end(), &m) == arrived.end()) {
          arrived.push_back(&m);
        }
      }
    }
    if (taker) take(*taker, reserved);
  }

  // The rest in the order of their mount points, so that two programs
  // started on one table give the same letters.
  std::sort(arrived.begin(), arrived.end(),
            [](const Mounted* a, const Mounted* b) { return a->volume.mountPoint < b->volume.mountPoint; });
  for (const Mounted* m : arrived) {
    if (letterOf.count(m->key) != 0) continue;
    // A disk swapped in its drive takes the drive's letter again, also when
    // a lower letter is vacant: the job goes on asking for that letter. The
    // letter a job waits on goes only to the disk it wants.
    char letter = LetterOfSameDrive(*m, reserved);
    if (letter == 0) letter = FreeLetter(m->volume.kind, reserved);
    if (letter == 0) continue;  // more volumes than letters
    take(*m, letter);
  }

  std::vector<Volume> out{root};
  for (const Mounted& m : *mounts) {
    const auto it = letterOf.find(m.key);
    if (it == letterOf.end()) continue;
    Volume v = m.volume;
    v.letter = it->second;
    lastKind_[v.letter] = v.kind;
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
