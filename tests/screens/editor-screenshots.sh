#!/usr/bin/env bash
# Starts the editor on the X display with a stereo test sound, drives it as a user would (the
# default key bindings, clicks on its menus, views and buttons) and takes a screenshot of each of
# its windows:
#   editor-screenshots.sh VEXO SCREENSHOT_TOOL OUTPUT_FOLDER HELP_IMAGES_FOLDER
# Every picture must show a drawn window (enough colours, and a known pixel where there is one);
# all of them go to OUTPUT_FOLDER, and with VEXO_UPDATE_HELP_IMAGES=1 also to HELP_IMAGES_FOLDER,
# where the manual finds them. It runs on the virtual X display of the test command only (which
# sets VEXO_TEST_DISPLAY); elsewhere, or without xdotool and sox, it is skipped (exit 77).
set -u
[ -n "${DISPLAY:-}" ] && [ -n "${VEXO_TEST_DISPLAY:-}" ] || exit 77
for tool in xdotool sox; do
    if ! command -v "$tool" >/dev/null; then
        echo "editor-screenshots: $tool is missing (scripts/install-dependencies installs it)"
        exit 77
    fi
done
if [ $# -ne 4 ]; then
    echo "usage: editor-screenshots.sh VEXO SCREENSHOT_TOOL OUTPUT HELP_IMAGES"
    exit 2
fi
vexo=$1
[ -x "$vexo" ] || { echo "editor-screenshots: no editor at $vexo (build the target vexo)"; exit 1; }
screenshot=$2
output=$3
help_images=$4
mkdir -p "$output" || exit 1

scratch=$(mktemp -d)
vexo_pid=
finish() {
    if [ -n "$vexo_pid" ] && kill -0 "$vexo_pid" 2>/dev/null; then
        kill "$vexo_pid"
        wait "$vexo_pid" 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap finish EXIT

# A fresh user: default settings and key bindings, folders of its own for data, runtime and
# temporary files, and the sound in the home folder, where the open panel starts. The X authority
# stays reachable when it lived in the real home folder.
if [ -z "${XAUTHORITY:-}" ] && [ -f "${HOME:-/nonexistent}/.Xauthority" ]; then
    export XAUTHORITY=$HOME/.Xauthority
fi
export HOME=$scratch/home
export XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data
export XDG_RUNTIME_DIR=$scratch/runtime
export TMPDIR=$scratch/tmp
export SDL_AUDIODRIVER=dummy
export VEXO_DISPLAY=
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"

# Twenty seconds of 220 Hz on the left and 330 Hz on the right, swelling and fading, so that both
# lanes, the overview and the analyzers have something to show.
sound=$HOME/chords.wav
sox -q -n -r 44100 -b 16 -c 2 "$sound" synth 20 sine 220 sine 330 \
    tremolo 0.4 70 fade q 0.5 20 2 gain -3 || exit 1

taken=()
missing=()

# --- Windows

# poll SECONDS COMMAND...: runs the command every tenth of a second until it prints something,
# which it passes on, for up to the given seconds; fails when it never did.
poll() {
    local deadline=$((SECONDS + $1)) found
    shift
    while [ $SECONDS -le $deadline ]; do
        found=$("$@")
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

visible_windows() {
    xdotool search --onlyvisible --name "${1:-}" 2>/dev/null | sort
}

newest_titled() {
    visible_windows "$1" | tail -n 1
}

not_in() {
    comm -13 <(echo "$1") <(visible_windows) | tail -n 1
}

gone() {
    visible_windows | grep -qx "$1" || echo gone
}

# The id of the newest visible window whose title matches the regular expression.
wait_for_window() {
    poll "${2:-10}" newest_titled "$1"
}

# A visible window that is not in the list BEFORE (of visible_windows): a menu has no title to
# find it by.
new_window() {
    poll 5 not_in "$1"
}

wait_until_gone() {
    poll 5 gone "$1" >/dev/null
}

# Sets X, Y, WIDTH and HEIGHT to the window's place on the screen.
window_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
}

# --- Input, in screen coordinates

# Moves the pointer. (xdotool's "mousemove --sync" waits long when the pointer is already there.)
pointer_to() {
    xdotool mousemove "$1" "$2" sleep 0.05
}

click() {
    pointer_to "$1" "$2"
    xdotool click "${3:-1}"
}

drag() {
    local from_x=$1 from_y=$2 to_x=$3 to_y=$4 step
    pointer_to "$from_x" "$from_y"
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        pointer_to $((from_x + (to_x - from_x) * step / 8)) $((from_y + (to_y - from_y) * step / 8))
    done
    xdotool mouseup 1
}

# keys_to WINDOW X Y KEY...: the pointer rests on the point, the window takes the focus and gets
# the keys.
keys_to() {
    local id=$1
    pointer_to "$2" "$3"
    xdotool windowfocus "$id" 2>/dev/null
    shift 3
    xdotool key --delay 60 "$@"
    sleep 0.2
}

# Keys for the main window, the pointer on its time ruler.
main_keys() {
    keys_to "$main" $((MX + MW / 2)) $((MY + MH - 72)) "$@"
}

# --- Pictures

keep() {
    echo "editor-screenshots: ${SECONDS}s: $1"
    taken+=("$1")
    if [ "${VEXO_UPDATE_HELP_IMAGES:-}" = 1 ]; then
        mkdir -p "$help_images" && cp "$output/$1.png" "$help_images/$1.png"
    fi
}

# shoot NAME X Y WIDTH HEIGHT MIN_COLOURS [PIXEL_X PIXEL_Y RRGGBB]: takes the picture until it
# passes its checks, for up to three seconds (or `tries` times), as a window may still be drawing.
shoot() {
    local name=$1 file="$output/$1.png"
    local checks=(--crop "$2" "$3" "$4" "$5" --min-colors "$6")
    [ $# -ge 9 ] && checks+=(--expect "$7" "$8" "$9")
    local attempt
    for attempt in $(seq "${tries:-20}"); do
        if "$screenshot" "$file" "${checks[@]}" 2>/dev/null; then
            keep "$name"
            return 0
        fi
        sleep 0.15
    done
    "$screenshot" "$file" "${checks[@]}"
    missing+=("$name")
    return 1
}

# shoot_window NAME PATTERN [MIN_COLOURS [BACKGROUND]]: waits for the window titled so and takes
# it whole, its background (panel grey unless given; "-" for none) checked near its top left
# corner. Leaves its id in `window`.
shoot_window() {
    local name=$1 pattern=$2 colours=${3:-8} background=${4:-d8d8d8}
    window=$(wait_for_window "$pattern") || {
        echo "editor-screenshots: no window titled \"$pattern\" for $name"
        missing+=("$name")
        return 1
    }
    window_geometry "$window"
    local pixel=($((X + 3)) $((Y + 3)) "$background")
    [ "$background" = - ] && pixel=()
    shoot "$name" "$X" "$Y" "$WIDTH" "$HEIGHT" "$colours" "${pixel[@]}"
}

# The whole main window, waveform colours and all.
shoot_main() {
    shoot "$1" "$MX" "$MY" "$MW" "$MH" 64 $((MX + 2)) $((MY + 30)) d8d8d8
}

# shoot_menu NAME MENU: the menu window with what lies above and left of it up to the main
# window's corner (at least the menu bar's titles); the menu's own grey is checked at its bottom
# left, where no item is lit.
shoot_menu() {
    local name=$1 width
    window_geometry "$2"
    width=$((X + WIDTH + 40 - MX))
    [ $width -ge 320 ] || width=320
    shoot "$name" "$MX" "$MY" $width $((Y + HEIGHT + 30 - MY)) 16 \
        $((X + 3)) $((Y + HEIGHT - 4)) d8d8d8
}

# The main window takes the focus, so that keys and menus reach it; a window that just closed
# or opened may have taken it.
focus_main() {
    if [ "$(xdotool getwindowfocus 2>/dev/null)" != "$main" ]; then
        xdotool windowfocus "$main" 2>/dev/null
        sleep 0.3
    fi
}

# Opens a menu of the bar with the keyboard: a click on "File", then Right as often as given
# (negative: Left), then Down or Up for the item's distance from the first one, then Enter. With
# "show NAME" instead of an item, the open menu is photographed and closed again.
menu() {
    local steps=$1 item=$2 picture=${3:-} key before opened attempt
    # A click that opens no menu (seen now and then right after another window closed) is repeated.
    for attempt in 1 2 3; do
        focus_main
        before=$(visible_windows)
        click $((MX + 10)) $((MY + 9))
        opened=$(poll 2 not_in "$before") && break
    done
    if [ -z "$opened" ]; then
        echo "editor-screenshots: the File menu did not open"
        [ "$item" = show ] && missing+=("$picture")
        return 1
    fi
    if [ "$steps" -ge 0 ]; then key=Right; else key=Left; steps=$((-steps)); fi
    for _ in $(seq "$steps"); do xdotool key "$key"; sleep 0.1; done
    if [ "$item" = show ]; then
        sleep 0.2
        if opened=$(new_window "$before"); then
            shoot_menu "$picture" "$opened"
        else
            missing+=("$picture")
        fi
        xdotool key Escape
        sleep 0.2
        return
    fi
    if [ "$item" -ge 0 ]; then key=Down; else key=Up; item=$((-item)); fi
    for _ in $(seq "$item"); do xdotool key "$key"; sleep 0.05; done
    xdotool key Return
}

# Clicks the button of a window at its place given from the bottom right corner.
click_from_corner() {
    window_geometry "$1"
    click $((X + WIDTH - $2)) $((Y + HEIGHT - $3))
}

# --- The editor

"$vexo" "$sound" >"$output/vexo.log" 2>&1 &
vexo_pid=$!
main=$(wait_for_window '^Vexo - chords' 60) || {
    echo "editor-screenshots: the editor's window did not appear"
    cat "$output/vexo.log"
    exit 1
}
window_geometry "$main"
MX=$X MY=$Y MW=$WIDTH MH=$HEIGHT
# The views of the window, laid out from its bottom (window coordinates).
bottom=$((MH - 1))
sample_top=73
sample_bottom=$((bottom - 79))
sample_left=32
sample_right=$((MW - 1))

# The file plays as it is opened at start-up: the transport's Stop button ends that.
click $((MX + 21)) $((MY + bottom - 42))
sleep 1
shoot_main main-window

# A selection of the left channel only (the top fifth of the waveform), zoomed to it and out
# once, so that it lies in the middle of the view.
lane_y=$((MY + sample_top + 12 + (sample_bottom - sample_top - 12) / 10))
span=$((sample_right - sample_left))
drag $((MX + sample_left + span * 40 / 100)) "$lane_y" \
    $((MX + sample_left + span * 55 / 100)) "$lane_y"
main_keys shift+Down Down
sleep 0.3
shoot_main selection-zoomed

# The context menu of the waveform, at a click with the secondary button, with the waveform
# around it.
before=$(visible_windows)
click $((MX + sample_left + span / 4)) $((MY + sample_top + 40)) 3
if context=$(new_window "$before"); then
    window_geometry "$context"
    shoot context-menu $((X - 60)) $((Y - 40)) $((WIDTH + 100)) $((HEIGHT + 80)) 16 \
        $((X + 3)) $((Y + HEIGHT - 4)) d8d8d8
else
    echo "editor-screenshots: no context menu opened"
    missing+=(context-menu)
fi
xdotool key Escape
sleep 0.2

# The open panel (Ctrl+O); Escape closes it. (Its preview of a selected file cannot play here:
# SDL's dummy sound driver gives no second device while the editor's player holds one.)
main_keys ctrl+o
if shoot_window open-panel '^Open sound file' 16; then
    keys_to "$window" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) Escape
    wait_until_gone "$window"
fi

# The save panel (Ctrl+Shift+S, "Save as"); Escape closes it.
main_keys ctrl+shift+s
if shoot_window save-panel '^Save sound file' 16; then
    keys_to "$window" $((X + WIDTH / 2)) $((Y + 60)) Escape
    wait_until_gone "$window"
fi

# The three pages of the preferences (Ctrl+P): picked in the page list, whose rows are about 16
# pixels high from its top at 8; OK hides the window.
main_keys ctrl+p
if shoot_window prefs-general '^Vexo preferences' 16; then
    prefs=$window
    for page in 1 2; do
        window_geometry "$prefs"
        click $((X + 40)) $((Y + 10 + 8 + page * 16))
        sleep 0.5
        case $page in
        1) shoot_window prefs-colors '^Vexo preferences' 64 ;;
        2)
            # The File group opened by its arrow, so that shortcuts show.
            click $((X + 169)) $((Y + 39))
            sleep 0.4
            shoot_window prefs-keys '^Vexo preferences' 16
            ;;
        esac
    done
    click_from_corner "$prefs" 64 20
    wait_until_gone "$prefs"
fi

# The windows of the Transform menu's effects with settings; each item's distance from the first
# one ("Silence") in the menu, then the window's title. Cancel closes each.
effects=(
    "3 filter-normalize ^Normalize"
    "4 filter-bassboost ^Bass.boost"
    "5 filter-compressor ^Compressor"
    "6 filter-amplifier ^Amplifier"
    "7 filter-delay ^Delay"
    "8 filter-reverb ^Reverb"
    "9 filter-room ^Room"
)
for effect in "${effects[@]}"; do
    read -r item name title <<<"$effect"
    menu 2 "$item"
    if shoot_window "$name" "$title" 16; then
        click_from_corner "$window" 118 19
        wait_until_gone "$window"
    fi
done

# The resample window (Edit menu, the last item) and the sample-rate window (the one before):
# their Cancel buttons close them.
menu 1 -1
if shoot_window resample '^Resample' 16; then
    click_from_corner "$window" 44 50
    wait_until_gone "$window"
fi
menu 1 -2
if shoot_window set-frequency '^Sample rate' 16; then
    click_from_corner "$window" 46 50
    wait_until_gone "$window"
fi

# The about box (Help menu, its last item); a click closes it.
menu -1 -1
if shoot_window about-box '^About Vexo' 16 -; then
    click $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
    wait_until_gone "$window"
fi

# The menus of the bar, each opened and photographed.
menu 0 show menu-file
menu 1 show menu-edit
menu 2 show menu-transform
menu 3 show menu-analyze
menu -1 show menu-help

# Playback of the whole sound in a loop (L, then Space from the cursor): the play cursor runs, the
# level meter and the big time display follow, and the analyzers show what is played.
main_keys ctrl+u shift+Up l space
sleep 1
shoot_main playback
menu 3 0
shoot_window spectrum-analyzer '^Spectrum analyzer' 8 000000
menu 3 1
# The scope's traces lie on its axes between two buffers: black, two axis and two trace colours.
shoot_window sample-scope '^Sample scope' 5 000000
main_keys space

echo "editor-screenshots: taken: ${taken[*]}"
status=0
if [ ${#missing[@]} -ne 0 ]; then
    echo "editor-screenshots: missing: ${missing[*]}"
    status=1
fi

# Quitting (Ctrl+Q) with the sound unchanged asks nothing: the editor ends by itself, cleanly.
if ! kill -0 "$vexo_pid" 2>/dev/null; then
    echo "editor-screenshots: the editor ended early"
    cat "$output/vexo.log"
    exit 1
fi
main_keys ctrl+q
for _ in $(seq 100); do
    kill -0 "$vexo_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$vexo_pid" 2>/dev/null; then
    echo "editor-screenshots: the editor did not quit on Ctrl+Q"
    exit 1
fi
wait "$vexo_pid"
quit_status=$?
vexo_pid=
if [ $quit_status -ne 0 ]; then
    echo "editor-screenshots: the editor quit with status $quit_status"
    cat "$output/vexo.log"
    exit 1
fi
exit $status
