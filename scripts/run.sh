#!/usr/bin/env bash
# Installs what is missing, builds Kelvane (Release) and runs it. Without
# arguments: a demonstration, 24 frames of a 512 x 512 ocean into ./kelvane-out.
# With arguments: Kelvane with exactly those arguments.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKELVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j "$jobs" --target Kelvane >/dev/null

kelvane="$root/build-release/console/Kelvane"
cd "$here"
if [ $# -eq 0 ]; then
  mkdir -p kelvane-out
  exec "$kelvane" --resolution=512 --startframe=1 --endframe=24 --outputfolder=kelvane-out
fi
exec "$kelvane" "$@"
