#!/bin/sh
# Installs the packages, builds everything in Release and runs the whole test suite.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

# GUI tests need a display; everything else runs headless as well.
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build -j"$(nproc)" --output-on-failure
