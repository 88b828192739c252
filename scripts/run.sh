#!/usr/bin/env bash
# Installs what is missing, builds Kelvane (Release) and runs it. Without
# arguments: a demonstration, 24 frames of a 512 x 512 ocean into ./kelvane-out.
# With arguments: Kelvane with exactly those arguments, after creating the
# output folder they name (--outputfolder=<folder> or -o<folder>) when missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/install-deps.sh"

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DKELVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-release" -j "$jobs" --target Kelvane >/dev/null

kelvane="$root/build-release/console/Kelvane"
if [ $# -eq 0 ]; then
  mkdir -p kelvane-out
  exec "$kelvane" --resolution=512 --startframe=1 --endframe=24 --outputfolder=kelvane-out
fi
# The program creates no folders; the last folder given is the one it uses.
folder=""
for argument in "$@"; do
  case "$argument" in
    --outputfolder=*) folder="${argument#--outputfolder=}" ;;
    -o?*) folder="${argument#-o}" ;;
  esac
done
if [ -n "$folder" ]; then
  mkdir -p -- "$folder"
fi
exec "$kelvane" "$@"
