#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds and starts Zarp 32.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
# The windows are asked for even where an earlier configure turned them off.
bash "$root/tools/build.sh" normal -DZARP_GUI=ON
exec "$root/build/app/zarp32"
