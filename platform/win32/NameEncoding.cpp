#include <algorithm>

#include "platform/Platform.h"
#include "platform/win32/WinApi.h"

namespace zarp::platform {

// File names come in the system's ANSI code page: one byte a character, two
// for the lead bytes of a double-byte code page, or UTF-8 where the system
// has been set to it.
std::size_t WholeCharacterBytes(const std::string& name, std::size_t limit) {
  const std::size_t end = std::min(limit, name.size());
  const UINT codePage = GetACP();
  std::size_t i = 0;
  while (i < end) {
    const auto lead = static_cast<unsigned char>(name[i]);
    std::size_t n = 1;
    if (codePage == CP_UTF8) {
      if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
      } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
      } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
      }
      for (std::size_t k = 1; k < n; ++k) {
        if (i + k >= name.size() || (static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) n = 1;
      }
    } else if (IsDBCSLeadByteEx(codePage, lead) && i + 1 < name.size()) {
      n = 2;
    }
    if (i + n > end) break;
    i += n;
  }
  return i;
}

}  // namespace zarp::platform
