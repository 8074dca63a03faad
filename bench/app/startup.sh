#!/usr/bin/env bash
# Process start to the first painted frame of filterdemo under Xvfb, over 10 runs.
#   bench/app/startup.sh [BUILD_DIR]     (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
# Target: median at most 150 ms.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$ROOT/build/release}" && pwd)
source "$ROOT/scripts/lib/first-frame.sh"
first_frame_median "$build/app/filterdemo" KVB_FILTERDEMO_STARTUP
