// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// The preset piece sizes, each a fixed byte count for one kind of disk. The
// main window's size buttons and the companion's --preset choose among them.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarp {

struct PieceSizePreset {
  std::string_view name;  // the disk's size in KB, as --preset takes it
  int32_t bytes;
};

inline constexpr PieceSizePreset Preset360{"360", 360000};
// A 720 KB disk takes 729000 bytes, not 720000.
inline constexpr PieceSizePreset Preset720{"720", 729000};
inline constexpr PieceSizePreset Preset1200{"1200", 1210000};
inline constexpr PieceSizePreset Preset1440{"1440", 1450000};

// Every preset, smallest first.
inline constexpr PieceSizePreset PieceSizePresets[] = {Preset360, Preset720, Preset1200, Preset1440};

// A job starts at the largest, the size button selected at start.
inline constexpr int32_t StartPieceSize = Preset1440.bytes;

}  // namespace zarp
