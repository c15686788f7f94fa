#!/bin/sh
# Installs the packages, builds Vimbo in Release and installs Vimbo.vst3 into ~/.vst3.
set -eu
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target Vimbo_VST3 Vimbo_Standalone

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Vimbo.vst3"
cp -r build/Vimbo_artefacts/Release/VST3/Vimbo.vst3 "$HOME/.vst3/"

echo "Installed $HOME/.vst3/Vimbo.vst3"
echo "Standalone: $(pwd)/build/Vimbo_artefacts/Release/Standalone/Vimbo"
