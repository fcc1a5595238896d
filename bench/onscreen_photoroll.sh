#!/usr/bin/env bash
# On-screen figures of the photo roll and the stop, measured on the real program
# under Xvfb next to a bare Qt window in the same run (docs/PERFORMANCE.md).
#   bench/onscreen_photoroll.sh BUILD_DIR [PHOTOS] [ROLL_SECONDS]
# Needs xvfb openbox xdotool and libx11-dev libxext-dev libxdamage-dev libxtst-dev
# (for /work/shared/tools/framecount.c and keylat.c, or TOOLS=folder holding them).
# EXIF=1: the photos carry a camera's 160x120 EXIF thumbnail, as cameras and
# phones write them. COLD_ONLY=1: only the cold roll (no bare window, no stops).
set -eu
build=$(realpath "${1:?build folder}")
photos=${2:-2000}
roll_s=${3:-60}
tools_src=${TOOLS:-/work/shared/tools}
work=$(mktemp -d /tmp/kalvoro-onscreen.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
gcc -O2 -o "$work/framecount" "$tools_src/framecount.c" -lX11 -lXext -lXdamage
gcc -O2 -o "$work/keylat" "$tools_src/keylat.c" -lX11 -lXext -lXdamage -lXtst
KALVORO_BENCH_EXIF=${EXIF:-0} KALVORO_BENCH_PHOTOS=$photos \
    "$build/bench/bench_photoroll" --write-photos "$work/photos"

export DISPLAY=:${ONSCREEN_DISPLAY:-94}
Xvfb "$DISPLAY" -screen 0 1920x1080x24 >/dev/null 2>&1 &
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
sleep 0.5
unset QT_QPA_PLATFORM
export SDL_AUDIODRIVER=dummy
# The photo's middle: it changes with every photo, not with the prompt's colour.
photo_rect="760 340 400 300"
prompt_rect="0 900 1920 180"

window_of() {
    local win=
    for _ in $(seq 100); do
        win=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
        [ -n "$win" ] && break
        sleep 0.1
    done
    echo "$win"
}
# Keys through XTest to the focused window, as a keyboard sends them.
press() { # WINDOW KEY
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
    xdotool key "$2"
}
rss_peak() { awk '/VmHWM/ {print int($2/1024)}' "/proc/$1/status"; }

# STOPS_ONLY=1 measures only the stops of the program.
if [ -z "${STOPS_ONLY:-}" ] && [ -z "${COLD_ONLY:-}" ]; then
echo "== bare Qt window =="
for mode in decode predecoded; do
    "$build/bench/bare_photo_window" "$mode" "$work/photos" &
    pid=$!
    win=$(window_of $pid)
    sleep 2
    press "$win" space
    echo "bare $mode: $("$work/framecount" "$win" 10 $photo_rect) rss_peak_mb=$(rss_peak $pid)"
    for i in 1 2 3 4 5; do
        echo "bare $mode stop $i: $("$work/keylat" "$win" space 2 300 1030 1320 40)"
        sleep 0.5
        press "$win" space
        sleep 1
    done
    kill $pid
    wait $pid 2>/dev/null || true
done

fi

# A program folder of its own, and a cache folder with no previews in it.
run_kalvoro() { # MODE(0 photo, 1 word) [windowed]
    rm -rf "$work/program"
    cp -r "$build/kalvoro" "$work/program"
    sed -i -e "s|^PhotoPath=.*|PhotoPath=$work/photos|" -e "s|^Mode=.*|Mode=$1|" \
        -e "s|^ShowWinner=.*|ShowWinner=0|" "$work/program/prize.ini"
    (cd "$work/program" && XDG_CACHE_HOME="$work/cache" exec ./kalvoro >"$work/kalvoro.log" 2>&1) &
    kpid=$!
    kwin=$(window_of $kpid)
    if [ "${2:-}" != windowed ]; then
        press "$kwin" F11
    else
        # Full screen hides the control strip: the prompt is measured in a window.
        sleep 1
        eval "$(xdotool getwindowgeometry --shell "$kwin")"
        prompt_rect="$((WIDTH * 15 / 100)) $((HEIGHT - 40)) $((WIDTH * 60 / 100)) 36"
    fi
}
stop_trials() { # LABEL
    for i in 1 2 3 4 5; do
        press "$kwin" Return
        sleep 0.3
        press "$kwin" space
        sleep 2
        echo "$1 stop $i: $("$work/keylat" "$kwin" space 2 $prompt_rect)"
        sleep 1
    done
}

if [ -z "${STOPS_ONLY:-}" ]; then
echo "== Kalvoro, photo mode, $photos photos =="
rm -rf "$work/cache"
run_kalvoro 0
sleep 1.5 # Space about 2 s after the start, as in the issue
press "$kwin" Return
sleep 0.3
press "$kwin" space
echo "kalvoro cold, first 10 s: $("$work/framecount" "$kwin" 10 $photo_rect)"
peak=0
for _ in $(seq $((roll_s - 10))); do
    sleep 1
    rss=$(awk '/VmRSS/ {print int($2/1024)}' "/proc/$kpid/status")
    [ "$rss" -gt "$peak" ] && peak=$rss
done
echo "kalvoro cold, after ${roll_s} s: $("$work/framecount" "$kwin" 10 $photo_rect) rss_max_mb=$peak rss_peak_mb=$(rss_peak $kpid)"
press "$kwin" space
sleep 1
if [ -n "${COLD_ONLY:-}" ]; then
    echo "previews made during the roll: $(ls "$work/cache"/*/previews 2>/dev/null | wc -l)"
    exit 0
fi
# Let the workers make every preview, then roll again from a new start.
for _ in $(seq 900); do
    [ "$(ls "$work/cache"/*/previews 2>/dev/null | wc -l)" -ge "$photos" ] && break
    sleep 1
done
echo "previews made: $(ls "$work/cache"/*/previews 2>/dev/null | wc -l)"
kill $kpid
wait $kpid 2>/dev/null || true
run_kalvoro 0
sleep 1.5
press "$kwin" Return
sleep 0.3
press "$kwin" space
echo "kalvoro previews made: $("$work/framecount" "$kwin" 10 $photo_rect) rss_peak_mb=$(rss_peak $kpid)"
press "$kwin" space
kill $kpid
wait $kpid 2>/dev/null || true
fi
run_kalvoro 0 windowed
stop_trials "kalvoro photo"
kill $kpid
wait $kpid 2>/dev/null || true

echo "== Kalvoro, word mode =="
run_kalvoro 1 windowed
stop_trials "kalvoro word"
kill $kpid
wait $kpid 2>/dev/null || true
