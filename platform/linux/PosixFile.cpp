// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "platform/linux/PosixFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/IoError.h"
#include "platform/linux/Descriptor.h"
#include "platform/linux/ErrnoCodes.h"
#include "platform/linux/KernelPipe.h"

namespace zarp::platform {

namespace {

class PosixFile : public File {
 public:
  PosixFile(Descriptor fd, std::string path, bool writer, std::pair<dev_t, ino_t> id,
            std::shared_ptr<ShareTable> shares, bool flushes)
      : fd_(std::move(fd)),
        path_(std::move(path)),
        writer_(writer),
        id_(id),
        shares_(std::move(shares)),
        flushes_(flushes) {}

  ~PosixFile() override {
    if (fd_) {
      // Closed before the table lets another open of the file in.
      static_cast<void>(fd_.Close());
      Release();
    }
  }

  int32_t Read(std::uint8_t* buffer, int32_t n) override {
    Open();
    int32_t done = 0;
    while (done < n) {
      const ssize_t r = ::read(fd_.Get(), buffer + done, static_cast<size_t>(n - done));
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
      const ssize_t w = ::write(fd_.Get(), buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        ThrowErrno(errno, "Write to", path_);
      }
      if (w == 0) break;
      done += static_cast<int32_t>(w);
    }
    return done;
  }

  int32_t ReadInto(KernelBuffer& held, int32_t n) override {
    Open();
    auto* pipe = dynamic_cast<KernelPipe*>(&held);
    if (!pipe) return Refused;
    const int32_t got = Splice(fd_.Get(), pipe->WriteEnd(), n, pipe->Held() == 0, "Read from");
    if (got > 0) pipe->Filled(got);
    return got;
  }

  int32_t WriteFrom(KernelBuffer& held, int32_t n) override {
    Open();
    auto* pipe = dynamic_cast<KernelPipe*>(&held);
    if (!pipe) return Refused;
    if (n > 0 && pipe->Held() == 0) return Refused;  // nothing to move
    const int32_t put = Splice(pipe->ReadEnd(), fd_.Get(), n, true, "Write to");
    if (put > 0) pipe->Drained(put);
    return put;
  }

  std::uint8_t ReadByte() override {
    Open();
    std::uint8_t b = 0;
    for (;;) {
      const ssize_t r = ::read(fd_.Get(), &b, 1);
      if (r == 1) return b;
      if (r == 0) ThrowCode(code::HandleEof, "Read past the end of \"" + path_ + "\"");
      if (errno != EINTR) ThrowErrno(errno, "Read from", path_);
    }
  }

  void WriteByte(std::uint8_t b) override {
    Open();
    for (;;) {
      const ssize_t w = ::write(fd_.Get(), &b, 1);
      if (w == 1) return;
      if (w == 0) ThrowCode(code::DiskFull, "No room to write to \"" + path_ + "\"");
      if (errno != EINTR) ThrowErrno(errno, "Write to", path_);
    }
  }

  void Seek(std::int64_t position) override {
    Open();
    if (::lseek(fd_.Get(), static_cast<off_t>(position), SEEK_SET) < 0) ThrowErrno(errno, "Seek in", path_);
  }

  std::int64_t Size() override {
    Open();
    struct stat st {};
    if (::fstat(fd_.Get(), &st) != 0) ThrowErrno(errno, "Size of", path_);
    return static_cast<std::int64_t>(st.st_size);
  }

  void Flush() override {
    Open();
    // A file system in memory has no medium to put it on.
    if (!flushes_) return;
    if (::fsync(fd_.Get()) != 0 && errno != EINVAL) ThrowErrno(errno, "Flush of", path_);
  }

  void FlushData() override {
    Open();
    // The pages written so far go out and are waited for, without the file's
    // records, which its Flush writes: on a disk throttled to 60000 bytes/s a
    // cut took 1.014 times as long as dd with conv=fsync so, 1.037 times with
    // fdatasync after each block, which writes the records each time.
    // Starting a block and waiting for the one before it was no faster.
    constexpr unsigned kAll = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    if (::sync_file_range(fd_.Get(), 0, 0, kAll) == 0) return;
    // A file system that cannot write back a range gets the file's own flush.
    if (errno != EINVAL && errno != ESPIPE && errno != ENOSYS) ThrowErrno(errno, "Flush of", path_);
    if (::fdatasync(fd_.Get()) != 0 && errno != EINVAL) ThrowErrno(errno, "Flush of", path_);
  }

  void BeginFlush() noexcept override {
    if (fd_) ::sync_file_range(fd_.Get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  }

  FileIdentity Identity() override {
    Open();
    struct stat st {};
    if (::fstat(fd_.Get(), &st) != 0) ThrowErrno(errno, "Identity of", path_);
    return IdentityFromStat(st);
  }

  std::uint32_t PermissionBits() override {
    Open();
    struct stat st {};
    if (::fstat(fd_.Get(), &st) != 0) ThrowErrno(errno, "Permissions of", path_);
    return static_cast<std::uint32_t>(st.st_mode & 07777);
  }

  void Close() override {
    Open();
    Descriptor fd = std::move(fd_);
    Release();
    // The descriptor is gone after close(2) whatever it returns.
    const int e = fd.Close();
    if (e != 0 && e != EINTR) ThrowErrno(e, "Close of", path_);
  }

  const std::string& Path() const override { return path_; }

 private:
  void Open() const {
    if (!fd_) ThrowCode(code::InvalidHandle, "\"" + path_ + "\" is not open");
  }
  // Moves up to n bytes from one descriptor to the other inside the kernel.
  // Only a first move that cannot wait on the pipe may be made blocking.
  int32_t Splice(int from, int to, int32_t n, bool firstBlocks, const char* operation) {
    int32_t done = 0;
    while (done < n) {
      const unsigned flags = done == 0 && firstBlocks ? SPLICE_F_MOVE : SPLICE_F_MOVE | SPLICE_F_NONBLOCK;
      const ssize_t r = ::splice(from, nullptr, to, nullptr, static_cast<size_t>(n - done), flags);
      if (r < 0) {
        if (errno == EINTR) continue;
        // Once bytes have moved, a refusal leaves a short transfer behind.
        if (SpliceRefused(errno)) return done == 0 ? Refused : done;
        ThrowErrno(errno, operation, path_);
      }
      if (r == 0) break;
      done += static_cast<int32_t>(r);
    }
    return done;
  }
  void Release() {
    std::lock_guard lock(shares_->mutex);
    auto it = shares_->open.find(id_);
    if (it == shares_->open.end()) return;
    (writer_ ? it->second.writers : it->second.readers)--;
    if (it->second.readers <= 0 && it->second.writers <= 0) shares_->open.erase(it);
  }

  Descriptor fd_;
  std::string path_;
  bool writer_;
  std::pair<dev_t, ino_t> id_;
  std::shared_ptr<ShareTable> shares_;
  bool flushes_;
};

// The error of a failed open of `native`: a FIFO without a reader is no file.
[[noreturn]] void ThrowOpenFailure(int e, const std::string& native, const std::string& path, const char* operation) {
  struct stat st {};
  if (e == ENXIO && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    ThrowCode(code::AccessDenied, "\"" + path + "\" is not a file");
  }
  ThrowErrno(e, operation, path);
}

// The flags of OpenDescriptor's open for `flags`.
int OpenFlags(int flags) { return flags | O_CLOEXEC | O_NONBLOCK; }

// Opens `native` with `flags`, non-blocking for the open itself: a FIFO must
// not hang the click.
Descriptor OpenDescriptor(const std::string& native, const std::string& path, int flags, const char* operation) {
  Descriptor fd(::open(native.c_str(), OpenFlags(flags)));
  if (!fd) ThrowOpenFailure(errno, native, path, operation);
  return fd;
}

// The identity of the plain file open on `fd`, which blocks again from now
// on where it was opened non-blocking with `flags` (the status flags of its
// open, O_NONBLOCK among them; 0 where it blocks already); anything else is
// refused, and closed as its owner unwinds. Devices, FIFOs and sockets have
// no size and no end: only plain files are cut, pasted or written.
std::pair<dev_t, ino_t> PlainFile(const Descriptor& fd, const std::string& path, struct stat& st, int flags) {
  if (::fstat(fd.Get(), &st) != 0) ThrowErrno(errno, "Open", path);
  // The flags are those the open was given, so they are set without being
  // asked for first; F_SETFL changes only the status flags among them.
  if (!S_ISREG(st.st_mode) || ((flags & O_NONBLOCK) != 0 && ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    ThrowCode(code::AccessDenied, "\"" + path + "\" is not a file");
  }
  return {st.st_dev, st.st_ino};
}

// The share rule within this process: every open lets others read, none write.
bool Conflicts(const ShareTable::Counts& c, bool writer) { return writer ? c.readers + c.writers > 0 : c.writers > 0; }

// The table covers this process; a lock on the open file description extends
// the same rule to other programs that lock, such as a second copy of this
// one. A file system without locks leaves only the table.
bool LockedByAnother(int fd, bool writer) {
  struct flock lk {};
  lk.l_type = writer ? F_WRLCK : F_RDLCK;
  lk.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lk) != 0 && (errno == EAGAIN || errno == EACCES);
}

// Whether the file `id` is open through this process's table.
bool HeldOpen(ShareTable& shares, std::pair<dev_t, ino_t> id) {
  std::lock_guard lock(shares.mutex);
  auto it = shares.open.find(id);
  return it != shares.open.end() && Conflicts(it->second, true);
}

[[noreturn]] void ThrowInUse(const std::string& path) {
  ThrowCode(code::SharingViolation, "\"" + path + "\" is in use");
}

// Makes `fd` a handle of the table, or closes it when the share rule forbids.
std::unique_ptr<File> Claim(Descriptor fd, const std::string& path, bool writer, std::pair<dev_t, ino_t> id,
                            const std::shared_ptr<ShareTable>& shares, bool flushes) {
  {
    std::lock_guard lock(shares->mutex);
    ShareTable::Counts& c = shares->open[id];
    if (Conflicts(c, writer)) ThrowInUse(path);
    (writer ? c.writers : c.readers)++;
  }
  const int held = fd.Get();
  auto file = std::make_unique<PosixFile>(std::move(fd), path, writer, id, shares, flushes);
  if (LockedByAnother(held, writer)) ThrowInUse(path);
  return file;
}

// A new, empty file under the name `native`. A file of that name is not
// emptied in place, which would reach its other names too: a new file is
// made beside it and takes the name over in one step, so the name holds
// either the old file, untouched, or the new one. The old file must be a
// plain file that nobody holds open, as for a write; a link in the name's
// place is not followed, so a created file always lands in the directory
// named, whatever an untrusted name in a starting file asks for.
// The descriptor blocks: what it names was made here, and is no FIFO.
// A new file may be read by whom `permissions` lets read, so that the pieces
// of a private file stay private; it is never executable, and its owner may
// always write it, as the starting file is written again after its header
// and a later job replaces it. The umask takes its share as for any file.
Descriptor CreateDescriptor(const std::string& native, const std::string& path, std::uint32_t permissions,
                            const std::shared_ptr<ShareTable>& shares) {
  const mode_t made = static_cast<mode_t>(permissions & 0666) | S_IWUSR;
  for (int attempt = 0;; ++attempt) {
    // A fresh name, the usual case for every piece, takes a single call. A
    // name in use, a link among them, is not followed by an exclusive create.
    Descriptor fresh(::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made));
    if (fresh) return fresh;
    if (errno != EEXIST) ThrowErrno(errno, "Create", path);
    const int oldFlags = OpenFlags(O_WRONLY | O_NOFOLLOW);
    const Descriptor old(::open(native.c_str(), oldFlags));
    // A file that went meanwhile leaves the name fresh again.
    if (!old && errno == ENOENT && attempt < 2) continue;
    if (!old) ThrowOpenFailure(errno, native, path, "Create");
    struct stat st {};
    const std::pair<dev_t, ino_t> id = PlainFile(old, path, st, oldFlags);
    if (HeldOpen(*shares, id) || LockedByAnother(old.Get(), true)) ThrowInUse(path);
    static std::atomic<unsigned> serial{0};
    const std::string spare =
        NativeDirectoryOf(native) + "/.zarp32-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".new";
    Descriptor fd(::open(spare.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made));
    if (!fd) ThrowErrno(errno, "Create", path);
    // The name keeps the permissions its file had, as far as a new file
    // would have them (the spare has them, the umask applied): a private
    // file never lands under a name others may read. Its owner may write it.
    struct stat spareStat {};
    const mode_t asNew = ::fstat(fd.Get(), &spareStat) == 0 ? spareStat.st_mode & 0777 : made & ~0077;
    [[maybe_unused]] const int kept = ::fchmod(fd.Get(), (st.st_mode & asNew) | (asNew & S_IWUSR));
    if (::rename(spare.c_str(), native.c_str()) != 0) {
      const int e = errno;
      ::unlink(spare.c_str());
      ThrowErrno(e, "Create", path);
    }
    return fd;
  }
}

}  // namespace

std::string NativeDirectoryOf(const std::string& native) {
  const auto slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : native.substr(0, slash);
}

FileIdentity IdentityFromStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::unique_ptr<File> OpenPosixFile(const std::string& native, const std::string& path, OpenMode mode,
                                    std::uint32_t permissions, const std::shared_ptr<ShareTable>& shares,
                                    bool flushes) {
  const bool writer = Writes(mode);
  Descriptor fd;
  int opened = 0;  // a created file blocks
  if (mode == OpenMode::Create) {
    fd = CreateDescriptor(native, path, permissions, shares);
  } else {
    // A file found by its name is read only as the plain file of that name.
    const int flags = (writer ? O_WRONLY : O_RDONLY) | (mode == OpenMode::ReadNoLink ? O_NOFOLLOW : 0);
    fd = OpenDescriptor(native, path, flags, writer ? "Open for writing" : "Open");
    opened = OpenFlags(flags);
  }
  struct stat st {};
  const std::pair<dev_t, ino_t> id = PlainFile(fd, path, st, opened);
  return Claim(std::move(fd), path, writer, id, shares, flushes);
}

}  // namespace zarp::platform
