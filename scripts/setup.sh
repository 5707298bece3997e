#!/usr/bin/env bash
# Installs the Debian packages a command needs, only those that are missing.
# Works as root, or through sudo as a user.
#
#   setup.sh [run|test|bench|fuzz]
#
# run (the default) is what building and starting the program needs; test
# adds what the tests use (the benchmark program is built with them, PDF
# pages are looked at, the desktop files and manual pages are validated);
# bench and fuzz add what those builds need.
set -euo pipefail
purpose="${1:-run}"

build=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libsqlite3-dev qt6-pdf-dev libqpdf-dev libzip-dev rapidjson-dev)
case "$purpose" in
  run)   packages=("${build[@]}" fonts-liberation) ;;
  test)  packages=("${build[@]}" fonts-liberation poppler-utils qpdf unzip libbenchmark-dev libsqlite3-dev
                   desktop-file-utils appstream groff-base clang-format) ;;
  bench) packages=("${build[@]}" fonts-liberation libbenchmark-dev libsqlite3-dev) ;;
  fuzz)  packages=("${build[@]}" clang) ;;
  *) echo "usage: setup.sh [run|test|bench|fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
