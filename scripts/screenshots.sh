#!/usr/bin/env bash
# Makes the README's pictures anew from a fresh demo installation: the main window, data entry,
# the collection window (drawn off screen by dirurar-shots) and a printed order summary (the
# quotation dirurar-calc prints, turned into a PNG). Writes them into docs/.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "${JOBS:-2}" --target dirurar-setup dirurar-shots dirurar-calc

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
./build/setup/dirurar-setup "$work/demo" >/dev/null
mkdir -p docs
QT_QPA_PLATFORM=offscreen ./build/tools/shots/dirurar-shots "$work/demo" docs
QT_QPA_PLATFORM=offscreen ./build/tools/calc/dirurar-calc --install "$work/demo" --type 1 \
    --width 800 --height 1200 --count 2 --customer 1002 --pdf "$work/order.pdf" >/dev/null
pdftoppm -png -r 80 -singlefile "$work/order.pdf" docs/order-summary
echo "docs/: main-window.png data-entry.png collection-window.png order-summary.png"
