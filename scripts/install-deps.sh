#!/usr/bin/env bash
# Installs the Debian packages Kelvane builds and tests with. Idempotent: quiet and
# without touching apt when everything is present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libfftw3-dev
  libopenexr-dev libimath-dev zlib1g-dev openexr
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libomp-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
