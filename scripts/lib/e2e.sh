# Shared steps of the scripts in scripts/e2e.d: a program started with its trace switched on,
# failure reports that show the trace, waiting for trace lines, captures of a window and
# comparisons of pictures, and the checks every Qt program gets (no display, --screenshot,
# File > Exit). Every helper that checks something fails the script when it cannot check:
# a missing tool, a capture that was not written or a comparison that did not run is a failure.

# How long a wait for the program's reaction may take, in seconds; generous, because the
# programs under test are sanitizer builds.
E2E_TIMEOUT=${E2E_TIMEOUT:-15}

# e2e_setup: a scratch folder removed on exit; $out and $trace name it and the trace file.
# Fails when a tool the checks need is missing.
e2e_setup() {
  out=$(mktemp -d)
  trace="$out/trace.txt"
  : >"$trace"
  pid=""
  trap e2e_cleanup EXIT
  local tool
  for tool in xdotool import compare identify convert; do
    command -v "$tool" >/dev/null || fail "the tool '$tool' is missing (xdotool, imagemagick): run scripts/setup"
  done
}
e2e_cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$out"
}

fail() {
  {
    echo "FAIL: $*"
    echo "--- trace:"; cat "$trace" 2>/dev/null || true
    echo "--- stderr:"; tail -n 20 "$out/stderr.txt" 2>/dev/null || true
  } >&2
  exit 1
}

# e2e_start TRACE_VARIABLE EXE [ARGS...]: runs the program in the background with its trace
# switched on through the named environment variable; the trace goes to $trace.
e2e_start() {
  local var=$1; shift
  env "$var=1" "$@" >"$trace" 2>"$out/stderr.txt" &
  pid=$!
}

# e2e_count PATTERN: how many trace lines match PATTERN.
e2e_count() { grep -c -E "$1" "$trace" || true; }

# e2e_wait_lines PATTERN N: waits ($E2E_TIMEOUT s at most) until the trace has N lines matching
# PATTERN; fails after the time-out.
e2e_wait_lines() {
  local pattern=$1 n=$2 deadline=$((SECONDS + E2E_TIMEOUT))
  while [ "$(e2e_count "$pattern")" -lt "$n" ]; do
    [ $SECONDS -lt $deadline ] || fail "expected $n lines matching '$pattern' within ${E2E_TIMEOUT}s, saw $(e2e_count "$pattern")"
    sleep 0.05
  done
}

# e2e_no_display EXE: without a display the program says so and exits with 2, not aborting.
e2e_no_display() {
  local rc
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" >/dev/null 2>"$out/nodisplay.txt"
  rc=$?
  set -e
  [ $rc -eq 2 ] && grep -q -i 'display' "$out/nodisplay.txt" \
    || fail "without a display: exit $rc, $(cat "$out/nodisplay.txt")"
}

# e2e_size FILE: "WIDTH HEIGHT" of a picture; fails when it cannot be read.
e2e_size() {
  local size
  [ -s "$1" ] || fail "no picture in $1"
  size=$(identify -format '%w %h' "$1" 2>&1) || fail "identify $1: $size"
  [[ "$size" =~ ^[0-9]+\ [0-9]+$ ]] || fail "identify $1: $size"
  echo "$size"
}

# e2e_screenshot WIDTH MIN_HEIGHT EXE [ARGS...]: --screenshot renders the window off screen into
# a PNG of the client width and at least the given height (the menu bar comes on top).
e2e_screenshot() {
  local w=$1 h=$2 size; shift 2
  "$@" --screenshot "$out/shot.png" 2>/dev/null || fail "--screenshot"
  size=$(e2e_size "$out/shot.png") || exit 1
  [ "${size% *}" -eq "$w" ] && [ "${size#* }" -ge "$h" ] || fail "screenshot size $size, expected $w x $h or taller"
}

# e2e_capture WINDOW FILE [CROP]: the window's pixels as the X server shows them (not the
# whole screen), optionally cut to CROP (WxH+X+Y in window coordinates).
e2e_capture() {
  local wid=$1 file=$2 crop=${3:-} msg size
  rm -f "$file"
  msg=$(import -window "$wid" "$file" 2>&1) || fail "capturing window $wid: $msg"
  e2e_size "$file" >/dev/null || exit 1
  if [ -n "$crop" ]; then
    msg=$(convert "$file" -crop "$crop" +repage "$file" 2>&1) || fail "cutting $crop from the capture: $msg"
    size=$(e2e_size "$file") || exit 1
    [ "${size/ /x}" = "${crop%%+*}" ] || fail "the capture does not hold $crop: it is ${size/ /x}"
  fi
}

# e2e_crop FILE CROP DEST: the part CROP (WxH+X+Y) of a picture, written to DEST.
e2e_crop() {
  local msg size
  rm -f "$3"
  msg=$(convert "$1" -crop "$2" +repage "$3" 2>&1) || fail "cutting $2 from $1: $msg"
  size=$(e2e_size "$3") || exit 1
  [ "${size/ /x}" = "${2%%+*}" ] || fail "$1 does not hold $2: the part is ${size/ /x}"
}

# e2e_colours FILE: the number of distinct colours in a picture.
e2e_colours() {
  local n
  n=$(convert "$1" -unique-colors -format '%w' info: 2>&1) || fail "counting the colours of $1: $n"
  [[ "$n" =~ ^[0-9]+$ ]] || fail "counting the colours of $1: $n"
  echo "$n"
}

# e2e_differing A B: the number of pixels in which two pictures of the same size differ. A
# size mismatch or a comparison that cannot run is a failure, never a difference.
e2e_differing() {
  local a b n rc
  a=$(e2e_size "$1") || exit 1
  b=$(e2e_size "$2") || exit 1
  [ "$a" = "$b" ] || fail "pictures of different sizes: $1 is $a, $2 is $b"
  set +e
  n=$(compare -metric AE "$1" "$2" null: 2>&1)
  rc=$?
  set -e
  # compare exits with 0 for equal pictures, 1 for differing ones and 2 when it failed.
  { [ $rc -eq 0 ] || [ $rc -eq 1 ]; } && [[ "$n" =~ ^[0-9]+$ ]] || fail "compare $1 $2 (exit $rc): $n"
  echo "$n"
}

# e2e_window TITLE: the window id of the program's form, focused (Xvfb has no window manager).
e2e_window() {
  local wid
  wid=$(timeout 20 xdotool search --sync --name "$1" | head -n1) || fail "no window named $1"
  [ -n "$wid" ] || fail "no window named $1"
  echo "$wid"
}
e2e_focus() { xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"; }

# e2e_file_exit [ENTRY]: File > Exit through the menu bar (at client y = -menu / 2, x = 15), the
# File menu's entry ENTRY counted from 0 (default 0), ends the program with exit code 0. Needs
# the at/click helpers of the calling script.
e2e_file_exit() {
  local entry=${1:-0} keys="Down" k
  for ((k = 0; k < entry; k++)); do keys+=" Down"; done
  click 15 $((-menu / 2))
  sleep 0.4
  xdotool key --clearmodifiers $keys Return 2>/dev/null || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
  local rc
  set +e
  wait "$pid"; rc=$?
  set -e
  pid=""
  [ $rc -eq 0 ] || fail "exit code $rc"
}
