/*
 * Maps drive paths onto the local file system and carries out file, directory and space calls
 * there. A path goes through Resolve, which picks the volume by letter from a new snapshot of the
 * table and refuses one that enters another volume; FromNative goes the other way. Open counts the
 * handle in a share table before it builds a NativeFile, and that file gives the count back when
 * it is closed or destroyed. Opening and changing things throw on failure, while existence checks
 * and searches turn an IoError into false or an empty result.
 */
#include "platform/NativePlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/DrivePath.h"
#include "platform/IoError.h"

namespace zarp::platform {

namespace {

// The cast matters because toupper is undefined for a negative char, which a byte above 127 can
// be.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

constexpr int kInvalidName = 123;

// Adds a slash only where the text lacks one: "/" with A and B gives "/A/B", "/mnt/x" with no
// parts stays "/mnt/x". An empty root with parts gives a leading slash, which Resolve cuts off
// again for relative paths.
std::string JoinNative(const std::string& root, const std::vector<std::string>& parts) {
  std::string out = root;
  for (const std::string& p : parts) {
    if (out.empty() || out.back() != '/') out += '/';
    out += p;
  }
  return out.empty() ? "/" : out;
}

// Works on the text alone, so ".." removes the component before it even where that is a symbolic
// link. The root "/" gives no components, hence depth 0 in the comparisons of Resolve and
// FromNative.
std::vector<std::string> NativeParts(const std::string& nativePath) {
  return ResolveDots(SplitComponents(nativePath, "/"));
}


}  // namespace

// Open handles of this process per file. The key is device and inode, so two hard links to one
// file share an entry. The mutex must be held for any access to the map; files hold the table
// through a shared_ptr, so they may outlive the platform.
struct NativePlatform::ShareTable {
  struct Counts {
    int readers = 0;
    int writers = 0;
  };
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, Counts> open;
};

namespace {

class NativeFile : public File {
 public:
  // Takes ownership of the descriptor and of one count in the share table. The caller must have
  // added that count under the same id and the same writer flag, since Release takes it away
  // again.
  NativeFile(int fd, std::string path, bool writer, std::pair<dev_t, ino_t> id,
             std::shared_ptr<NativePlatform::ShareTable> shares)
      : fd_(fd), path_(std::move(path)), writer_(writer), id_(id), shares_(std::move(shares)) {}

  ~NativeFile() override {
    // Close leaves -1 here, so neither the descriptor nor the count is given back twice.
    if (fd_ >= 0) {
      ::close(fd_);
      Release();
    }
  }

  // Repeats read(2), which may return fewer bytes than asked, so a short result means the end of
  // the file. An error part way throws, and the count read until then is lost although the
  // position has moved.
  int32_t Read(std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      const ssize_t r = ::read(fd_, buffer + done, static_cast<size_t>(n - done));
      if (r < 0) {
        // A signal arrived before any byte was moved; the same call is simply made again.
        if (errno == EINTR) continue;
        ThrowErrno(errno, "Read from", path_);
      }
      if (r == 0) break;
      done += static_cast<int32_t>(r);
    }
    return done;
  }

  int32_t Write(const std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(fd_, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno, "Write to", path_);
      }
      // Without this a write that makes no progress would loop forever; the caller sees the short
      // count instead.
      if (w == 0) break;
      done += static_cast<int32_t>(w);
    }
    return done;
  }

  std::uint8_t ReadByte() override {
    Open();
    std::uint8_t b = 0;
    for (;;) {
      const ssize_t r = ::read(fd_, &b, 1);
      if (r == 1) return b;
      if (r == 0) ThrowCode(code::HandleEof, "Read past the end of \"" + path_ + "\"");
      if (errno != EINTR) ThrowErrno(errno, "Read from", path_);
    }
  }

  void WriteByte(std::uint8_t b) override {
    Open();
    for (;;) {
      const ssize_t w = ::write(fd_, &b, 1);
      if (w == 1) return;
      // A single byte has no short count to report, so a write of nothing is thrown as DiskFull.
      if (w == 0) ThrowCode(code::DiskFull, "No room to write to \"" + path_ + "\"");
      if (errno != EINTR) ThrowErrno(errno, "Write to", path_);
    }
  }

  void Seek(std::int64_t position) override {
    Open();
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) ThrowErrno(errno, "Seek in", path_);
  }

  std::int64_t Size() override {
    Open();
    struct stat st {};
    if (::fstat(fd_, &st) != 0) ThrowErrno(errno, "Size of", path_);
    return static_cast<std::int64_t>(st.st_size);
  }

  void Flush() override {
    Open();
    // EINVAL means that this kind of file cannot be synced, which is not treated as a failure to
    // write.
    if (::fsync(fd_) != 0 && errno != EINVAL) ThrowErrno(errno, "Flush of", path_);
  }

  void Close() override {
    Open();
    // The member is cleared before anything can throw, so after a failed close the object counts
    // as closed and the destructor does not close a number the system may have handed out again.
    const int fd = std::exchange(fd_, -1);
    Release();
    // The descriptor is gone after close(2) whatever it returns.
    if (::close(fd) != 0 && errno != EINTR) ThrowErrno(errno, "Close of", path_);
  }

  const std::string& Path() const override { return path_; }

 private:
  void Open() const {
    if (fd_ < 0) ThrowCode(code::InvalidHandle, "\"" + path_ + "\" is not open");
  }
  // Must run once per counted handle. The entry goes when both counts reach zero, so the map holds
  // only files that are open.
  void Release() {
    std::lock_guard lock(shares_->mutex);
    auto it = shares_->open.find(id_);
    if (it == shares_->open.end()) return;
    (writer_ ? it->second.writers : it->second.readers)--;
    if (it->second.readers <= 0 && it->second.writers <= 0) shares_->open.erase(it);
  }

  int fd_;
  std::string path_;
  bool writer_;
  std::pair<dev_t, ino_t> id_;
  std::shared_ptr<NativePlatform::ShareTable> shares_;
};

}  // namespace

NativePlatform::NativePlatform(VolumeTable& volumes) : volumes_(volumes), shares_(std::make_shared<ShareTable>()) {}

NativePlatform::~NativePlatform() = default;

// Turns a drive path into a native one and gathers what the callers need about its volume.
// Relative paths are first made absolute and resolved again, which ends after one more round
// because the new path has a letter. A letter without a volume, or with one that is not ready,
// throws NotReady.
NativePlatform::Resolved NativePlatform::Resolve(const std::string& path) {
  // The native call would stop at a NUL and act on another name.
  if (path.find('\0') != std::string::npos) ThrowCode(kInvalidName, "\"" + path + "\" is not a valid name");
  DrivePath dp = ParseDrivePath(path);
  Resolved r;
  if (dp.letter == 0) {
    // Relative to the process's current directory, through its drive, so that
    // ".." stops at the drive's root and the drive's volume decides.
    char buf[PATH_MAX];
    const bool haveCwd = ::getcwd(buf, sizeof buf) != nullptr;
    const std::optional<std::string> cwd = haveCwd ? FromNative(buf) : std::nullopt;
    const bool rooted = !path.empty() && kDriveSeparators.find(path[0]) != std::string_view::npos;
    // With "D:\DATA" as the current directory, "\X" becomes "D:\X" and "X" becomes "D:\DATA\X".
    if (cwd) return Resolve(rooted ? std::string{DriveLetter(*cwd), ':'} + path : JoinDrivePath(*cwd, path));
    if (rooted) return Resolve("C:" + path);
    // A current directory no drive path can name: leave the rest to the system.
    const std::vector<std::string> raw = SplitComponents(path, kDriveSeparators);
    // Joining A and B to an empty root gives "/A/B", and dropping the first character makes it the
    // relative "A/B". The dots stay in, so the system resolves them.
    r.native = raw.empty() ? "." : JoinNative("", raw).substr(1);
    return r;
  }
  const std::vector<Volume> volumes = volumes_.Snapshot();
  for (const Volume& v : volumes) {
    if (v.letter != dp.letter) continue;
    if (!v.ready || v.mountPoint.empty()) break;
    r.native = JoinNative(v.mountPoint, dp.parts);
    r.readOnly = v.readOnly;
    // A volume mounted inside this one is another drive: a path through its
    // mount point is written with that drive's letter and not reached from
    // here, so no figure and no write of this drive ever lands on it, and a
    // pulled disk never leaves its bare mount point to be written in its place.
    std::vector<std::string> native = NativeParts(v.mountPoint);
    // Taken before the path's own parts are appended, so it is the depth of the mount point alone.
    const size_t depth = native.size();
    native.insert(native.end(), dp.parts.begin(), dp.parts.end());
    for (const Volume& w : volumes) {
      if (w.letter == v.letter || !w.ready || w.mountPoint.empty()) continue;
      const std::vector<std::string> inner = NativeParts(w.mountPoint);
      // Only a volume mounted below this one's own mount point.
      if (inner.size() <= depth) continue;
      // Compares only as far as the shorter list goes, which catches both a path inside the other
      // volume and a path above it. With C: at "/" and D: at "/media/stick", "C:\media\stick\A"
      // matches on two parts and is refused, while "C:\media" matches on one and goes on.
      const size_t common = std::min(inner.size(), native.size());
      if (!std::equal(inner.begin(), inner.begin() + static_cast<std::ptrdiff_t>(common), native.begin())) continue;
      if (inner.size() <= native.size()) {
        ThrowCode(code::PathNotFound, "\"" + path + "\" lies on drive " + std::string(1, w.letter) + ":");
      }
      // The other volume is mounted directly in this directory: for "C:\media" the name "stick" is
      // noted, and ListDirectory leaves it out.
      if (inner.size() == native.size() + 1) r.mountedNames.insert(inner.back());
    }
    return r;
  }
  ThrowCode(code::NotReady, std::string("Drive ") + dp.letter + ": is not ready");
}

std::string NativePlatform::ToNative(const std::string& path) { return Resolve(path).native; }

// Picks the ready volume with the deepest mount point that contains the path: with "/" as C: and
// "/media/stick" as D:, "/media/stick/A" gives "D:\A" and "/media/A" gives "C:\media\A". Gives
// nothing when no volume contains the path or a name in it cannot be written in a drive path.
std::optional<std::string> NativePlatform::FromNative(const std::string& nativePath) {
  std::string abs = nativePath;
  if (abs.empty() || abs[0] != '/') {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return std::nullopt;
    abs = std::string(buf) + "/" + abs;
  }
  const std::vector<std::string> parts = NativeParts(abs);
  const Volume* best = nullptr;
  size_t bestDepth = 0;
  // Must stay alive until the letter is read below, as `best` points into it.
  const std::vector<Volume> vols = volumes_.Snapshot();
  for (const Volume& v : vols) {
    if (!v.ready || v.mountPoint.empty()) continue;
    const std::vector<std::string> mp = NativeParts(v.mountPoint);
    if (mp.size() > parts.size() || !std::equal(mp.begin(), mp.end(), parts.begin())) continue;
    // The test for no match yet is needed for a volume at "/", whose depth of 0 is never greater
    // than the initial one.
    if (!best || mp.size() > bestDepth) {
      best = &v;
      bestDepth = mp.size();
    }
  }
  if (!best) return std::nullopt;
  std::string out = DriveRoot(best->letter);
  for (size_t i = bestDepth; i < parts.size(); ++i) {
    if (!NameExpressible(parts[i])) return std::nullopt;
    out = JoinDrivePath(out, parts[i]);
  }
  return out;
}

std::unique_ptr<File> NativePlatform::Open(const std::string& path, OpenMode mode) {
  const Resolved r = Resolve(path);
  const bool writer = mode != OpenMode::Read;
  if (writer && r.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");

  // Non-blocking only for the open itself: a FIFO must not hang the click.
  int flags = O_CLOEXEC | O_NONBLOCK | (writer ? O_WRONLY : O_RDONLY);
  // Truncated below, once the share check passed. A link in the name's place is
  // not followed: a created file always lands in the directory named, whatever
  // an untrusted name in a starting file asks for.
  if (mode == OpenMode::Create) flags |= O_CREAT | O_NOFOLLOW;
  const int fd = ::open(r.native.c_str(), flags, 0666);
  if (fd < 0) {
    // Saved at once, because the stat below may overwrite errno.
    const int e = errno;
    struct stat st {};
    // ENXIO is what a non-blocking open for writing gives on a FIFO without a reader, or on a
    // socket; both are reported like the other non-files below.
    if (e == ENXIO && ::stat(r.native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      ThrowCode(code::AccessDenied, "\"" + path + "\" is not a file");
    }
    ThrowErrno(e, writer ? (mode == OpenMode::Create ? "Create" : "Open for writing") : "Open", path);
  }

  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    ThrowErrno(e, "Open", path);
  }
  // Devices, FIFOs and sockets have no size and no end; only plain files are
  // cut, pasted or written.
  if (!S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    ThrowCode(code::AccessDenied, "\"" + path + "\" is not a file");
  }
  const std::pair<dev_t, ino_t> id{st.st_dev, st.st_ino};
  {
    // The check and the count happen under one lock, so two threads opening the same file cannot
    // both pass.
    std::lock_guard lock(shares_->mutex);
    ShareTable::Counts& c = shares_->open[id];
    // A writer needs the file to itself, while readers exclude only writers: two readers may share
    // a file, but a writer then gets SharingViolation.
    const bool conflict = writer ? (c.readers + c.writers > 0) : (c.writers > 0);
    if (conflict) {
      ::close(fd);
      ThrowCode(code::SharingViolation, "\"" + path + "\" is in use");
    }
    (writer ? c.writers : c.readers)++;
  }
  // From here the object owns descriptor and count, so the throws below need no cleanup of their
  // own.
  auto file = std::make_unique<NativeFile>(fd, path, writer, id, shares_);
  // The table above covers this process; a lock on the open file description
  // extends the same rule to other programs that lock, such as a second copy
  // of this one. A file system without locks leaves only the table.
  struct flock lk {};
  lk.l_type = writer ? F_WRLCK : F_RDLCK;
  // Start and length stay zero, which locks the whole file however far it grows.
  lk.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lk) != 0 && (errno == EAGAIN || errno == EACCES)) {
    ThrowCode(code::SharingViolation, "\"" + path + "\" is in use");
  }
  if (mode == OpenMode::Create && ::ftruncate(fd, 0) != 0) ThrowErrno(errno, "Create", path);
  return file;
}

// A path that cannot be resolved, such as one on a drive that is not ready, counts as absent.
bool NativePlatform::DirectoryExists(const std::string& path) {
  try {
    const Resolved r = Resolve(path);
    struct stat st {};
    return ::stat(r.native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  } catch (const IoError&) {
    return false;
  }
}

void NativePlatform::CreateDirectory(const std::string& path) {
  const Resolved r = Resolve(path);
  if (r.readOnly) ThrowCode(code::WriteProtect, "The disk of \"" + path + "\" is write-protected");
  if (::mkdir(r.native.c_str(), 0777) != 0) ThrowErrno(errno, "Create directory", path);
}

// Syncing a file does not by itself make its directory entry durable; this does that for entries
// created in the directory.
void NativePlatform::SyncDirectory(const std::string& path) {
  const Resolved r = Resolve(path);
  const int fd = ::open(r.native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowErrno(errno, "Open directory", path);
  const int rc = ::fsync(fd);
  // Kept before close, which may change errno.
  const int e = errno;
  ::close(fd);
  if (rc != 0 && e != EINVAL) ThrowErrno(e, "Flush of directory", path);
}

// Tries the name as given, then each directory in order, and returns the path as spelled, not the
// native one. Anything that exists and is not a directory counts as found; a candidate that fails
// to resolve is passed over.
std::string NativePlatform::FileSearch(const std::string& name, const std::vector<std::string>& dirs) {
  auto isFile = [this](const std::string& p) {
    try {
      struct stat st {};
      return ::stat(Resolve(p).native.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    } catch (const IoError&) {
      return false;
    }
  };
  if (isFile(name)) return name;
  for (const std::string& dir : dirs) {
    if (dir.empty()) continue;
    const std::string candidate = JoinDrivePath(dir, name);
    if (isFile(candidate)) return candidate;
  }
  return {};
}

std::vector<DirEntry> NativePlatform::ListDirectory(const std::string& path) {
  const Resolved r = Resolve(path);
  DIR* d = ::opendir(r.native.c_str());
  if (!d) ThrowErrno(errno, "List", path);
  std::vector<DirEntry> out;
  while (const dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    // Names that no drive path can express are left out, as they could not be opened through this
    // class.
    if (n == "." || n == ".." || !NameExpressible(n) || r.mountedNames.count(n) != 0) continue;
    struct stat st {};
    // Follows links, so a link to a directory is listed as a directory, and a dangling one as a
    // file.
    const bool dir = ::fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
    out.push_back({n, dir});
  }
  ::closedir(d);
  // Plain byte order, so "B" comes before "a"; readdir itself promises no order.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::vector<DriveInfo> NativePlatform::Drives() {
  std::vector<DriveInfo> out;
  for (const Volume& v : volumes_.Snapshot()) {
    // A volume without a mount point is shown as not ready even if the table calls it ready,
    // matching the test in Resolve.
    out.push_back({v.letter, v.ready ? v.mountPoint : std::string(), v.label, v.kind, v.ready && !v.mountPoint.empty(),
                   v.readOnly});
  }
  return out;
}

std::optional<SpaceInfo> NativePlatform::QuerySpace(char letter) {
  letter = Upper(letter);
  for (const Volume& v : volumes_.Snapshot()) {
    if (v.letter != letter) continue;
    if (!v.ready || v.mountPoint.empty()) return std::nullopt;
    SpaceInfo s;
    // The file system is asked only if the table lacks one of the two figures; a figure the table
    // does give wins below.
    if (!v.freeBytes || !v.clusterBytes) {
      struct statvfs fs {};
      if (::statvfs(v.mountPoint.c_str(), &fs) != 0) return std::nullopt;
      // The free count is in units of f_frsize; f_bsize stands in where that is zero. With 4096
      // and 1000 free blocks the result is 4096000 bytes.
      const std::uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
      const std::uint64_t blocks = fs.f_bavail;
      // Division tests for overflow before multiplying, and a product too large for 64 bits
      // becomes the maximum instead of wrapping to a small number.
      s.freeBytes = block != 0 && blocks > UINT64_MAX / block ? UINT64_MAX : blocks * block;
      s.clusterBytes = block;
    }
    if (v.freeBytes) s.freeBytes = *v.freeBytes;
    if (v.clusterBytes) s.clusterBytes = *v.clusterBytes;
    return s;
  }
  return std::nullopt;
}

// Falls back to the root of C: when the directory cannot be read or has no drive path.
std::string NativePlatform::CurrentDirectory() {
  char buf[PATH_MAX];
  if (::getcwd(buf, sizeof buf)) {
    if (auto p = FromNative(buf)) return *p;
  }
  return "C:\\";
}

// Changes the directory of the whole process, so relative paths in every thread are affected; the
// mutex guards only the map of remembered directories.
void NativePlatform::SetCurrentDirectory(const std::string& path) {
  const Resolved r = Resolve(path);
  if (::chdir(r.native.c_str()) != 0) ThrowErrno(errno, "Change to directory", path);
  const DrivePath dp = ParseDrivePath(path);
  // Read back from the system, so that a relative path is remembered as a full one.
  const std::string dir = CurrentDirectory();
  std::lock_guard lock(mutex_);
  if (const char letter = DriveLetter(dir)) driveDirs_[Upper(letter)] = dir;
  else if (dp.letter) driveDirs_[dp.letter] = path;
}

// Gives the directory last set on that drive through this object, or its root if there was none.
std::string NativePlatform::DriveDirectory(char letter) {
  letter = Upper(letter);
  std::lock_guard lock(mutex_);
  auto it = driveDirs_.find(letter);
  if (it != driveDirs_.end()) return it->second;
  return DriveRoot(letter);
}

}  // namespace zarp::platform
