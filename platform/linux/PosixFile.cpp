#include "platform/linux/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/IoError.h"
#include "platform/linux/ErrnoCodes.h"

namespace zarp::platform {

namespace {

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string path, bool writer, std::pair<dev_t, ino_t> id, std::shared_ptr<ShareTable> shares)
      : fd_(fd), path_(std::move(path)), writer_(writer), id_(id), shares_(std::move(shares)) {}

  ~PosixFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
      Release();
    }
  }

  int32_t Read(std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      const ssize_t r = ::read(fd_, buffer + done, static_cast<size_t>(n - done));
      if (r < 0) {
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
    if (::fsync(fd_) != 0 && errno != EINVAL) ThrowErrno(errno, "Flush of", path_);
  }

  void Close() override {
    Open();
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
  std::shared_ptr<ShareTable> shares_;
};

}  // namespace

std::unique_ptr<File> OpenPosixFile(const std::string& native, const std::string& path, OpenMode mode,
                                    const std::shared_ptr<ShareTable>& shares) {
  const bool writer = mode == OpenMode::Write || mode == OpenMode::Create;
  // Non-blocking only for the open itself: a FIFO must not hang the click.
  int flags = O_CLOEXEC | O_NONBLOCK | (writer ? O_WRONLY : O_RDONLY);
  // Truncated below, once the share check passed. A link in the name's place is
  // not followed: a created file always lands in the directory named, whatever
  // an untrusted name in a starting file asks for.
  if (mode == OpenMode::Create) flags |= O_CREAT | O_NOFOLLOW;
  // A file found by its name is read only as the plain file of that name.
  if (mode == OpenMode::ReadNoLink) flags |= O_NOFOLLOW;
  const int fd = ::open(native.c_str(), flags, 0666);
  if (fd < 0) {
    const int e = errno;
    struct stat st {};
    if (e == ENXIO && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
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
    std::lock_guard lock(shares->mutex);
    ShareTable::Counts& c = shares->open[id];
    const bool conflict = writer ? (c.readers + c.writers > 0) : (c.writers > 0);
    if (conflict) {
      ::close(fd);
      ThrowCode(code::SharingViolation, "\"" + path + "\" is in use");
    }
    (writer ? c.writers : c.readers)++;
  }
  auto file = std::make_unique<PosixFile>(fd, path, writer, id, shares);
  // The table above covers this process; a lock on the open file description
  // extends the same rule to other programs that lock, such as a second copy
  // of this one. A file system without locks leaves only the table.
  struct flock lk {};
  lk.l_type = writer ? F_WRLCK : F_RDLCK;
  lk.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &lk) != 0 && (errno == EAGAIN || errno == EACCES)) {
    ThrowCode(code::SharingViolation, "\"" + path + "\" is in use");
  }
  if (mode == OpenMode::Create && ::ftruncate(fd, 0) != 0) ThrowErrno(errno, "Create", path);
  return file;
}

}  // namespace zarp::platform
