#!/usr/bin/env bash
# Steps per second of nbody's step loop in the window (under Xvfb) against the off-screen
# display, and the window's cost as a share of the off-screen rate.
# Usage: compare_displays.sh BIN_DIR [SECONDS [BODIES]]
set -euo pipefail
bin=$(cd "${1:?usage: compare_displays.sh BIN_DIR [SECONDS [BODIES]]}" && pwd)
seconds=${2:-5}
bodies=${3:-60}
bound=$(( ${seconds%.*} + 30 ))

offscreen=$(BGI_DISPLAY=headless timeout "$bound" "$bin/nbody_step_rate" "$seconds" "$bodies" </dev/null)
window=$(timeout "$bound" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$bin/nbody_step_rate" "$seconds" "$bodies" </dev/null)
echo "off-screen: $offscreen"
echo "window:     $window"
awk -v a="$(echo "$offscreen" | awk '{print $3}')" -v b="$(echo "$window" | awk '{print $3}')" \
  'BEGIN { printf "window cost: %.1f%% of the off-screen rate\n", (a - b) * 100 / a }'
