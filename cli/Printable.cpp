// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

#include "cli/Printable.h"

#include <cstddef>

#include "platform/Platform.h"

namespace zarp::cli {

namespace {

void Escape(std::string& out, unsigned char c) {
  switch (c) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    case 0x1B:
      out += "\\e";
      return;
    default:
      break;
  }
  static const char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 0xF];
}

bool Control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool Between(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// The length of the well-formed UTF-8 character at `i`, or 0: no overlong
// form, no surrogate, nothing above U+10FFFF, so that no terminal can read a
// control out of it.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto at = [&](std::size_t k) -> unsigned char {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0;
  };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (Between(lead, 0xC2, 0xDF)) {
    n = 2;
  } else if (Between(lead, 0xE0, 0xEF)) {
    n = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (Between(lead, 0xF0, 0xF4)) {
    n = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!Between(at(1), low, high)) return 0;
  for (std::size_t k = 2; k < n; ++k) {
    if (!Between(at(k), 0x80, 0xBF)) return 0;
  }
  return n;
}

}  // namespace

std::string Printable(const std::string& text, NameEncoding encoding) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (Control(c)) {
      Escape(out, c);
      ++i;
      continue;
    }
    if (encoding == NameEncoding::CodePage || c < 0x80) {
      out += text[i++];
      continue;
    }
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      Escape(out, c);
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      // U+0080 to U+009F: the second byte is the code point.
      Escape(out, static_cast<unsigned char>(text[i + 1]));
      i += 2;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

std::string Printable(const std::string& text) {
  return Printable(text, platform::NamesInUtf8() ? NameEncoding::Utf8 : NameEncoding::CodePage);
}

}  // namespace zarp::cli
