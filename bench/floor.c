/* SPDX-FileCopyrightText: 2026 Zarp 32 contributors */
/* SPDX-License-Identifier: MIT */

/* The floor of the companion's technique: the bare loop of a cut and of a
 * paste, with none of the checks, prompts, progress or flushes of the real
 * job. It writes the same pieces (the header of the starting file on piece 1)
 * and joins them back the same way, moving blocks of at most 100000 bytes
 * with splice through one pipe, so that the benchmark can show what the real
 * job costs beyond the loop itself.
 *
 *   zarp_floor cut SOURCE TARGETDIR PIECEBYTES   (TARGETDIR/STEM.1, STEM.2, ...)
 *   zarp_floor paste STARTFILE TARGETDIR
 *
 * Every failure ends the program with status 1 and a message; nothing is
 * retried. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlock = 100000, kMaxPieces = 255, kMagicLength = 6 };
static const char kMagic[] = "Zarp32";

static void Fail(const char* what, const char* path) {
  fprintf(stderr, "zarp_floor: %s %s: %s\n", what, path, strerror(errno));
  exit(1);
}

/* A pipe that holds one block wherever in a page it starts. */
static void MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe", "");
  const long page = sysconf(_SC_PAGESIZE);
  if (fcntl(fds[1], F_SETPIPE_SZ, (int)(((kBlock + page - 1) / page + 1) * page)) < 0) Fail("pipe size", "");
}

/* Moves n bytes from `from` to `to` in blocks, through the pipe. */
static void Move(int from, int to, int64_t n, const int fds[2], const char* path) {
  while (n > 0) {
    const size_t want = n < kBlock ? (size_t)n : (size_t)kBlock;
    size_t in = 0;
    while (in < want) {
      const ssize_t r = splice(from, NULL, fds[1], NULL, want - in, SPLICE_F_MOVE);
      if (r <= 0) {
        if (r == 0) errno = EIO;
        Fail("splice from", path);
      }
      in += (size_t)r;
    }
    size_t out = 0;
    while (out < in) {
      const ssize_t r = splice(fds[0], NULL, to, NULL, in - out, SPLICE_F_MOVE);
      if (r <= 0) Fail("splice to", path);
      out += (size_t)r;
    }
    n -= (int64_t)in;
  }
}

static const char* BaseName(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash + 1 : path;
}

static int Cut(const char* source, const char* dir, int64_t piece) {
  const int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail("open", source);
  struct stat st;
  if (fstat(in, &st) != 0) Fail("stat", source);
  const char* name = BaseName(source);
  const size_t nameLength = strlen(name);
  const int64_t count = (st.st_size + piece - 1) / piece;
  if (count < 1 || count > kMaxPieces || nameLength > 255 || st.st_size > INT32_MAX) {
    fprintf(stderr, "zarp_floor: %s does not fit in one piece set\n", source);
    return 1;
  }
  /* The Windows flavour: magic, size (little-endian), count, name. */
  unsigned char header[kMagicLength + 6 + 255];
  memcpy(header, kMagic, kMagicLength);
  for (int i = 0; i < 4; ++i) header[kMagicLength + i] = (unsigned char)((uint32_t)st.st_size >> (8 * i));
  header[kMagicLength + 4] = (unsigned char)count;
  header[kMagicLength + 5] = (unsigned char)nameLength;
  memcpy(header + kMagicLength + 6, name, nameLength);
  const size_t headerLength = kMagicLength + 6 + nameLength;

  /* The pieces are named after the source without its extension. */
  const char* dot = strrchr(name, '.');
  const int stemLength = (int)(dot && dot != name ? (size_t)(dot - name) : nameLength);
  int fds[2];
  MakePipe(fds);
  char path[4096];
  int64_t left = st.st_size;
  for (int64_t k = 1; k <= count; ++k) {
    snprintf(path, sizeof path, "%s/%.*s.%lld", dir, stemLength, name, (long long)k);
    const int out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) Fail("create", path);
    if (k == 1 && write(out, header, headerLength) != (ssize_t)headerLength) Fail("write", path);
    const int64_t n = left < piece ? left : piece;
    Move(in, out, n, fds, path);
    left -= n;
    if (close(out) != 0) Fail("close", path);
  }
  close(in);
  return 0;
}

static int Paste(const char* start, const char* dir) {
  const int first = open(start, O_RDONLY | O_CLOEXEC);
  if (first < 0) Fail("open", start);
  unsigned char header[kMagicLength + 6 + 255];
  const ssize_t got = read(first, header, sizeof header);
  if (got < kMagicLength + 6 || memcmp(header, kMagic, kMagicLength) != 0 ||
      got < kMagicLength + 6 + header[kMagicLength + 5]) {
    fprintf(stderr, "zarp_floor: %s has no header of a starting file\n", start);
    return 1;
  }
  const int count = header[kMagicLength + 4];
  const int nameLength = header[kMagicLength + 5];
  const off_t headerLength = kMagicLength + 6 + nameLength;
  char path[4096 + 16]; /* the base below and a piece number */
  snprintf(path, sizeof path, "%s/%.*s", dir, nameLength, (const char*)header + kMagicLength + 6);
  const int out = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) Fail("create", path);
  if (lseek(first, headerLength, SEEK_SET) != headerLength) Fail("seek", start);

  /* The pieces are beside the starting file, named as it is but for the number. */
  char base[4096];
  snprintf(base, sizeof base, "%s", start);
  char* dot = strrchr(base, '.');
  if (!dot) {
    fprintf(stderr, "zarp_floor: %s has no piece number\n", start);
    return 1;
  }
  *dot = '\0';
  int fds[2];
  MakePipe(fds);
  for (int k = 1; k <= count; ++k) {
    int in = first;
    if (k > 1) {
      snprintf(path, sizeof path, "%s.%d", base, k);
      in = open(path, O_RDONLY | O_CLOEXEC);
      if (in < 0) Fail("open", path);
    }
    struct stat st;
    if (fstat(in, &st) != 0) Fail("stat", path);
    Move(in, out, st.st_size - (k == 1 ? headerLength : 0), fds, path);
    close(in);
  }
  if (close(out) != 0) Fail("close", path);
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "cut") == 0) {
    char* end = NULL;
    const long long piece = strtoll(argv[4], &end, 10);
    if (*end == '\0' && piece > 0) return Cut(argv[2], argv[3], piece);
  } else if (argc == 4 && strcmp(argv[1], "paste") == 0) {
    return Paste(argv[2], argv[3]);
  }
  fprintf(stderr, "usage: zarp_floor cut SOURCE TARGETDIR PIECEBYTES | paste STARTFILE TARGETDIR\n");
  return 2;
}
