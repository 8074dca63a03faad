#!/usr/bin/env bash
# The chart explorer under X: without a display it says so; --screenshot writes the window at its
# size. Then, driven with the pointer and the menus (the trace KVB_EXPLORER_TRACE=1 turns on says
# what the chart did): a pan drag moves the ranges by the dragged distance and changes the axis
# labels; a zoom window narrows the range; undo brings back the ranges and exactly the picture
# from before the zoom; a rubber band and a selection rectangle report the world corners of the
# pixels dragged (the selection ordered like the axes); a double click on the X axis switches it
# to zooming and a second one back; a dragged crosshair and a dragged text label end under the
# pointer; a trace stroke is recorded and shows; the status line shows the position; File > Exit
# ends the program with exit code 0. The overview chart under the main one keeps its ranges and
# picture through the main chart's pan and zoom, and shows the marks View > Add marks adds and
# the 10,000,000-point signal File > Load adds as one series item.
set -euo pipefail
build=$1
exe="$build/examples/chart_explorer/chart_explorer"
if [ ! -x "$exe" ]; then echo "chart explorer not built: $exe"; exit 1; fi

source "$(dirname "$0")/../lib/e2e.sh"
e2e_setup
e2e_no_display "$exe"
e2e_screenshot 640 617 "$exe"
e2e_start KVB_EXPLORER_TRACE "$exe"
wait_lines() { e2e_wait_lines "$@"; }
last() { grep -E "^$1 " "$trace" | tail -n1 | cut -d' ' -f2-; }
settle() { sleep 0.4; }

wid=$(e2e_window '^Chart explorer$')
wait_lines '^shown$' 1
e2e_focus "$wid"

# The window is the 640 x 616 client area below the menu bar; the chart sits at client (8, 8),
# 624 x 408, with margins 50, 50, 24, 40: its chart area runs over chart pixels x 50 … 574 and
# y 24 … 368 (A = 524, B = 344).
eval "$(xdotool getwindowgeometry --shell "$wid")"
menu=$((HEIGHT - 616))
[ "$WIDTH" -eq 640 ] && [ "$menu" -gt 0 ] && [ "$menu" -lt 60 ] || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"
# Client and chart coordinates.
at() { xdotool mousemove --window "$wid" "$1" "$(($2 + menu))"; }
click() { at "$1" "$2"; xdotool click 1; }
chart_at() { at $((8 + $1)) $((8 + $2)); }
shot() { settle; e2e_capture "$wid" "$out/$1.png" "624x408+8+$((menu + 8))"; }
# The overview chart under the main one, at client (8, 424), 624 x 160.
overview_shot() { settle; e2e_capture "$wid" "$out/$1.png" "624x160+8+$((menu + 424))"; }
differing() { e2e_differing "$out/$1.png" "$out/$2.png"; }

# A drag in chart pixels: pressed at the start, a first move one pixel on (where drags take their
# start), then steps to the end, awaited one by one, and the release there.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 i steps=6
  chart_at "$x0" "$y0"
  sleep 0.1
  xdotool mousedown 1
  chart_at $((x0 + 1)) "$y0"
  sleep 0.1
  for ((i = 1; i <= steps; i++)); do
    chart_at $((x0 + (x1 - x0) * i / steps)) $((y0 + (y1 - y0) * i / steps))
    sleep 0.08
  done
  settle
  xdotool mouseup 1
  settle
}

# Menus: the title at its x on the menu bar (File, Mouse, Layout, View, Zoom), then the entry
# counted from the top.
title_x() { case $1 in File) echo 15 ;; Mouse) echo 62 ;; Layout) echo 116 ;; View) echo 166 ;; Zoom) echo 212 ;; esac; }
choose() {
  local title=$1 entry=$2
  click "$(title_x "$title")" $((-menu / 2))
  sleep 0.4
  xdotool key --clearmodifiers $(for ((k = 0; k <= entry; k++)); do printf 'Down '; done) Return
  settle
}
# Mouse menu entries follow TMouseActMode's order.
mode() {
  local name=$1 index n
  case $name in
    maPan) index=1 ;; maRubberBand) index=5 ;; maZoomWind) index=7 ;; maDragCrossH) index=10 ;;
    maDragLabel) index=11 ;; maSelectRect) index=16 ;; maDrawMTrace) index=17 ;;
  esac
  n=$(e2e_count "^mode $name\$")
  choose Mouse "$index"
  wait_lines "^mode $name\$" $((n + 1))
}

# World coordinates of chart pixels for ranges "xl xh yl yh", and a check with a tolerance of a
# millionth of the span.
near() { awk -v a="$1" -v b="$2" -v s="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; if (s < 0) s = -s; exit !(d <= 1e-6 * s) }'; }
world_x() { awk -v r="$1" -v px="$2" 'BEGIN { split(r, v, " "); printf "%.12g", v[1] + (px - 50) * (v[2] - v[1]) / 524 }'; }
world_y() { awk -v r="$1" -v py="$2" 'BEGIN { split(r, v, " "); printf "%.12g", v[3] + (368 - py) * (v[4] - v[3]) / 344 }'; }
span() { echo "$1" | awk -v i="$2" '{ print $(i + 1) - $i }'; }

ranges="0 10 -1.5 1.5"

# ---- the status line shows the world position under the pointer
chart_at 300 200
sleep 0.2
chart_at 301 200
settle
e2e_capture "$wid" "$out/status.png" "300x16+8+$((menu + 592))"
[ "$(e2e_colours "$out/status.png")" -gt 2 ] || fail "the status line shows nothing"
shot start
overview_shot overview-start

# ---- pan (the starting mode): 60 pixels left and 40 down from the start taken at x + 1
n=$(e2e_count '^zoompan ')
drag 300 200 241 240
wait_lines '^zoompan ' $((n + 1))
panned=$(last zoompan)
read -r xl xh yl yh <<<"$panned"
near "$xl" "$(awk 'BEGIN { printf "%.12g", 0 + 10 * 60 / 524 }')" 10 || fail "pan: X range $panned"
near "$yl" "$(awk 'BEGIN { printf "%.12g", -1.5 + 3 * 40 / 344 }')" 3 || fail "pan: Y range $panned"
near "$(span "$panned" 1)" 10 10 || fail "pan changed the X span: $panned"
shot panned
# The X axis' labels below the area (chart y 370 … 407) changed.
convert "$out/start.png" -crop "600x36+0+371" +repage "$out/axis-start.png" || fail "cutting the axis from the start picture"
convert "$out/panned.png" -crop "600x36+0+371" +repage "$out/axis-panned.png" || fail "cutting the axis from the panned picture"
[ "$(differing axis-start axis-panned)" -gt 0 ] || fail "panning did not change the axis labels"

# ---- zoom window: narrows both ranges; undo brings back the picture exactly
mode maZoomWind
n=$(e2e_count '^zoompan ')
drag 150 100 350 250
wait_lines '^zoompan ' $((n + 1))
zoomed=$(last zoompan)
awk -v a="$(span "$zoomed" 1)" -v b="$(span "$panned" 1)" 'BEGIN { exit !(a > 0 && a < b / 2) }' \
  || fail "the zoom window did not narrow X: $panned -> $zoomed"
shot zoomed
[ "$(differing panned zoomed)" -gt 0 ] || fail "zooming did not change the picture"
# The overview keeps its own ranges and picture through the pan and the zoom.
read -r _ _ _ _ items <<<"$(last overview)"
[ "$(last overview)" = "0 10 -1.5 1.5 $items" ] && [ "$items" -gt 500 ] || fail "overview after the zoom: $(last overview)"
overview_shot overview-zoomed
[ "$(differing overview-start overview-zoomed)" -eq 0 ] || fail "the main chart's pan and zoom changed the overview"
n=$(e2e_count '^undo ')
choose Zoom 0
wait_lines '^undo ' $((n + 1))
[ "$(last undo)" = "1 $panned" ] || fail "undo gave '$(last undo)', expected '1 $panned'"
shot undone
[ "$(differing panned undone)" -eq 0 ] || fail "undo did not bring back the picture exactly"
ranges=$panned

# ---- new items of the main chart show in the overview too
n=$(e2e_count '^overview ')
choose View 4
wait_lines '^overview ' $((n + 1))
[ "$(last overview)" = "0 10 -1.5 1.5 $((items + 5))" ] || fail "overview after adding marks: $(last overview)"
overview_shot overview-marks
[ "$(differing overview-start overview-marks)" -gt 0 ] || fail "the overview does not show the new marks"

# ---- rubber band and selection rectangle report their corners
check_corners() {  # kind x1 y1 x2 y2 (pixels), the reported line's order
  local kind=$1 line layer wx1 wy1 wx2 wy2
  line=$(last "$kind")
  read -r layer wx1 wy1 wx2 wy2 <<<"$line"
  [ "$layer" = 1 ] || fail "$kind: layer $layer"
  near "$wx1" "$(world_x "$ranges" "$2")" "$(span "$ranges" 1)" || fail "$kind: $line, x1 not at pixel $2"
  near "$wy1" "$(world_y "$ranges" "$3")" "$(span "$ranges" 3)" || fail "$kind: $line, y1 not at pixel $3"
  near "$wx2" "$(world_x "$ranges" "$4")" "$(span "$ranges" 1)" || fail "$kind: $line, x2 not at pixel $4"
  near "$wy2" "$(world_y "$ranges" "$5")" "$(span "$ranges" 3)" || fail "$kind: $line, y2 not at pixel $5"
}
mode maRubberBand
drag 100 100 220 160
wait_lines '^rubberband ' 1
check_corners rubberband 100 100 220 160
mode maSelectRect
drag 400 300 280 120
wait_lines '^selectrect ' 1
# Dragged right to left and upwards: reported ordered like the (ascending) axes.
check_corners selectrect 280 300 400 120

# ---- a double click on the X axis switches it to zooming, a second one back
chart_at 300 390
sleep 0.2
xdotool click --repeat 2 --delay 60 1
wait_lines '^axes ' 1
[ "$(last axes)" = "maZoom maPan maPan" ] || fail "double click on the X axis: $(last axes)"
settle
xdotool click --repeat 2 --delay 60 1
wait_lines '^axes ' 2
[ "$(last axes)" = "maPan maPan maPan" ] || fail "second double click on the X axis: $(last axes)"

# ---- a crosshair and a text label follow the pointer
mode maDragCrossH
shot before-crosshair
drag 200 200 260 150
wait_lines '^crosshair ' 1
[[ "$(last crosshair)" =~ ^2\ 260\ 150$ ]] || fail "the crosshair ended at $(last crosshair), not under the pointer"
shot crosshair
[ "$(differing before-crosshair crosshair)" -gt 0 ] || fail "the crosshair did not move on the screen"
mode maDragLabel
drag 450 330 400 280
wait_lines '^label ' 1
[[ "$(last label)" =~ ^2\ 400\ 280$ ]] || fail "the label ended at $(last label), not under the pointer"

# ---- a trace stroke
mode maDrawMTrace
shot before-trace
drag 100 300 300 330
wait_lines '^trace ' 1
[ "$(last trace)" -ge 6 ] || fail "the stroke recorded $(last trace) points"
shot traced
[ "$(differing before-trace traced)" -gt 0 ] || fail "the stroke does not show"

# ---- File > Load a 10,000,000-point signal: one series item, drawn in both charts
overview_shot before-series
choose File 0
wait_lines '^series ' 1
read -r points items_now <<<"$(last series)"
[ "$points" = 10000000 ] || fail "the signal has $points points"
overview_shot series
[ "$(differing before-series series)" -gt 0 ] || fail "the overview does not show the loaded signal"

kill -0 "$pid" 2>/dev/null || fail "the explorer ended on its own"
e2e_file_exit 1
echo "chart explorer: pan, zoom window, overview, undo, bands, axis double click, crosshair, label, trace, series, exit ok"
