/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: Zarp 32 contributors */

/*
 * ZPASTE.COM joins a piece set on the DOS machine at the far end of the
 * floppies:  ZPASTE start-file [target-dir [NEWNAME.EXT]]
 *
 * Built with bcc -Md -ansi: a small-model .COM whose code has one segment
 * and whose data, copy buffer and stack share a second. The header of the
 * starting file is read by the rules of job/PieceSet.cpp and checked as
 * paste/PastePreparation.cpp checks it, so that a set the windows refuse is
 * refused here too, with the same words.
 *
 * The joined bytes go into a file of the target directory named STEM.$$$,
 * which takes the file's own name only once every piece is in and sound: a
 * file under that name is always whole, and a file the user had under it is
 * replaced only then.
 *
 * bcc's -ansi runs the source through unproto, which drops the parameter
 * lists of prototypes: arguments are never converted at a call, so every
 * long argument is passed as a long.
 */

#include <dos.h>
#include <string.h>

int int86x();
int segread();

#ifndef ZARP_VERSION
#define ZARP_VERSION "?"
#endif

/* Errorlevels. */
#define EL_DONE 0
#define EL_FAILED 1
#define EL_USAGE 2
#define EL_CANCELLED 3

/* Error codes: DOS's own, and a critical error's code plus 19, the number
   Windows gives it, so that both read like the windows' tables. */
#define E_NOTFOUND 2
#define E_NOPATH 3
#define E_EXISTS 80
#define E_WRITEPROTECT 19
#define E_NOTREADY 21
#define E_CRC 23
#define E_SECTOR 27
#define E_READFAULT 30
#define E_DISKCHANGE 34
/* A transfer that moved fewer bytes than asked without an error. */
#define E_SHORT 0x7FFF

/* One block of the copy: the buffer, the stack and the rest of the data
   share one 64 KB segment. */
#define BLOCK 32768u
#define PATHMAX 400
#define HEADERMAX 267

static char buf[BLOCK];

/* Set by the critical-error handler (INT 24h), which answers "Fail" so that
   the call returns with an error instead of asking over the screen. */
unsigned crit_hit;
unsigned crit_di;
/* Counted by the Ctrl-C handler (INT 23h): the join is cancelled at the next
   block or prompt, with its files put in order, instead of ending at once. */
unsigned breaks;

void int24();
void int23();
void keep_ds();

/* Never called: it holds the two handlers, in the code segment, and the
   copy of the data segment they load, since DOS calls them with its own. */
static void handlers()
{
#asm
export _int24
_int24:
  push ds
  seg cs
  mov ds,[zp_dseg]
  mov [_crit_di],di
  mov word [_crit_hit],#1
  pop ds
  mov al,#3
  iret
export _int23
_int23:
  push ds
  seg cs
  mov ds,[zp_dseg]
  inc word [_breaks]
  pop ds
  iret
export _keep_ds
_keep_ds:
  seg cs
  mov [zp_dseg],ds
  ret
zp_dseg:
  .word 0
#endasm
}

static union REGS r;
static struct SREGS sr;
static unsigned myds;

/* INT 21h with r; 0 when it succeeded, else the error code. */
static unsigned dos()
{
  crit_hit = 0;
  sr.ds = myds;
  sr.es = myds;
  int86x(0x21, &r, &r, &sr);
  if (!r.x.cflag) return 0;
  if (crit_hit) return 19 + (crit_di & 0xFF);
  return r.x.ax ? r.x.ax : 0xFFFF;
}

/* ---- Output ---------------------------------------------------------- */

static char msg[700];
static unsigned mlen;
/* The progress line is open on the screen, without its line end. */
static int midline;
static int out_console;
static int err_console;
static int in_console;

static void out(unsigned h, char *p, unsigned n)
{
  r.h.ah = 0x40;
  r.x.bx = h;
  r.x.cx = n;
  r.x.dx = (unsigned)p;
  dos();
}

static void m_c(int c)
{
  if (mlen < sizeof msg - 3) msg[mlen++] = (char)c;
}

static void m_s(char *s)
{
  while (*s) m_c(*s++);
}

static void m_q(char *s)
{
  m_c('"');
  m_s(s);
  m_c('"');
}

static void m_u(unsigned long v)
{
  char t[12];
  int i = 0;
  do {
    t[i++] = (char)('0' + (int)(v % 10));
    v /= 10;
  } while (v);
  while (i) m_c(t[--i]);
}

static void m_drive(int letter)
{
  m_c(letter);
  m_s(": .");
}

static void end_progress()
{
  if (midline) {
    out(1, "\r\n", 2);
    midline = 0;
  }
}

/* The message broken at blanks into lines of at most 79 characters, so that
   no word is cut at the screen's edge and no line fills the row (DOS would
   add an empty one). A progress line, which begins with a carriage return,
   is short and stays as it is. */
static unsigned wrap(char *to)
{
  unsigned i = 0, n = 0, col = 0, blanks, word, k;
  if (mlen && msg[0] == '\r') {
    memcpy(to, msg, mlen);
    return mlen;
  }
  while (i < mlen) {
    for (blanks = 0; i < mlen && msg[i] == ' '; ++i) ++blanks;
    for (word = 0; i + word < mlen && msg[i + word] != ' '; ++word)
      ;
    if (col > 0 && word > 0 && col + blanks + word > 79) {
      to[n++] = '\r';
      to[n++] = '\n';
      col = 0;
    } else {
      for (k = 0; k < blanks; ++k) to[n++] = ' ';
      col += blanks;
    }
    memcpy(to + n, msg + i, word);
    n += word;
    col += word;
    i += word;
  }
  return n;
}

/* Writes the message to handle h; with a line end unless `open`. */
static void m_put(unsigned h, int open)
{
  static char lines[sizeof msg + 40];
  unsigned n;
  end_progress();
  n = wrap(lines);
  if (!open) {
    lines[n++] = '\r';
    lines[n++] = '\n';
  }
  out(h, lines, n);
  mlen = 0;
}

/* A line of the join's course. */
static void say()
{
  m_put(1, 0);
}

/* A warning, a refusal or a failure: on the standard error, which a
   redirection does not take from the screen, after the beep of the windows'
   message boxes. */
static void warn()
{
  if (err_console) out(2, "\007", 1);
  m_put(2, 0);
}

/* ---- Names and paths --------------------------------------------------- */

static int upper(int c)
{
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static int same_letters(char *a, char *b)
{
  while (*a && upper(*a) == upper(*b)) {
    ++a;
    ++b;
  }
  return *a == 0 && *b == 0;
}

/* The name part of a path: after its last "\" or ":". */
static char *name_of(char *path)
{
  char *n = path;
  for (; *path; ++path)
    if (*path == '\\' || *path == ':') n = path + 1;
  return n;
}

/* The part of a name before its first dot, as a DOS device is named. */
static int is_device(char *name)
{
  static char *devices[] = {"CON", "PRN", "AUX", "NUL", "CLOCK$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
                            "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8",
                            "LPT9", 0};
  char stem[10];
  int i = 0, k;
  while (name[i] && name[i] != '.' && i < 9) {
    stem[i] = name[i];
    ++i;
  }
  if (name[i] && name[i] != '.') return 0;
  stem[i] = 0;
  for (k = 0; devices[k]; ++k)
    if (same_letters(stem, devices[k])) return 1;
  return 0;
}

static int short_char(int c, int high)
{
  if (c >= 'A' && c <= 'Z') return 1;
  if (c >= 'a' && c <= 'z') return 1;
  if (c >= '0' && c <= '9') return 1;
  if (c & 0x80) return high;
  return c != 0 && strchr("!#$%&'()-@^_`{}~", c) != 0;
}

/* An 8.3 name that DOS keeps as it is. Bytes above 127 count only in a name
   typed on this machine: in a header they are of another code page, and DOS
   would show another name. */
static int valid_short(char *name, int high)
{
  int i = 0, n = 0;
  while (name[i] && name[i] != '.') {
    if (!short_char(name[i] & 0xFF, high)) return 0;
    ++i;
  }
  if (i < 1 || i > 8) return 0;
  if (name[i] == '.') {
    ++i;
    while (name[i]) {
      if (!short_char(name[i] & 0xFF, high)) return 0;
      ++i;
      ++n;
    }
    if (n < 1 || n > 3) return 0;
  }
  return !is_device(name);
}

/* A long name that the long-name functions keep as it is. */
static int valid_long(char *name)
{
  int n = strlen(name);
  int i;
  if (n < 1 || n > 255) return 0;
  if (!strcmp(name, ".") || !strcmp(name, "..")) return 0;
  for (i = 0; i < n; ++i) {
    int c = name[i] & 0xFF;
    if (c < 0x20 || c > 0x7E || strchr("\\/:*?\"<>|", c)) return 0;
  }
  if (name[n - 1] == '.' || name[n - 1] == ' ') return 0;
  return !is_device(name);
}

static void join(char *to, char *prefix, char *name)
{
  strcpy(to, prefix);
  strcat(to, name);
}

/* A directory operand as a prefix that a name is appended to. */
static void dir_prefix(char *to, char *dir)
{
  int n;
  strcpy(to, dir);
  n = strlen(to);
  if (n > 0 && to[n - 1] != '\\' && to[n - 1] != ':') strcat(to, "\\");
}

static void number_name(char *to, char *base, unsigned n)
{
  char t[8];
  int i = 0;
  strcpy(to, base);
  strcat(to, ".");
  do {
    t[i++] = (char)('0' + n % 10);
    n /= 10;
  } while (n);
  to += strlen(to);
  while (i) *to++ = t[--i];
  *to = 0;
}

/* ---- DOS services -------------------------------------------------------- */

static unsigned f_open(char *path, int lfn, unsigned *h)
{
  unsigned e;
  if (lfn) {
    r.x.ax = 0x716C;
    r.x.bx = 0;
    r.x.cx = 0;
    r.x.dx = 1;
    r.x.si = (unsigned)path;
    r.x.di = 0;
  } else {
    r.x.ax = 0x3D00;
    r.x.dx = (unsigned)path;
  }
  e = dos();
  if (!e) *h = r.x.ax;
  return e;
}

/* Creates a file that must not exist yet. */
static unsigned f_create_new(char *path, unsigned *h)
{
  unsigned e;
  r.h.ah = 0x5B;
  r.x.cx = 0;
  r.x.dx = (unsigned)path;
  e = dos();
  if (!e) *h = r.x.ax;
  return e;
}

/* Reads (AH=3Fh) or writes (AH=40h) up to n bytes; *moved is how many were. */
static unsigned f_move(unsigned fn, unsigned h, char *p, unsigned n, unsigned *moved)
{
  unsigned e;
  r.h.ah = fn;
  r.x.bx = h;
  r.x.cx = n;
  r.x.dx = (unsigned)p;
  e = dos();
  *moved = e ? 0 : r.x.ax;
  return e;
}

static unsigned f_read(unsigned h, char *p, unsigned n, unsigned *got)
{
  return f_move(0x3F, h, p, n, got);
}

static unsigned f_write(unsigned h, char *p, unsigned n, unsigned *put)
{
  return f_move(0x40, h, p, n, put);
}

static unsigned f_seek(unsigned h, int how, unsigned long to, unsigned long *at)
{
  unsigned e;
  r.h.ah = 0x42;
  r.h.al = (unsigned char)how;
  r.x.bx = h;
  r.x.cx = (unsigned)(to >> 16);
  r.x.dx = (unsigned)(to & 0xFFFF);
  e = dos();
  if (!e) *at = ((unsigned long)r.x.dx << 16) | r.x.ax;
  return e;
}

static unsigned f_close(unsigned h)
{
  r.h.ah = 0x3E;
  r.x.bx = h;
  return dos();
}

/* Puts what DOS holds of the file on the disk (DOS 3.3 and later; older
   systems write it at the close). */
static unsigned f_commit(unsigned h)
{
  unsigned e;
  r.h.ah = 0x68;
  r.x.bx = h;
  e = dos();
  return e == 1 ? 0 : e;
}

static unsigned f_delete(char *path, int lfn)
{
  if (lfn) {
    r.x.ax = 0x7141;
    r.x.si = 0;
  } else {
    r.h.ah = 0x41;
  }
  r.x.cx = 0;
  r.x.dx = (unsigned)path;
  return dos();
}

static unsigned f_rename(char *from, char *to, int lfn)
{
  r.x.ax = lfn ? 0x7156 : 0x5600;
  r.x.dx = (unsigned)from;
  r.x.di = (unsigned)to;
  return dos();
}

static unsigned f_attributes(char *path, int lfn, unsigned *attr)
{
  unsigned e;
  if (lfn) {
    r.x.ax = 0x7143;
    r.x.bx = 0;
  } else {
    r.x.ax = 0x4300;
  }
  r.x.dx = (unsigned)path;
  e = dos();
  if (!e) *attr = r.x.cx;
  return e;
}

/* Whether the handle is a device, not a file. */
static int is_device_handle(unsigned h)
{
  r.x.ax = 0x4400;
  r.x.bx = h;
  return dos() == 0 && (r.x.dx & 0x80);
}

static int current_drive()
{
  r.h.ah = 0x19;
  dos();
  return 'A' + r.h.al;
}

/* Takes removable disks; a drive that cannot tell (a network drive) is taken
   as fixed, so that a missing piece there is an error, not a prompt. */
static int removable(int letter)
{
  r.x.ax = 0x4408;
  r.h.bl = (unsigned char)(letter - 'A' + 1);
  return dos() == 0 && r.x.ax == 0;
}

/* Whether the drive shares its physical drive with another letter, as B: does
   with A: on a machine with one floppy drive. */
static int shares_drive(int letter)
{
  r.x.ax = 0x440E;
  r.h.bl = (unsigned char)(letter - 'A' + 1);
  return dos() == 0 && r.h.al != 0;
}

/* Whether the drive's file system has the long-name functions. */
static int long_names(int letter)
{
  static char root[4];
  root[0] = (char)letter;
  root[1] = ':';
  root[2] = '\\';
  root[3] = 0;
  r.x.ax = 0x71A0;
  r.x.cx = 32;
  r.x.dx = (unsigned)root;
  r.x.di = (unsigned)(buf + 64);
  r.x.bx = 0;
  return dos() == 0 && r.x.ax != 0x7100 && (r.x.bx & 0x4000);
}

/* The full name DOS gives a path; false where it gives none. */
static int true_name(char *path, char *to)
{
  r.h.ah = 0x60;
  r.x.si = (unsigned)path;
  r.x.di = (unsigned)to;
  return dos() == 0;
}

static void set_vector(int n, void (*handler)())
{
  r.h.ah = 0x25;
  r.h.al = (unsigned char)n;
  r.x.dx = (unsigned)handler;
  crit_hit = 0;
  sr.ds = __get_cs();
  sr.es = myds;
  int86x(0x21, &r, &r, &sr);
}

static int handle_is_console(unsigned h, unsigned bit)
{
  r.x.ax = 0x4400;
  r.x.bx = h;
  return dos() == 0 && (r.x.dx & 0x80) && (r.x.dx & bit);
}

/* ---- The job ------------------------------------------------------------- */

static char start[PATHMAX];  /* the starting file as given */
static char srcdir[PATHMAX]; /* the pieces' directory, as a prefix */
static char base[PATHMAX];   /* the starting file's name without ".1" */
static char tgtdir[PATHMAX]; /* the target directory, as a prefix */
static char newname[PATHMAX];
static char stored[260];   /* the name in the header */
static char final[260];    /* the name the joined file gets */
static char finalpath[PATHMAX];
static char temppath[PATHMAX];
static char piece[PATHMAX];     /* piece n's name */
static char piecepath[PATHMAX]; /* and its path */
static char canon1[130], canon2[130];
static int srcdrive, tgtdrive;
static int lfn_src, lfn_tgt, lfn_final;
static int src_removable, tgt_removable, one_disk;

static int windows_header;
static unsigned long source_size; /* 0 after a DOS header */
static unsigned pieces;
static unsigned header_length;
static unsigned long first_payload; /* the bytes of the file in piece 1: the piece size */

static int have_in, have_out, out_made;
static unsigned in_h, out_h;
static unsigned long joined; /* bytes in the joined file */
static int disk_full;

/* What became of the part joined so far, said after a failure or a cancel. */
static void put_part_away()
{
  int removed = 0;
  if (have_in) {
    f_close(in_h);
    have_in = 0;
  }
  if (have_out) {
    f_close(out_h);
    have_out = 0;
  }
  if (!out_made) return;
  if (joined == 0 || (disk_full && tgt_removable)) removed = f_delete(temppath, 0) == 0;
  if (joined == 0 && removed) return;
  if (removed) {
    m_s("The part joined so far was removed: it filled the disk in drive ");
    m_drive(tgtdrive);
  } else {
    m_s("The part joined so far, ");
    m_u(joined);
    m_s(" bytes, is left as ");
    m_s(temppath);
    m_s(" ; it is not the whole file.");
  }
  warn();
}

static void fail(int level)
{
  put_part_away();
  exit(level);
}

static void cancelled()
{
  m_s("Cancelled.");
  warn();
  fail(EL_CANCELLED);
}

static void usage()
{
  m_s("ZPASTE " ZARP_VERSION " joins a piece set of Zarp 32 into the whole file.");
  say();
  say();
  m_s("ZPASTE start-file [target-dir [NEWNAME.EXT]]");
  say();
  say();
  m_s("  start-file   the first piece, whose name ends in .1, such as A:\\REPORT.1");
  say();
  m_s("  target-dir   the directory of the joined file (the current one if none)");
  say();
  m_s("  NEWNAME.EXT  a DOS name of your choice for the joined file");
  say();
  say();
  m_s("The further pieces are read from the drive and directory of the start-file.");
  say();
  m_s("On a floppy drive ZPASTE asks for each disk in turn; Esc cancels.");
  say();
  m_s("The file takes its name once it is whole; until then it is STEM.$$$ .");
  say();
  say();
  m_s("Errorlevel: 0 complete and sound, 1 failed or refused (the message says why),");
  say();
  m_s("            2 usage error, 3 cancelled.");
  say();
}

static void usage_error(char *text)
{
  m_s(text);
  warn();
  m_s("Usage: ZPASTE start-file [target-dir [NEWNAME.EXT]]   (ZPASTE /? tells more)");
  warn();
  exit(EL_USAGE);
}

/* Splits the command tail into at most three operands; an operand in
   double quotes may hold blanks. */
static void read_command_line()
{
  static char tail[130];
  static char words[3][130];
  int count = 0, n, i, k;
  char *p;
  __set_es(__psp);
  n = __peek_es(0x80) & 0xFF;
  for (i = 0; i < n && i < 127; ++i) tail[i] = (char)__peek_es(0x81 + i);
  tail[i] = 0;
  __set_es(myds);
  p = tail;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\r') ++p;
    if (!*p) break;
    if (*p == '/') {
      if (p[1] == '?') {
        usage();
        exit(EL_DONE);
      }
      usage_error("Unknown switch.");
    }
    if (count == 3) usage_error("Too many parameters.");
    k = 0;
    if (*p == '"') {
      ++p;
      while (*p && *p != '"') words[count][k++] = *p++;
      if (*p) ++p;
    } else {
      /* A switch may follow an operand without a blank: ZPASTE A:\REPORT.1/? */
      while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '/' && *p != '"') words[count][k++] = *p++;
    }
    words[count][k] = 0;
    ++count;
  }
  if (count == 0) usage_error("The start-file is missing.");
  strcpy(start, words[0]);
  tgtdir[0] = 0;
  if (count > 1) {
    if (!words[1][0]) usage_error("The target-dir is empty.");
    dir_prefix(tgtdir, words[1]);
  }
  newname[0] = 0;
  if (count > 2) {
    strcpy(newname, words[2]);
    if (!valid_short(newname, 1)) {
      m_s("The name ");
      m_q(newname);
      m_s(" is no valid DOS name: up to 8 characters, a dot and up to 3 more.");
      usage_error("");
    }
  }
}

/* ---- The starting file --------------------------------------------------- */

/* Why a starting file is refused, told apart as job/PieceSet.h does. */
#define H_OK 0
#define H_TRUNCATED 1
#define H_ZERO_COUNT 2
#define H_EMPTY_NAME 3
#define H_DOS_TEXT 4
#define H_SIZE_RANGE 5
#define H_NOT_BARE 6

static void m_start_name()
{
  m_q(name_of(start));
}

/* The name up to the third character after its first dot, then the piece
   count in decimal, from 1 to 255 and without leading zeros. */
static int read_dos_text(char *text, unsigned len, unsigned *name_len)
{
  unsigned dot, cut, i, count = 0;
  for (dot = 0; dot < len && text[dot] != '.'; ++dot)
    ;
  if (dot == len) return H_DOS_TEXT;
  cut = dot + 4;
  if (len < cut) return H_DOS_TEXT;
  if (len == cut || len - cut > 3 || text[cut] == '0') return H_DOS_TEXT;
  for (i = cut; i < len; ++i) {
    if (text[i] < '0' || text[i] > '9') return H_DOS_TEXT;
    count = count * 10 + (text[i] - '0');
  }
  if (count < 1 || count > 255) return H_DOS_TEXT;
  pieces = count;
  *name_len = cut;
  return H_OK;
}

/* The header's name as a bare file name, as the joined file lands in the
   target directory whatever the header says: what follows its last "\", "/"
   or ":", neither empty nor "." nor "..", and without control characters. */
static int take_bare_name(char *name, unsigned len)
{
  unsigned i, from = 0;
  for (i = 0; i < len; ++i)
    if (name[i] == '\\' || name[i] == '/' || name[i] == ':') from = i + 1;
  for (i = from; i < len; ++i) {
    int c = name[i] & 0xFF;
    if (c < 0x20 || c == 0x7F) return H_NOT_BARE;
  }
  memcpy(stored, name + from, len - from);
  stored[len - from] = 0;
  if (!stored[0] || !strcmp(stored, ".") || !strcmp(stored, "..")) return H_NOT_BARE;
  return H_OK;
}

/* Reads the header from the start of the open starting file. */
static int read_header(unsigned *error)
{
  unsigned got, n, name_len;
  int problem;
  *error = f_read(in_h, buf, HEADERMAX, &got);
  if (*error) return H_OK;
  if (got >= 6 && !memcmp(buf, "Zarp32", 6)) {
    if (got < 12) return H_TRUNCATED;
    n = buf[11] & 0xFF;
    if (got < 12 + n) return H_TRUNCATED;
    source_size = (buf[6] & 0xFF) | ((unsigned long)(buf[7] & 0xFF) << 8) | ((unsigned long)(buf[8] & 0xFF) << 16) |
                  ((unsigned long)(buf[9] & 0xFF) << 24);
    /* The size field is unsigned, but sizes are signed 32-bit numbers. */
    if (source_size > 0x7FFFFFFFL) return H_SIZE_RANGE;
    pieces = buf[10] & 0xFF;
    if (pieces == 0) return H_ZERO_COUNT;
    if (n == 0) return H_EMPTY_NAME;
    windows_header = 1;
    header_length = 12 + n;
    return take_bare_name(buf + 12, n);
  }
  /* A DOS header: a length byte and the text. */
  if (got < 1) return H_TRUNCATED;
  n = buf[0] & 0xFF;
  if (got < 1 + n) return H_TRUNCATED;
  problem = read_dos_text(buf + 1, n, &name_len);
  if (problem) return problem;
  windows_header = 0;
  source_size = 0;
  header_length = 1 + n;
  return take_bare_name(buf + 1, name_len);
}

static void refuse_start(int problem)
{
  m_s("The file ");
  m_start_name();
  m_s(" is no ZARP-starting-file.");
  warn();
  switch (problem) {
    case H_TRUNCATED:
      m_s("It ends inside its header.");
      break;
    case H_ZERO_COUNT:
      m_s("Its header counts no pieces.");
      break;
    case H_EMPTY_NAME:
      m_s("Its header holds no name.");
      break;
    case H_DOS_TEXT:
      m_s("Its short header does not read back as a name and a number of pieces.");
      break;
    case H_SIZE_RANGE:
      m_s("Its header gives a size of 2147483648 bytes or more.");
      break;
    default:
      m_s("The name in its header is no file name.");
      break;
  }
  warn();
  fail(EL_FAILED);
}

static void open_start()
{
  unsigned e;
  unsigned long size;
  int problem;
  e = f_open(start, lfn_src, &in_h);
  if (e) {
    if (e == E_NOTREADY) {
      m_s("Please insert a disk in drive ");
      m_drive(srcdrive);
    } else {
      m_s("The file ");
      m_start_name();
      m_s(" could not be opened.");
    }
    warn();
    exit(EL_FAILED);
  }
  have_in = 1;
  problem = read_header(&e);
  if (!e) e = f_seek(in_h, 2, 0L, &size);
  if (e) {
    m_s("The file ");
    m_start_name();
    m_s(" could not be opened.");
    warn();
    fail(EL_FAILED);
  }
  if (problem) refuse_start(problem);
  /* Piece 1 holds the header and one piece size of the file. */
  if (size <= (unsigned long)header_length) {
    m_s("The file ");
    m_start_name();
    m_s(" holds nothing of the file after its header: it is damaged.");
    warn();
    fail(EL_FAILED);
  }
  first_payload = size - header_length;
  if (windows_header) {
    /* Every piece but the last holds as much as piece 1, the last one at
       most that: the size of the file fixes the number of pieces. */
    unsigned long q = source_size / first_payload + (source_size % first_payload != 0);
    if (q != (unsigned long)pieces) {
      m_s("The file ");
      m_start_name();
      m_s(" does not fit its header: the header gives ");
      m_u(source_size);
      m_s(" bytes in ");
      m_u((unsigned long)pieces);
      m_s(" pieces, and the file holds ");
      m_u(first_payload);
      m_s(" bytes of them.");
      warn();
      fail(EL_FAILED);
    }
  }
  e = f_seek(in_h, 0, (unsigned long)header_length, &size);
  if (e) {
    m_s("I could not read data from the sourcefile.");
    warn();
    fail(EL_FAILED);
  }
}

/* ---- The joined file's name and place ------------------------------------ */

static void name_hint()
{
  m_s("Please give the joined file a DOS name of your own:");
  warn();
  m_s("  ZPASTE ");
  m_s(start);
  m_c(' ');
  m_s(tgtdir[0] ? tgtdir : ".");
  m_s(" NEWNAME.EXT");
  warn();
}

static void choose_name()
{
  int i;
  if (newname[0]) {
    strcpy(final, newname);
    lfn_final = 0;
  } else if (lfn_tgt && valid_long(stored)) {
    /* Kept exactly, case and all. */
    strcpy(final, stored);
    lfn_final = 1;
  } else if (valid_short(stored, 0)) {
    strcpy(final, stored);
    lfn_final = 0;
  } else {
    m_s("The name ");
    m_q(stored);
    if (valid_long(stored))
      m_s(" is longer than a DOS name of 8 + 3 characters, and this DOS keeps no long names.");
    else
      m_s(" cannot be the name of a DOS file.");
    warn();
    name_hint();
    fail(EL_FAILED);
  }
  /* DOS keeps short names in capitals. */
  if (!lfn_final)
    for (i = 0; final[i]; ++i) final[i] = (char)upper(final[i]);
  join(finalpath, tgtdir, final);
}

/* STEM.$$$: the joined bytes until they are whole. */
static void temp_name()
{
  char stem[16];
  int i = 0, n;
  char *f = final;
  while (*f && *f != '.' && i < 8) {
    if (short_char(*f & 0xFF, 0)) stem[i++] = (char)upper(*f);
    ++f;
  }
  stem[i] = 0;
  if (!i) strcpy(stem, "ZPASTE");
  join(temppath, tgtdir, stem);
  n = strlen(final);
  strcat(temppath, n > 4 && !strcmp(final + n - 4, ".$$$") ? ".$$0" : ".$$$");
}

/* The joined file would take the name of a piece in the pieces' own
   directory, and the finished join would replace that piece. */
static void refuse_piece_name()
{
  unsigned k;
  int same;
  for (k = 1; k <= pieces; ++k) {
    number_name(piece, base, k);
    if (!same_letters(final, piece)) continue;
    join(piecepath, srcdir, piece);
    if (true_name(piecepath, canon1) && true_name(finalpath, canon2))
      same = same_letters(canon1, canon2);
    else
      same = same_letters(srcdir, tgtdir);
    if (!same) return;
    m_s("The file ");
    m_q(final);
    m_s(" would replace a piece of this set. Please choose another target directory.");
    warn();
    fail(EL_FAILED);
  }
}

/* The joined file stays open for the whole join, so its disk cannot be
   changed: on the drive of the pieces, the join must get by with one disk. */
static void check_one_disk()
{
  unsigned k, h;
  src_removable = removable(srcdrive);
  tgt_removable = removable(tgtdrive);
  one_disk = src_removable &&
             (srcdrive == tgtdrive || (tgt_removable && shares_drive(srcdrive) && shares_drive(tgtdrive)));
  if (!one_disk) return;
  for (k = 2; k <= pieces; ++k) {
    number_name(piece, base, k);
    join(piecepath, srcdir, piece);
    if (f_open(piecepath, lfn_src, &h)) {
      m_s("The target directory is on the disk in drive ");
      m_c(srcdrive);
      m_s(":, and not all pieces of the set are on that disk. The disk cannot be changed while the joined file is "
          "open. Please choose a target directory on another drive.");
      warn();
      fail(EL_FAILED);
    }
    f_close(h);
  }
}

static void refuse_create(char *why)
{
  m_s("The file ");
  m_q(finalpath);
  m_s(" could not be created: ");
  m_s(why);
  warn();
  fail(EL_FAILED);
}

/* What has the joined file's name now must be a file that can be replaced
   once the join is whole. */
static void check_final_name()
{
  unsigned attr, h;
  if (f_attributes(finalpath, lfn_final, &attr) == 0) {
    if (attr & 0x10) refuse_create("a directory has that name.");
    if (attr & 0x01) refuse_create("a read-only file has that name.");
  }
  if (f_open(finalpath, lfn_final, &h) == 0) {
    int device = is_device_handle(h);
    f_close(h);
    if (device) refuse_create("it is the name of a device.");
  }
}

/* Drive is the letter; the disk in it must hold what is sure to be joined. */
static void check_space()
{
  unsigned long cluster, free_clusters, need, need_clusters;
  r.h.ah = 0x36;
  r.h.dl = (unsigned char)(tgtdrive - 'A' + 1);
  dos();
  if (crit_hit) {
    m_s("Please insert a disk in drive ");
    m_drive(tgtdrive);
    warn();
    fail(EL_FAILED);
  }
  if (r.x.ax == 0xFFFF) {
    m_s("There is no drive ");
    m_drive(tgtdrive);
    warn();
    fail(EL_FAILED);
  }
  cluster = (unsigned long)r.x.ax * r.x.cx;
  free_clusters = r.x.bx;
  if (windows_header) {
    need = source_size;
  } else if (first_payload > (0xFFFFFFFFL - 1) / (unsigned long)(pieces - 1 ? pieces - 1 : 1)) {
    need = 0xFFFFFFFFL;
  } else {
    /* A DOS header gives no size: every piece but the last is as large as
       piece 1, and the last holds at least one byte. */
    need = first_payload * (unsigned long)(pieces - 1) + 1;
  }
  if (cluster == 0) return;
  need_clusters = need / cluster + (need % cluster != 0);
  if (need_clusters <= free_clusters) return;
  m_s("There is not enough space on the target drive.");
  warn();
  m_s("Drive ");
  m_c(tgtdrive);
  m_s(": has ");
  m_u(free_clusters * cluster);
  m_s(windows_header ? " bytes free; the file needs " : " bytes free; the file needs at least ");
  m_u(need);
  m_s(" bytes.");
  warn();
  fail(EL_FAILED);
}

static void create_joined_file()
{
  unsigned e = f_create_new(temppath, &out_h);
  if (!e) {
    have_out = out_made = 1;
    return;
  }
  if (e == E_EXISTS) {
    m_s("The file ");
    m_q(temppath);
    m_s(" is in the way: ZPASTE joins into it until the file is whole. Please remove or rename it.");
  } else if (e == E_WRITEPROTECT) {
    m_s("Please remove the write-protection of the disk in drive ");
    m_drive(tgtdrive);
  } else if (e == E_NOTREADY) {
    m_s("Please insert a disk in drive ");
    m_drive(tgtdrive);
  } else if (e == E_NOPATH) {
    int n = strlen(tgtdir);
    m_s("The directory ");
    m_c('"');
    m_s(tgtdir);
    /* Without the backslash that joins it to a name, but a root keeps it. */
    if (n > 1 && tgtdir[n - 1] == '\\' && tgtdir[n - 2] != ':') --mlen;
    m_s("\" does not exist.");
  } else {
    m_s("The file ");
    m_q(name_of(temppath));
    m_s(" could not be created.");
  }
  warn();
  fail(EL_FAILED);
}

/* ---- The run --------------------------------------------------------------- */

static int prompting;

/* A key: 27 for Esc, 3 for Ctrl-C, 256 + the code of an extended key; -1 at
   the end of input that does not come from the keyboard. */
static int read_key()
{
  unsigned got;
  if (!in_console) {
    f_read(0, buf, 1, &got);
    return got ? buf[0] & 0xFF : -1;
  }
  /* What was typed ahead, during the copy, does not count. */
  r.x.ax = 0x0C07;
  dos();
  if (r.h.al != 0) return r.h.al;
  r.h.ah = 0x07;
  dos();
  return 0x100 | r.h.al;
}

static void ask_for_disk()
{
  int key;
  if (err_console) out(2, "\007", 1);
  m_s("Please insert disk with ");
  m_q(piece);
  m_s(" in drive ");
  m_c(srcdrive);
  m_s(": and press a key (Esc cancels).");
  m_put(2, 1);
  key = read_key();
  out(2, "\r\n", 2);
  if (key == 27 || key == 3 || key < 0 || breaks) cancelled();
}

/* Esc or Ctrl-C during the copy: the join stops after the block. */
static void poll_cancel()
{
  if (in_console) {
    r.h.ah = 0x0B;
    dos();
    if (r.h.al == 0xFF) {
      r.h.ah = 0x07;
      dos();
      if (r.h.al == 27 || r.h.al == 3) cancelled();
      if (r.h.al == 0) {
        r.h.ah = 0x07;
        dos();
      }
    }
  }
  if (breaks) cancelled();
}

static unsigned percent(unsigned long part, unsigned long whole)
{
  unsigned long q, rest;
  if (whole == 0) return 100;
  while (part > 0x1FFFFFFL) {
    part >>= 1;
    whole >>= 1;
  }
  q = part * 100 / whole;
  rest = part * 100 % whole;
  /* To the nearest, a half to the even neighbour, as the windows round. */
  if (rest * 2 > whole || (rest * 2 == whole && (q & 1))) ++q;
  return (unsigned)q;
}

static void m_percent(unsigned p)
{
  if (p < 100) m_c(' ');
  if (p < 10) m_c(' ');
  m_u((unsigned long)p);
  m_c('%');
}

static void progress(unsigned n, unsigned long done, unsigned long size)
{
  if (!out_console && done < size) return;
  /* On the screen each figure replaces the last; a file gets the line once. */
  if (out_console) m_c('\r');
  m_s("Reading disk ");
  m_u((unsigned long)n);
  m_s(" of ");
  m_u((unsigned long)pieces);
  m_s(" ... disk ");
  m_percent(percent(done, size));
  if (windows_header) {
    m_s("  file ");
    m_percent(percent(joined, source_size));
  }
  if (out_console) {
    midline = 0;
    m_put(1, 1);
    midline = 1;
  } else {
    say();
  }
}

/* Whether a piece of `size` bytes can be piece n of this set. */
static int fits(unsigned n, unsigned long size)
{
  if (n < pieces) return size == first_payload;
  if (windows_header) return size == source_size - first_payload * (unsigned long)(pieces - 1);
  return size >= 1 && size <= first_payload;
}

static void refuse_piece_size(unsigned n, unsigned long size)
{
  m_s("The file ");
  m_q(piece);
  m_s(" holds ");
  m_u(size);
  if (n < pieces) {
    m_s(" bytes, but a piece of this set holds ");
    m_u(first_payload);
  } else if (windows_header) {
    m_s(" bytes, but the last piece of this set holds ");
    m_u(source_size - first_payload * (unsigned long)(pieces - 1));
  } else {
    m_s(" bytes, but the last piece of this set holds 1 to ");
    m_u(first_payload);
  }
  m_s(" bytes.");
  warn();
}

static void read_failure(unsigned e)
{
  switch (e) {
    case E_NOTREADY:
      m_s("You have removed the disk of drive ");
      m_drive(srcdrive);
      break;
    case E_CRC:
      m_s("A CRC-error is occurred.");
      break;
    case E_SECTOR:
      m_s("A sector on drive ");
      m_c(srcdrive);
      m_s(": could not be found.");
      break;
    case E_READFAULT:
      m_s("Data error in the sourcefile.");
      break;
    default:
      m_s("I could not read data from the sourcefile.");
      break;
  }
  warn();
  fail(EL_FAILED);
}

static void write_failure(unsigned e)
{
  if (e == E_NOTREADY) {
    m_s("You have removed the disk of drive ");
    m_drive(tgtdrive);
  } else if (e == E_SHORT || e == 39) {
    disk_full = 1;
    m_s("I could not write data in the targetfile: the disk in drive ");
    m_c(tgtdrive);
    m_s(": is full.");
  } else {
    m_s("I could not write data in the targetfile.");
  }
  warn();
  fail(EL_FAILED);
}

/* Opens piece n (n > 1), asking for its disk on a floppy drive until it is
   there; gives its size. */
static unsigned long open_piece(unsigned n)
{
  unsigned e;
  unsigned long size, at;
  number_name(piece, base, n);
  join(piecepath, srcdir, piece);
  for (;;) {
    e = f_open(piecepath, lfn_src, &in_h);
    if (!e) {
      have_in = 1;
      e = f_seek(in_h, 2, 0L, &size);
      if (!e) e = f_seek(in_h, 0, 0L, &at);
      if (e) read_failure(e);
      if (fits(n, size)) return size;
      f_close(in_h);
      have_in = 0;
      /* Another set's piece, or a damaged one. */
      refuse_piece_size(n, size);
    } else if (e == E_NOTFOUND || e == E_NOPATH) {
      if (!prompting) {
        m_s("The file ");
        m_q(piecepath);
        m_s(" is missing: the set is incomplete.");
        warn();
      }
    } else if (e == E_NOTREADY || e == E_DISKCHANGE) {
      m_s("Please insert a disk in drive ");
      m_drive(srcdrive);
      warn();
    } else {
      m_s("The file ");
      m_q(piece);
      m_s(" could not be opened.");
      warn();
    }
    if (!prompting) fail(EL_FAILED);
    ask_for_disk();
  }
}

static void copy_piece(unsigned n, unsigned long size)
{
  unsigned long done = 0;
  unsigned block, got, put, e;
  progress(n, done, size);
  while (done < size) {
    block = size - done > BLOCK ? BLOCK : (unsigned)(size - done);
    e = f_read(in_h, buf, block, &got);
    if (e || got != block) read_failure(e ? e : E_SHORT);
    e = f_write(out_h, buf, got, &put);
    joined += put;
    if (e || put != got) write_failure(e ? e : E_SHORT);
    done += block;
    progress(n, done, size);
    poll_cancel();
  }
  f_close(in_h);
  have_in = 0;
  end_progress();
}

/* The joined file is whole: on the disk, checked, and under its name. */
static void finish()
{
  unsigned long length;
  unsigned e, attr;
  e = f_commit(out_h);
  if (!e) e = f_seek(out_h, 2, 0L, &length);
  if (e) write_failure(e);
  if (length != joined) write_failure(E_SHORT);
  if (windows_header && length != source_size) {
    m_s("The file ");
    m_q(final);
    m_s(" should hold ");
    m_u(source_size);
    m_s(" bytes, but it holds ");
    m_u(length);
    m_s(" bytes.");
    warn();
    fail(EL_FAILED);
  }
  have_out = 0;
  e = f_close(out_h);
  if (e) write_failure(e);
  e = 0;
  if (f_attributes(finalpath, lfn_final, &attr) == 0) e = f_delete(finalpath, lfn_final);
  if (!e) e = f_rename(temppath, finalpath, lfn_final);
  if (e) {
    m_s("The joined file is whole, but it could not take the name ");
    m_s(finalpath);
    m_s(" : it is ");
    m_s(temppath);
    m_s(" .");
    warn();
    exit(EL_FAILED);
  }
  out_made = 0;
  m_q(final);
  m_s(" was pasted.");
  say();
}

static void split_start()
{
  char *name = name_of(start);
  char *dot = strrchr(name, '.');
  memcpy(srcdir, start, name - start);
  srcdir[name - start] = 0;
  if (!dot || strcmp(dot, ".1")) {
    m_s("The file ");
    m_start_name();
    m_s(" is no ZARP-starting-file.");
    warn();
    exit(EL_FAILED);
  }
  memcpy(base, name, dot - name);
  base[dot - name] = 0;
  srcdrive = start[0] && start[1] == ':' ? upper(start[0]) : current_drive();
  tgtdrive = tgtdir[0] && tgtdir[1] == ':' ? upper(tgtdir[0]) : current_drive();
}

int main()
{
  unsigned n;
  unsigned long size;
  segread(&sr);
  myds = sr.ds;
  keep_ds();
  set_vector(0x24, int24);
  set_vector(0x23, int23);
  out_console = handle_is_console(1, 0x02);
  err_console = handle_is_console(2, 0x02);
  in_console = handle_is_console(0, 0x01);

  r.x.ax = 0x3000;
  dos();
  if (r.h.al < 3 || (r.h.al == 3 && r.h.ah < 10)) {
    m_s("ZPASTE needs DOS 3.1 or later.");
    warn();
    return EL_FAILED;
  }

  read_command_line();
  split_start();
  lfn_src = long_names(srcdrive);
  lfn_tgt = long_names(tgtdrive);
  open_start();
  choose_name();
  temp_name();
  refuse_piece_name();
  check_one_disk();
  check_final_name();
  check_space();
  create_joined_file();
  prompting = src_removable && !one_disk;

  m_s("The file was cut in ");
  m_u((unsigned long)pieces);
  m_s(" single files.");
  say();
  m_s("Joining in ");
  m_s(temppath);
  m_s(" until ");
  m_q(final);
  m_s(" is whole.");
  say();

  copy_piece(1, first_payload);
  for (n = 2; n <= pieces; ++n) {
    size = open_piece(n);
    copy_piece(n, size);
  }
  finish();
  return EL_DONE;
}
