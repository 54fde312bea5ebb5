#!/usr/bin/env bash
# Builds the Debian package dist/pos-terminal_<version>_amd64.deb from the build in build/
# (set up by setup.sh when missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$root/build/build.ninja" ] || "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$root/build"
rm -rf "$root/build/cpack"
(cd "$root/build" && cpack -G DEB -B "$root/build/cpack" >/dev/null)
mkdir -p "$root/dist"
mv "$root"/build/cpack/pos-terminal_*_amd64.deb "$root/dist/"
ls "$root"/dist/pos-terminal_*_amd64.deb
