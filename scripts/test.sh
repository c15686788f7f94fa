#!/bin/sh
# Installs the packages, builds everything in Release and runs the whole test suite,
# then runs the tests that drive several threads at once in a ThreadSanitizer build.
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

# ThreadSanitizer: only the unit tests are built; a race report fails the run.
threading_tests="DispatchThreading.*:DispatchThreads.*"
threading_tests="${threading_tests}:ModRouting.BlocksRenderWhileTheEditorChangesConnections"
threading_tests="${threading_tests}:Oversampling.SwitchingAtRunTimeReportsTheNewLatencyFromTheMessageThread"
threading_tests="${threading_tests}:SharedTables.ConcurrentConstructionBuildsOneTable"
threading_tests="${threading_tests}:EngineRandom.DrawsFromTwoThreadsFormOneSequence"
threading_tests="${threading_tests}:VoiceEngineReset.RequestsFromAnotherThreadWhileRendering"
threading_tests="${threading_tests}:MidiMapTest.ATargetArmedDuringABindIsNeverLost"
threading_tests="${threading_tests}:RealtimeSafety.AudioThreadNeverAllocates"
threading_tests="${threading_tests}:RealtimeSafety.BlocksNeverWaitForTheMessageThreadsLocks"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DVIMBO_SANITIZE=thread
cmake --build build-tsan -j"$(nproc)" --target vimbo_tests
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
    ./build-tsan/tests/vimbo_tests --gtest_filter="${threading_tests}"
