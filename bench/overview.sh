#!/usr/bin/env bash
# The whole Overview of a 1001 x 1001 complex field, run by kovane-batch:
# "1 Figure" with "Hidden Line" and "Write", the six-figure layout, and the
# "1 Figure" run saving its window as a PNG image too (the only one of the
# three that keeps each surface's lines, as the viewer's windows do). Prints wall time and peak memory (from /usr/bin/time -v) and the files
# written; where Debian's python3-matplotlib is installed, it also runs the
# same drawing with matplotlib (bench/overview-matplotlib.py), alternating
# with the "1 Figure" runs, and prints the ratio of the median wall times.
#
# Usage: bench/overview.sh [BUILD_DIR]
#   BUILD_DIR       a Release build folder, default build-rel; kovane-batch is
#                   (re)built there first
#   KVX_BENCH_RUNS  runs of each, default 5 (medians are reported)
#   KVX_BENCH_DIR   where the field file (made once, about 28 MB) and the
#                   outputs go, default ${TMPDIR:-/tmp}/kvx-overview-bench
#   KVX_BENCH_BATCH another kovane-batch to measure instead (an older build,
#                   say); nothing is built then
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
runs=${KVX_BENCH_RUNS:-5}
work=${KVX_BENCH_DIR:-${TMPDIR:-/tmp}/kvx-overview-bench}
mkdir -p "$work/out"
work=$(cd "$work" && pwd)
# shellcheck source=bench/batch-tool.sh
source "$here/batch-tool.sh"
find_batch_tool overview.sh "${1:-$(dirname "$here")/build-rel}"

cd "$work"
if [[ ! -f field.dat ]]; then
  echo "Writing the field data file $work/field.dat (once)..."
  python3 "$here/overview-field.py" field.dat.part 1001
  mv field.dat.part field.dat
fi

# The 33 items of a parameter file: the View frame's Amplitude (item 3),
# Normalization, Height Factor 10, view 225/45, Contour Interval 0.1,
# "Hidden Line", "3D View", "Write"; "1 Figure" (item 31) or "6 Figures"
# (item 2).
echo '0,0,1,0,0,0,"field.dat","out/overview","overview-1fig.kvx","",1001,1001,1,1,1,0,0,10,225,45,0.1,"1","z","x",1,1,0,0,1,0,1,0,1' \
  > overview-1fig.kvx
echo '0,1,1,0,0,0,"field.dat","out/overview6","overview-6fig.kvx","",1001,1001,1,1,1,0,0,10,225,45,0.1,"1","z","x",1,1,0,0,1,0,0,0,1' \
  > overview-6fig.kvx

# Runs a command under /usr/bin/time -v; appends "wall_seconds peak_kb" to
# the file named first.
measure() {
  local into=$1
  shift
  /usr/bin/time -v -o time.txt "$@" > /dev/null
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (k = 1; k <= n; ++k) s = s * 60 + p[k] }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%.3f %d\n", s, kb }' time.txt >> "$into"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

report() {
  local name=$1 file=$2
  printf '%-12s wall median %s s (runs: %s), peak memory %s MB\n' "$name" \
    "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f1 "$file" | tr '\n' ' ' | sed 's/ $//')" \
    "$(cut -d' ' -f2 "$file" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')"
}

with_matplotlib=false
if /usr/bin/python3 -c 'import matplotlib, numpy' 2> /dev/null; then
  with_matplotlib=true
fi

echo "kovane-batch: $batch ($build_type)"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
: > one.txt
: > six.txt
: > image.txt
: > mpl.txt
for ((run = 1; run <= runs; ++run)); do
  measure one.txt "$batch" overview-1fig.kvx
  if $with_matplotlib; then
    measure mpl.txt /usr/bin/python3 "$here/overview-matplotlib.py" field.dat out/matplotlib.png
  fi
done
for ((run = 1; run <= runs; ++run)); do
  measure six.txt "$batch" overview-6fig.kvx
done
for ((run = 1; run <= runs; ++run)); do
  measure image.txt "$batch" --image out/overview-1fig.png overview-1fig.kvx
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

echo
report "1 Figure" one.txt
for file in out/overview.xyb out/overview.qvb; do
  printf '             wrote %s: %s bytes\n' "$file" "$(stat -c %s "$file")"
done
report "6 Figures" six.txt
report "1 Fig + PNG" image.txt
if $with_matplotlib; then
  report "matplotlib" mpl.txt
  awk -v m="$(cut -d' ' -f1 mpl.txt | median)" -v k="$(cut -d' ' -f1 one.txt | median)" \
    'BEGIN { printf "matplotlib / 1 Figure: %.1f times the wall time\n", m / k }'
else
  echo "matplotlib: not measured (no Debian python3-matplotlib)"
fi
