#!/bin/sh
# Starts the built Standalone on its own virtual screen (Xvfb, 1920x1080x24,
# no window manager) and keeps screen captures of it as test artefacts: the
# window, the settings menu with a sub-menu open, the About window, the
# MIDI-map window, the open preset browser and the expanded matrix panel.
# Input is injected with xdotool at the window's design positions; every step
# waits for the screen to change and settle instead of sleeping fixed times.
#
# Usage: capture-standalone.sh [build dir] [artefact dir]
set -eu
cd "$(dirname "$0")/.."

build="${1:-build}"
out="${2:-$build/test-artefacts/standalone}"
app="$build/Vimbo_artefacts/Release/Standalone/Vimbo"
atoms="$build/tests/gui/vimbo_x_atoms"
mkdir -p "$out"
work="$(mktemp -d)"

display_number=$((100 + $$ % 400))
export DISPLAY=":$display_number"
Xvfb "$DISPLAY" -screen 0 1920x1080x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "capture-standalone: $*" >&2; exit 1; }

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
    i=0
    while ! sh -c "$1" >/dev/null 2>&1; do
        i=$((i + 1))
        [ "$i" -ge "$2" ] && return 1
        sleep 0.1
    done
}

shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$1"; }
digest() { xwd -root -silent | md5sum | cut -d' ' -f1; }

# Until the screen differs from the digest $1, then until two captures agree.
wait_change() {
    i=0
    while [ "$(digest)" = "$1" ]; do
        i=$((i + 1)); [ "$i" -ge 100 ] && return 1; sleep 0.05
    done
    last="$(digest)"
    while :; do
        sleep 0.05
        now="$(digest)"
        [ "$now" = "$last" ] && return 0
        last="$now"
    done
}

# The mapped windows below the root, one "x y w h" a line.
windows() {
    xwininfo -root -children | sed -n 's/^ *0x[0-9a-f]* [^:]*: ([^)]*)  *\([0-9]*\)x\([0-9]*\)+\(-*[0-9]*\)+\(-*[0-9]*\).*/\3 \4 \1 \2/p'
}

# A click at a design point (2066 x 1308) of the editor.
click() {
    x=$((ex + $1 * ew / 2066)); y=$((ey + $2 * eh / 1308))
    before="$(digest)"
    xdotool mousemove "$x" "$y" click "${3:-1}"
    xdotool mousemove 1915 1075
    wait_change "$before" || fail "nothing changed after a click at $1, $2"
}

click_screen() {
    before="$(digest)"
    xdotool mousemove "$1" "$2" click 1
    wait_change "$before" || fail "nothing changed after a click at screen $1, $2"
}

wait_for "xdpyinfo" 100 || fail "Xvfb did not start"
"$atoms"

HOME="$work/home"; mkdir -p "$HOME"; export HOME
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME 2>/dev/null || true
# Starts the Standalone and waits until its window shows and is drawn.
start_app() {
    "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for "xdotool search --onlyvisible --name '^Vimbo'" 200 || fail "no Standalone window"
    window="$(xdotool search --onlyvisible --name '^Vimbo' | head -n 1)"
    before="$(digest)"; wait_change "$before" || true
}

# The window's geometry; the editor fills it inside a border and below the
# title bar.
measure() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    ew=$((WIDTH - 2 * border)); eh=$((HEIGHT - title - border)); ex=$((X + border)); ey=$((Y + title))
}

start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
# At its first size the editor is 1033 x 654.
border=$(((WIDTH - 1033) / 2))
title=$((HEIGHT - 654 - border))
measure
shot "$out/window.png"
convert "$out/window.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/window-cropped.png"

# Opens the settings menu; mx, my, mw, mh: its window.
open_settings() {
    click 1973 35
    set -- $(windows | awk -v w="$WIDTH" '$3 < w && $4 > 20' | tail -n 1)
    [ $# -eq 4 ] || fail "no menu window"
    mx=$1; my=$2; mw=$3; mh=$4
}

# The settings menu, then its "MIDI" sub-menu (the last of seven items).
open_settings
shot "$out/settings-menu.png"
before="$(digest)"
xdotool mousemove $((mx + mw / 2)) $((my + mh * 13 / 14))
wait_change "$before" || fail "no sub-menu"
shot "$out/settings-submenu.png"
xdotool key Escape; xdotool key Escape
click_screen 1915 1075 || true

# About: the first item of the settings menu; a click closes it.
open_settings
click_screen $((mx + mw / 2)) $((my + mh / 14))
shot "$out/about.png"
click_screen $((ex + 20)) $((ey + eh - 20))

# The preset browser, opened by the name bar, and closed by it again.
click 1033 50
shot "$out/preset-browser.png"
click 1033 50

# The matrix panel, expanded by its button.
click 1922 645
shot "$out/matrix-expanded.png"
click 1922 645

# Resizing by the editor's corner: the constrainer keeps the 1033:654
# ratio between the limits, and the layout scales with it.
drag_corner_to() {
    cx=$((ex + ew - 4)); cy=$((ey + eh - 4))
    before="$(digest)"
    xdotool mousemove --sync "$cx" "$cy" mousedown 1
    for step in 1 2 3 4; do
        xdotool mousemove --sync $((cx + ($1 - cx) * step / 4)) $((cy + ($2 - cy) * step / 4))
    done
    # The button is let go once the window has followed the pointer.
    wait_change "$before" || fail "the window kept its size when dragged to $1, $2"
    xdotool mouseup 1 mousemove 1915 1075
    before="$(digest)"; wait_change "$before" || true
    measure
    [ $((ew * 654 - eh * 1033)) -le 2066 ] && [ $((eh * 1033 - ew * 654)) -le 2066 ] \
        || fail "the editor is ${ew} x ${eh}, not 1033:654"
}
# The window goes to the screen's corner first, so the large size fits.
before="$(digest)"
xdotool windowmove --sync "$window" 0 0
wait_change "$before" || fail "the window did not move"
measure
drag_corner_to 1910 1070
[ "$ew" -gt 1033 ] || fail "no larger size: ${ew} x ${eh}"
shot "$out/window-large.png"
drag_corner_to $((ex + 200)) $((ey + 150))
[ "$ew" -eq 1033 ] || fail "the smallest size is ${ew} x ${eh}"
shot "$out/window-smallest.png"
drag_corner_to $((ex + 1300)) $((ey + 1300 * 654 / 1033))
stored="$ew"

# The MIDI-map window: settings, "MIDI", "Manage MIDI Mappings..." (third).
open_settings
before="$(digest)"
xdotool mousemove $((mx + mw / 2)) $((my + mh * 13 / 14))
wait_change "$before" || fail "no sub-menu"
sub="$(windows | awk -v x="$mx" '$1 > x + 10 && $4 > 20' | tail -n 1)"
set -- $sub
[ $# -eq 4 ] || fail "no sub-menu window"
click_screen $(($1 + $3 / 2)) $(($2 + mh * 10 / 28))
shot "$out/midi-map-window.png"

# Closed by its title bar's close button (with the map window open), the
# Standalone opens at the size it had.
xdotool mousemove $((X + WIDTH - 17)) $((Y + title / 2)) click 1
wait_for "! kill -0 $app_pid" 100 || fail "the Standalone did not quit"
app_pid=""
start_app
measure
[ "$ew" -eq "$stored" ] || fail "reopened at ${ew} wide, closed at ${stored}"

echo "captures in $out"
