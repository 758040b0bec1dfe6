// SPDX-FileCopyrightText: 2026 Zarp 32 contributors
// SPDX-License-Identifier: MIT

// <windows.h> for the Windows platform's own files only: its macros would
// rename the platform's methods (CreateDirectory, SetCurrentDirectory) and
// clash with the standard library (min, max) anywhere else.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CreateDirectory
#undef SetCurrentDirectory
