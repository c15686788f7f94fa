#!/bin/sh
# Installs the packages, builds everything in Release and runs the whole test
# suite; then runs the tests that drive several threads at once in a
# ThreadSanitizer build, the suite again in an AddressSanitizer and
# UndefinedBehaviorSanitizer build, and the fuzz targets for a bounded number
# of inputs each in a clang libFuzzer build.
#
# Each GUI test runs on a virtual screen of its own; VIMBO_TEST_SCREEN sets
# its size (width x height x depth, default 1920x1080x24). The Release build runs the
# window's size tests once more on a 1280x720x24 screen, where the window no
# longer fits at its design size. VIMBO_TEST_BUILDS picks the builds (default
# "release tsan asan fuzz"), VIMBO_TEST_JOBS the parallel jobs of the builds
# and of ctest (default: every core). Extra arguments go to ctest.
set -eu
cd "$(dirname "$0")/.."

screen="${VIMBO_TEST_SCREEN:-1920x1080x24}"
small_screen="1280x720x24"
builds="${VIMBO_TEST_BUILDS:-release tsan asan fuzz}"
jobs="${VIMBO_TEST_JOBS:-$(nproc)}"

run_suite() {
    dir="$1"
    on_screen="$2"
    shift 2
    # The GUI tests start a screen of their own each, of this size.
    VIMBO_TEST_SCREEN="$on_screen" xvfb-run -a -s "-screen 0 ${on_screen}" \
        ctest --test-dir "$dir" -j"$jobs" --output-on-failure "$@"
}

./scripts/install-deps.sh

for b in $builds; do
    case "$b" in
    release)
        cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
        cmake --build build -j"$jobs"
        run_suite build "$screen" "$@"
        run_suite build "$small_screen" -R '^EditorSize' "$@"
        # The built Standalone on a screen of its own; its captures stay
        # in build/test-artefacts/standalone for people to look at.
        ./scripts/capture-standalone.sh build
        ;;
    tsan)
        # Only the unit tests are built; a race report fails the run.
        threading_tests="DispatchThreading.*:ParameterDispatchThreads.*"
        threading_tests="${threading_tests}:ModRouting.BlocksRenderWhileTheEditorChangesConnections"
        threading_tests="${threading_tests}:Oversampling.SwitchingAtRunTimeReportsTheNewLatencyFromTheMessageThread"
        threading_tests="${threading_tests}:BlockEngineSharedTables.ConcurrentConstructionBuildsOneTable"
        threading_tests="${threading_tests}:StkCoreSineWave.TableBuiltByConcurrentFirstUsersIsComplete"
        threading_tests="${threading_tests}:BlockEngineRandom.DrawsFromTwoThreadsFormOneSequence"
        threading_tests="${threading_tests}:PluginProcessorBlocks.APanicFromAnotherThreadIsCarriedOutByTheNextBlock"
        threading_tests="${threading_tests}:MidiMapTest.ATargetArmedDuringABindIsNeverLost"
        threading_tests="${threading_tests}:RealtimeSafety.AudioThreadNeverAllocates"
        threading_tests="${threading_tests}:RealtimeSafety.BlocksNeverWaitForTheMessageThreadsLocks"
        threading_tests="${threading_tests}:UnsavedMarkThreading.*"

        cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DVIMBO_SANITIZE=thread
        cmake --build build-tsan -j"$jobs" --target vimbo_tests
        TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
            ./build-tsan/tests/vimbo_tests --gtest_filter="${threading_tests}"
        ;;
    asan)
        # The suite (unit, GUI and host tests) with every memory error, leak
        # and undefined behaviour fatal.
        cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIMBO_BUILD_BENCH=OFF \
            -DVIMBO_SANITIZE="address;undefined"
        cmake --build build-asan -j"$jobs" --target vimbo_tests vimbo_gui_tests vimbo_host_tests
        ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
            run_suite build-asan "$screen" "$@"
        ;;
    fuzz)
        # Only the fuzz targets and the library they link.
        CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DVIMBO_BUILD_TESTS=OFF -DVIMBO_BUILD_BENCH=OFF -DVIMBO_BUILD_FUZZ=ON \
            -DVIMBO_SANITIZE="address;undefined;fuzzer-no-link"
        cmake --build build-fuzz -j"$jobs" --target vimbo_fuzzers
        UBSAN_OPTIONS=print_stacktrace=1 run_suite build-fuzz "$screen" "$@"
        ;;
    *)
        echo "unknown build: $b" >&2
        exit 2
        ;;
    esac
done
