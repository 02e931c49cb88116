#!/usr/bin/env bash
# The sound's rows of the benchmark table, in Markdown: the real game (BENCH_DIR's,
# Release) in a virtual X server, its sound played into a WAV file by OpenAL Soft's
# wave output (a device that really mixes, as a sound card's would).
#   - the processor time over IDLE_SECONDS (10) of the title screen of -PLAY, of a
#     game paused and of a game falling (its tune playing), with sound on and with
#     sound = off, in percent of one core (the target: within 1 of sound off idle);
#   - the time from a key (a drop) to its sound's first sample in the file: the key
#     sent through XTest, the file watched every millisecond; 12 drops (as many as the board holds), median and max
#     (the device awake: the tune at volume 1, below the threshold of a sound).
#   scripts/bench_sound.sh   (raw output in build-bench/bench/sound/)
set -euo pipefail
. "$(dirname "$0")/common.sh"

IDLE_SECONDS=${IDLE_SECONDS:-10}
out="$BENCH_DIR/bench/sound"
mkdir -p "$out"
[ -n "${DISPLAY:-}" ] || start_xvfb 1280x1024 "$out" bench_sound

# settings NAME LINES: a settings folder with those lines; prints its path.
settings() {
  mkdir -p "$out/$1/vierfall"
  printf '%b' "$2" >"$out/$1/vierfall/vierfall.conf"
  printf '[general]\nchannels = stereo\nsample-type = float32\nfrequency = 44100\n[wave]\nfile = %s\n' \
    "$out/$1.wav" >"$out/$1.alsoft"
  echo "$out/$1"
}

# idle NAME LINES KEYS OPTIONS...: the game's CPU time over IDLE_SECONDS, after KEYS
# ("" for none) and a second, in percent of one core.
idle() {
  local name=$1 lines=$2 keys=$3
  shift 3
  local dir
  dir=$(settings "$name" "$lines")
  rm -f "$out/$name.wav"
  XDG_CONFIG_HOME="$dir" XDG_DATA_HOME="$out/$name-data" ALSOFT_DRIVERS=wave ALSOFT_CONF="$out/$name.alsoft" \
    "$BENCH_DIR/vierfall" "$@" >"$out/$name.stdout" 2>&1 &
  local game_pid=$!
  kill_at_exit "$game_pid"
  local win
  win=$(wait_for_window 30) || { echo "bench_sound: no window ($name)" >&2; exit 1; }
  xdotool mousemove --window "$win" 492 492
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  [ -z "$keys" ] || xdotool key $keys
  sleep 1
  local t0 t1
  t0=$(sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}')
  sleep "$IDLE_SECONDS"
  t1=$(sed 's/.*) //' "/proc/$game_pid/stat" | awk '{print $12 + $13}')
  xdotool key Escape
  wait_exit "$game_pid" 10 || { echo "bench_sound: the game did not end well ($name)" >&2; exit 1; }
  awk -v d="$((t1 - t0))" -v hz="$(getconf CLK_TCK)" -v s="$IDLE_SECONDS" 'BEGIN { printf "%.1f", d * 100 / hz / s }'
}

echo "bench: sound, idle processor time (about $((IDLE_SECONDS * 6 + 20)) s) ..." >&2
title_on=$(idle title-on "" "" -PLAY)
title_off=$(idle title-off "sound = off\n" "" -PLAY)
paused_on=$(idle paused-on "" "b" -PLAY -FALLTIME 4 0)
paused_off=$(idle paused-off "sound = off\n" "b" -PLAY -FALLTIME 4 0)
falling_on=$(idle falling-on "" "" -PLAY -FALLTIME 4 0)
falling_off=$(idle falling-off "sound = off\n" "" -PLAY -FALLTIME 4 0)

# ---- from a key to its sound
echo "bench: sound, from a key to its sound ..." >&2
# The tune at volume 1 stays below the threshold of a sound and keeps the device
# awake, so that the file runs on with the clock (a waking wave output starts its file
# again from the beginning): the time measured is the mixing's, not the wake's.
dir=$(settings latency "music-volume = 1\n")
rm -f "$out/latency.wav"
XDG_CONFIG_HOME="$dir" XDG_DATA_HOME="$out/latency-data" ALSOFT_DRIVERS=wave ALSOFT_CONF="$out/latency.alsoft" \
  "$BENCH_DIR/vierfall" -PLAY -NOFALL -DIM 4 4 4 40 >"$out/latency.stdout" 2>&1 &
game_pid=$!
kill_at_exit "$game_pid"
win=$(wait_for_window 30) || { echo "bench_sound: no window (latency)" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || true
latency=$(python3 - "$out/latency.wav" "$win" <<'PY'
import array, ctypes, os, sys, time
path, win = sys.argv[1], sys.argv[2]
# The key goes through XTest from this process's own connection, so that the time
# measured starts when the X server has the key (a new xdotool process a key would
# add its own start, 10 to 20 ms, to every figure).
x11 = ctypes.CDLL('libX11.so.6')
xtst = ctypes.CDLL('libXtst.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("bench_sound: no display for XTest")
space = x11.XKeysymToKeycode(display, 0x20)
def press_space():
    xtst.XTestFakeKeyEvent(display, space, 1, 0)
    xtst.XTestFakeKeyEvent(display, space, 0, 0)
    x11.XSync(display, 0)
def size():
    try:
        return max(0, (os.path.getsize(path) - 68) // 8)
    except OSError:
        return 0
def audible_after(start):
    # The frames from start on only: the file grows by 350 kB a second.
    with open(path, 'rb') as f:
        f.seek(68 + start * 8)
        body = f.read()
    a = array.array('f')
    a.frombytes(body[:len(body) // 8 * 8])
    return any(abs(x) > 0.002 for x in a)
times = []
for i in range(12):
    # Each drop once the last one's sound has died away.
    time.sleep(0.6)
    start = size()
    t0 = time.monotonic()
    press_space()
    while time.monotonic() - t0 < 5:
        if audible_after(start):
            times.append((time.monotonic() - t0) * 1000)
            break
        time.sleep(0.001)
x11.XCloseDisplay(display)
times.sort()
if len(times) < 12:
    print("missing")
else:
    print("%.1f %.1f" % (times[len(times) // 2], times[-1]))
PY
)
xdotool key Escape
wait_exit "$game_pid" 10 || { echo "bench_sound: the game did not end well (latency)" >&2; exit 1; }
[ "$latency" != missing ] || { echo "bench_sound: a drop gave no sound" >&2; exit 1; }

row() {
  awk -v what="$1" -v on="$2" -v off="$3" -v s="$IDLE_SECONDS" 'BEGIN {
    printf "| Sound: CPU over %d s, %% of one core, %s: sound on (floor: sound = off) | %.1f | %.1f | %+.1f |\n", s, what, on, off, on - off }'
}
row "the title screen of -PLAY alone (target: within 1)" "$title_on" "$title_off"
row "a game paused (target: within 1)" "$paused_on" "$paused_off"
row "a game falling, its tune playing (target: within 3)" "$falling_on" "$falling_off"
set -- $latency
echo "| Sound: from a key (a drop) to its sound's first sample in the wave output, ms: median, max of 12 (target at most 30) | $1 | $2 | |"
