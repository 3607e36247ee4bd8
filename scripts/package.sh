#!/usr/bin/env bash
# Builds the Debian package of the programs: a release build in build-deb (no tests, no
# benchmarks), then CPack's DEB generator. Prints the package's file name, size and
# dependencies. Install it with: sudo apt-get install ./dirurar_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh

jobs=${JOBS:-2}
build=${DIRURAR_DEB_BUILD:-build-deb}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDIRURAR_TESTS=OFF \
    -DDIRURAR_BENCH=OFF -DDIRURAR_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB)

deb=$(ls -t "$build"/dirurar_*.deb | head -n 1)
cp "$deb" .
deb=$(basename "$deb")
echo
echo "Package: $PWD/$deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Version Depends Recommends Suggests
