#!/usr/bin/env bash
# filterdemo under X: without a display it says so; --screenshot writes the window at its
# size; the window has its caption and its 443 x 549 client area below a menu bar; the menu
# bar and the label left of the scroll bar show something (more than two colours in their
# regions of a capture of the window); the first Recompute runs at cut-off 256, and the three
# charts in the window then match those of the off-screen screenshot pixel for pixel (the same
# start, the same noise; the menu bars of the two may differ, so the charts' rectangles are
# compared); moving the scroll bar by arrow and by paging runs Recompute once at the new
# cut-off and changes the filtered chart, and dragging the thumb runs it once per mouse move
# with falling cut-offs (seen through the trace that KVB_FILTERDEMO_TRACE=1 turns on) and
# shows fewer magnitudes; File > Exit ends the program with exit code 0.
set -euo pipefail
build=$1
exe="$build/app/filterdemo"
if [ ! -x "$exe" ]; then echo "filterdemo not built: $exe"; exit 1; fi

source "$(dirname "$0")/../lib/e2e.sh"
e2e_setup
e2e_no_display "$exe"
e2e_screenshot 443 550 "$exe" --cutoff 30
"$exe" --screenshot "$out/start.png" 2>/dev/null || fail "--screenshot at the start"
read -r _ shot_height <<<"$(e2e_size "$out/start.png")"
shot_menu=$((shot_height - 549))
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
# chart NAME TOP FILE: the chart at client (16, TOP), 417 x 169, as the window shows it now.
chart() { e2e_capture "$wid" "$3" "417x169+16+$(($2 + menu))"; }

# The charts right after the first Recompute against the screenshot's (both at cut-off 256,
# both from the generator's start).
settle
for c in "signal 8" "magnitude 208" "filtered 376"; do
  set -- $c
  chart "$1" "$2" "$out/window-$1.png"
  e2e_crop "$out/start.png" "417x169+16+$(($2 + shot_menu))" "$out/shot-$1.png"
  d=$(e2e_differing "$out/window-$1.png" "$out/shot-$1.png")
  [ "$d" -eq 0 ] || fail "the $1 chart in the window differs from the screenshot in $d pixels"
  colours=$(e2e_colours "$out/window-$1.png")
  [ "$colours" -gt 4 ] || fail "the $1 chart shows nothing ($colours colours)"
done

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
chart filtered 376 "$out/filtered-255.png"
d=$(e2e_differing "$out/window-filtered.png" "$out/filtered-255.png")
[ "$d" -gt 0 ] || fail "the filtered chart did not change with the scroll bar"
n=$(count)
click 200 $bar_y                      # track left of the thumb: one page (LargeChange 1)
wait_count $((n + 1)); settle
[ "$(count)" -eq $((n + 1)) ] && [ "$(last)" = "254" ] || fail "paging: $(( $(count) - n )) recomputes, the last at $(last)"

# Drag the thumb (at the right end) to the left; each move, awaited before the next so that a
# slow build cannot merge moves, lands on a new position and recomputes once.
chart magnitude 208 "$out/magnitude-before-drag.png"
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
# The magnitude chart now ends at the last cut-off: a column right of it, inside the chart area
# (client x = 16 + 50 + round(347 · (cut-off + 5) / 256)), held red before and is white now.
chart magnitude 208 "$out/magnitude-after-drag.png"
d=$(e2e_differing "$out/magnitude-before-drag.png" "$out/magnitude-after-drag.png")
[ "$d" -gt 0 ] || fail "the magnitude chart did not change with the thumb drag"
end_col=$(( 50 + (347 * ($(last) + 5) + 128) / 256 ))
strip="1x108+$end_col+21"
e2e_crop "$out/magnitude-before-drag.png" "$strip" "$out/strip-before.png"
e2e_crop "$out/magnitude-after-drag.png" "$strip" "$out/strip-after.png"
[ "$(e2e_colours "$out/strip-after.png")" -eq 1 ] || fail "the magnitude chart shows something right of its cut-off $(last)"
[ "$(e2e_colours "$out/strip-before.png")" -gt 1 ] || fail "the magnitude chart showed nothing at column $end_col before the drag"

# File > Exit: open File, then choose Exit.
e2e_file_exit
echo "filterdemo: window, menu, label and scroll bar ok; $(count) recomputes; File > Exit ok"
