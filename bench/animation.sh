#!/usr/bin/env bash
# The 12-frame phase animation of a 301 x 301 complex field saved as an
# animated GIF by kovane-batch (the Explorer's picture: wireframe with hidden
# lines and contour map, 1280 x 640), and where Debian's python3-matplotlib
# is installed the same frames drawn by matplotlib as a wireframe without
# hidden lines (bench/animation-matplotlib.py), alternating. Prints the
# median wall times and their ratio. Without matplotlib the reference is the
# 6.1 s it took on the machine the issue was measured on.
#
# Usage: bench/animation.sh [BUILD_DIR]
#   BUILD_DIR       a Release build folder, default build-rel; kovane-batch is
#                   (re)built there first
#   KVX_BENCH_RUNS  runs of each, default 3 (medians are reported)
#   KVX_BENCH_DIR   where the field file (made once) and the outputs go,
#                   default ${TMPDIR:-/tmp}/kvx-animation-bench
#   KVX_BENCH_BATCH another kovane-batch to measure instead; nothing is built
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${KVX_BENCH_RUNS:-3}
work=${KVX_BENCH_DIR:-${TMPDIR:-/tmp}/kvx-animation-bench}
mkdir -p "$work/out"
work=$(cd "$work" && pwd)
# shellcheck source=bench/batch-tool.sh
source "$here/batch-tool.sh"
find_batch_tool animation.sh "${1:-$(dirname "$here")/build-rel}"

cd "$work"
if [[ ! -f field-301.dat ]]; then
  python3 "$here/overview-field.py" field-301.dat.part 301
  mv field-301.dat.part field-301.dat
fi
# Real part (the phases' quantity), Normalization, Height Factor 10, view
# 225/45, Contour Interval 0.1, "Hidden Line".
echo '0,0,0,1,0,0,"field-301.dat","out/phase","phase.kvx","",301,301,1,1,1,0,0,10,225,45,0.1,"1","z","x",1,1,0,0,1,0,1,0,0' \
  > phase.kvx

seconds() {
  /usr/bin/time -f %e -o time.txt "$@" > /dev/null
  cat time.txt
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

with_matplotlib=false
if /usr/bin/python3 -c 'import matplotlib, numpy, PIL' 2> /dev/null; then
  with_matplotlib=true
fi
echo "kovane-batch: $batch ($build_type)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
: > ours.txt
: > mpl.txt
for ((run = 1; run <= runs; ++run)); do
  seconds "$batch" --draw-only --set Option4=1 --phases 12 --animation out/phase.gif phase.kvx >> ours.txt
  if $with_matplotlib; then
    seconds /usr/bin/python3 "$here/animation-matplotlib.py" field-301.dat out/matplotlib.gif 12 >> mpl.txt
  fi
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
ours=$(median < ours.txt)
echo "kovane-batch --phases 12 --animation .gif: median $ours s (runs: $(tr '\n' ' ' < ours.txt))"
if $with_matplotlib; then
  theirs=$(median < mpl.txt)
  echo "matplotlib plot_wireframe + PillowWriter:  median $theirs s (runs: $(tr '\n' ' ' < mpl.txt))"
else
  theirs=6.1
  echo "matplotlib: not installed (Debian python3-matplotlib); reference 6.1 s as measured for the issue"
fi
awk -v m="$theirs" -v k="$ours" 'BEGIN { printf "matplotlib / kovane-batch: %.1f times the wall time\n", m / k }'
