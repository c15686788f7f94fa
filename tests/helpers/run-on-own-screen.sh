#!/bin/sh
# Runs a command on a virtual screen of its own, so that no other test's
# windows, pointer moves or focus changes reach it. VIMBO_TEST_SCREEN sets
# the screen (width x height x depth, default 1920x1080x24).
set -eu

screen="${VIMBO_TEST_SCREEN:-1920x1080x24}"
dir="$(mktemp -d "${TMPDIR:-/tmp}/vimbo-screen.XXXXXX")"
server=""

finish() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The server picks a free display itself and writes its number once it
# accepts connections.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!

tries=0
while [ ! -s "$dir/display" ]; do
    if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 1000 ]; then
        echo "run-on-own-screen: Xvfb did not start" >&2
        cat "$dir/log" >&2
        exit 1
    fi
    tries=$((tries + 1))
    sleep 0.01
done

DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
unset XAUTHORITY

status=0
"$@" || status=$?
exit "$status"
