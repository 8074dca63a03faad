# Process start to the first painted frame of a Qt program under Xvfb, over RUNS runs (10).
#   first_frame_median EXE VARIABLE
# With VARIABLE=1 in its environment the program prints "first-frame <wall-clock ns>" once its
# first frame is presented, and ends; the time is taken from just before the process starts.
# Needs ROOT, the project's folder.
first_frame_median() {
  local exe=$1 var=$2 runs=${RUNS:-10} i start line frame ms median
  [ -x "$exe" ] || { echo "not built: $exe"; exit 1; }
  source "$ROOT/scripts/lib/xvfb.sh"
  xvfb_start
  trap xvfb_stop EXIT
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"

  # One run first so that the file cache and the font cache are warm, as on a used desktop.
  env "$var=1" "$exe" >/dev/null 2>&1 || true

  local times=()
  for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    line=$(env "$var=1" "$exe" 2>/dev/null | grep '^first-frame ' || true)
    [ -n "$line" ] || { echo "run $i: no frame reported"; exit 1; }
    frame=${line#first-frame }
    ms=$(awk -v a="$start" -v b="$frame" 'BEGIN { printf "%.1f", (b - a) / 1e6 }')
    times+=("$ms")
    echo "run $i: $ms ms"
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  echo "median start to first frame: $median ms over $runs runs (target <= 150 ms)"
}
