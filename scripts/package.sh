#!/usr/bin/env bash
# Builds the Debian package of the programs: an optimised build with debugging information in
# build-deb (no tests, no benchmarks; CPack strips the programs), then CPack's DEB generator.
# Prints the package's file name, size and dependencies. Install it with:
#     sudo apt-get install ./dirurar_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh

jobs=${JOBS:-2}
build=${DIRURAR_DEB_BUILD:-build-deb}

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIRURAR_TESTS=OFF \
    -DDIRURAR_BENCH=OFF -DDIRURAR_SANITIZE=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
(cd "$build" && cpack -G DEB)

deb=$(ls -t "$build"/dirurar_*.deb | head -n 1)
cp "$deb" .
deb=$(basename "$deb")
echo
echo "Package: $PWD/$deb ($(du -h "$deb" | cut -f1))"
dpkg-deb --field "$deb" Version Depends Recommends Suggests
