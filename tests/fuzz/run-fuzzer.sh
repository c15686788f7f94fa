#!/bin/sh
# Runs a libFuzzer target on its seed corpus with a scratch folder for the
# inputs it finds, and keeps any crashing input beside the build.
#   run-fuzzer.sh FUZZER SEED_CORPUS [libFuzzer options...]
set -eu
fuzzer="$1"
seeds="$2"
shift 2

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artefacts="$(dirname "$fuzzer")/artefacts/"
mkdir -p "$artefacts"

"$fuzzer" -artifact_prefix="$artefacts" "$@" "$scratch" "$seeds"
