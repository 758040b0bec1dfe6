#!/usr/bin/env bash
# Installs what is missing, builds and starts Zarp 32.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
bash "$root/tools/build.sh" "$root/build"
if [ -x "$root/build/app/zarp32" ]; then
  exec "$root/build/app/zarp32"
fi
echo "Built. The windowed program does not exist yet; run the tests with: bash tools/test.sh"
