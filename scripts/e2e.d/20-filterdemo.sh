#!/usr/bin/env bash
# filterdemo under X: without a display it says so; --screenshot writes the window at its
# size; the window has its caption and its 443 x 549 client area below a menu bar; the menu
# bar and the label left of the scroll bar show something (more than two colours in their
# regions of a capture of the window); the first Recompute runs at cut-off 256; moving the
# scroll bar by arrow and by paging runs Recompute once at the new cut-off, and dragging the
# thumb runs it once per mouse move with falling cut-offs (seen through the trace that
# KVB_FILTERDEMO_TRACE=1 turns on); File > Exit ends the program with exit code 0.
set -euo pipefail
build=$1
exe="$build/app/filterdemo"
if [ ! -x "$exe" ]; then echo "filterdemo not built: $exe"; exit 1; fi

source "$(dirname "$0")/../lib/e2e.sh"
e2e_setup
e2e_no_display "$exe"
e2e_screenshot 443 550 "$exe" --cutoff 30
e2e_start KVB_FILTERDEMO_TRACE "$exe"
count() { e2e_count '^recompute '; }
wait_count() { e2e_wait_lines '^recompute ' "$1"; }
last() { grep '^recompute ' "$trace" | tail -n1 | awk '{print $2}'; }
settle() { sleep 0.3; }

wid=$(e2e_window '^Filtering by adjusting the Fourier coefficients$')
wait_count 1
[ "$(last)" = "256" ] || fail "first recompute at $(last), not 256"
e2e_focus "$wid"

# The window is the fixed 443 x 549 client area below the menu bar.
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu=$((HEIGHT - 549))
[ "$WIDTH" -eq 443 ] && [ "$menu" -gt 0 ] && [ "$menu" -lt 60 ] || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"
at() { xdotool mousemove --window "$wid" "$1" "$(($2 + menu))"; }
click() { at "$1" "$2"; xdotool click 1; }

# The menu bar shows "File"; the label's text is drawn left of the scroll bar (client 0, 186,
# 129 x 16): a plain background would be one or two colours.
e2e_capture "$wid" "$out/menu.png" "60x${menu}+0+0"
colours=$(e2e_colours "$out/menu.png")
[ "$colours" -gt 2 ] || fail "the menu bar shows nothing ($colours colours)"
e2e_capture "$wid" "$out/label.png" "129x16+0+$((menu + 186))"
colours=$(e2e_colours "$out/label.png")
[ "$colours" -gt 2 ] || fail "the label shows nothing ($colours colours)"

# The scroll bar: client (136, 184), 289 x 21, range 0 … 256 at 256, steps of 1.
bar_y=194
n=$(count)
click 141 $bar_y                      # left arrow
wait_count $((n + 1)); settle
[ "$(count)" -eq $((n + 1)) ] && [ "$(last)" = "255" ] || fail "left arrow: $(( $(count) - n )) recomputes, the last at $(last)"
n=$(count)
click 200 $bar_y                      # track left of the thumb: one page (LargeChange 1)
wait_count $((n + 1)); settle
[ "$(count)" -eq $((n + 1)) ] && [ "$(last)" = "254" ] || fail "paging: $(( $(count) - n )) recomputes, the last at $(last)"

# Drag the thumb (at the right end) to the left; each move, awaited before the next so that a
# slow build cannot merge moves, lands on a new position and recomputes once.
n=$(count)
thumb_x=$((136 + 289 - 17 - 6))
at $thumb_x $bar_y
xdotool mousedown 1
moves=0
for dx in 5 10 15 20 30 40 60 80; do
  at $((thumb_x - dx)) $bar_y
  moves=$((moves + 1))
  wait_count $((n + moves))
done
xdotool mouseup 1
settle
drag=$(grep '^recompute ' "$trace" | tail -n +$((n + 1)) | awk '{print $2}')
[ "$(echo "$drag" | wc -l)" -eq $moves ] || fail "$moves moves recomputed $(echo "$drag" | wc -l) times: $(echo $drag)"
echo "$drag" | awk 'NR == 1 && $1 >= 254 { bad = 1 } NR > 1 && $1 >= prev { bad = 1 } { prev = $1 } END { exit bad }' \
  || fail "drag cut-offs not falling from 254: $(echo $drag)"

# File > Exit: open File, then choose Exit.
e2e_file_exit
echo "filterdemo: window, menu, label and scroll bar ok; $(count) recomputes; File > Exit ok"
