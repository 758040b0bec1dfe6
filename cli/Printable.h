// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// Names from outside as the terminal is to show them.
#pragma once

#include <string>

namespace zarp::cli {

// How the bytes of a name make characters: UTF-8, or a code page of the
// system where one byte is a character (or two, neither of them a control).
enum class NameEncoding { Utf8, CodePage };

// `text` with every character that could steer a terminal written out as an
// escape: the C0 controls and DEL as "\a", "\b", "\t", "\n", "\v", "\f", "\r",
// "\e" or "\x01"-style, the C1 controls of UTF-8 (U+0080 to U+009F) as
// "\x80" to "\x9f", and every byte that begins no well-formed UTF-8 character
// as "\xNN". Everything else stays as it is, so the program's own texts,
// which hold no such character, keep their exact wording.
std::string Printable(const std::string& text, NameEncoding encoding);

// The same in the encoding this system gives file names.
std::string Printable(const std::string& text);

}  // namespace zarp::cli
