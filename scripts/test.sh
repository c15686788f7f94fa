#!/bin/sh
# Installs the packages, builds everything in Release and runs the whole test suite.
#
# The GUI tests run on a virtual screen; VIMBO_TEST_SCREEN sets its size
# (width x height x depth, default 1920x1080x24). Extra arguments go to ctest.
set -eu
cd "$(dirname "$0")/.."

screen="${VIMBO_TEST_SCREEN:-1920x1080x24}"

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

xvfb-run -a -s "-screen 0 ${screen}" \
    ctest --test-dir build -j"$(nproc)" --output-on-failure "$@"
