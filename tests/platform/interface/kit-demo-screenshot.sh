#!/bin/sh
# Starts the kit demo on the X display, takes a screenshot of the whole screen and checks that
# the demo's red rectangle reached it: kit-demo-screenshot.sh KIT_DEMO SCREENSHOT_TOOL OUTPUT.png
# It runs on the virtual X display of the test command only (which sets VEXO_TEST_DISPLAY);
# elsewhere it is skipped (exit 77).
[ -n "$DISPLAY" ] && [ -n "$VEXO_TEST_DISPLAY" ] || exit 77
demo=$1
screenshot=$2
output=$3

# The programs keep whatever they write in folders of their own, removed at the end; the X
# authority file they would have found through the old HOME is named first.
[ -n "${XAUTHORITY:-}" ] || [ -z "${HOME:-}" ] || export XAUTHORITY="$HOME/.Xauthority"
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data"
export XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" TMPDIR="$scratch/tmp"
mkdir -m 700 "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" \
    "$TMPDIR" || exit 1

VEXO_DISPLAY= "$demo" --seconds 6 &
demo_pid=$!
# The window content starts at (100, 100); its red rectangle covers (120, 120) to (219, 179).
status=1
attempt=0
while [ $attempt -lt 20 ]; do
    sleep 0.25
    if "$screenshot" "$output" --expect 170 150 dc1e1e 2>/dev/null; then
        status=0
        break
    fi
    attempt=$((attempt + 1))
done
[ $status -eq 0 ] || "$screenshot" "$output" --expect 170 150 dc1e1e
wait $demo_pid || status=1
exit $status
