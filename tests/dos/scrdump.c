/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: Zarp 32 contributors */

/*
 * SCRDUMP FILE: writes the text screen (80 x 25 at B800:0000) into FILE, a
 * line per row without its trailing blanks, so that a test reads what the
 * user saw, also what went to the standard error or through the BIOS.
 */

#include <dos.h>

int int86();

static char line[84];

int main()
{
  static char tail[130];
  union REGS r;
  unsigned handle, row, col, n, i;
  __set_es(__psp);
  n = __peek_es(0x80) & 0xFF;
  for (i = 0; i < n && i < 127; ++i) tail[i] = (char)__peek_es(0x81 + i);
  __set_es(__get_ds());
  tail[i] = 0;
  for (i = 0; tail[i] == ' '; ++i)
    ;
  for (n = i; tail[n] && tail[n] != ' ' && tail[n] != '\r'; ++n)
    ;
  tail[n] = 0;
  r.h.ah = 0x3C;
  r.x.cx = 0;
  r.x.dx = (unsigned)(tail + i);
  int86(0x21, &r, &r);
  if (r.x.cflag) return 1;
  handle = r.x.ax;
  for (row = 0; row < 25; ++row) {
    __set_es(0xB800);
    for (col = 0; col < 80; ++col) line[col] = (char)__peek_es((row * 80 + col) * 2);
    __set_es(__get_ds());
    for (n = 80; n > 0 && (line[n - 1] == ' ' || line[n - 1] == 0); --n)
      ;
    line[n++] = '\r';
    line[n++] = '\n';
    r.h.ah = 0x40;
    r.x.bx = handle;
    r.x.cx = n;
    r.x.dx = (unsigned)line;
    int86(0x21, &r, &r);
  }
  r.h.ah = 0x3E;
  r.x.bx = handle;
  int86(0x21, &r, &r);
  return 0;
}
