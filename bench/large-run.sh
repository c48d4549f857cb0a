#!/usr/bin/env bash
# A two-figure Overview with hidden lines and Write on a 2001 x 2001 complex
# grid (about 108 MB of field data): that it completes, its wall time and
# peak memory, and that each plot data file holds as many lines as its
# plotter parameter file declares, in whole segment records.
#
#   bench/large-run.sh [BUILD_DIR]      (default build-rel, made if missing)
#
# Environment:
#   KVX_LARGE_SIDE  points per side, default 2001
#   KVX_BENCH_DIR   where the field file (made once) and the outputs go,
#                   default ${TMPDIR:-/tmp}/kvx-large-run
#   KVX_BENCH_BATCH another kovane-batch to run instead; nothing is built then
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
side=${KVX_LARGE_SIDE:-2001}
work=${KVX_BENCH_DIR:-${TMPDIR:-/tmp}/kvx-large-run}
mkdir -p "$work/out"
work=$(cd "$work" && pwd)
# shellcheck source=bench/batch-tool.sh
source "$here/batch-tool.sh"
find_batch_tool large-run.sh "${1:-$(dirname "$here")/build-rel}"

cd "$work"
field=field-$side.dat
if [[ ! -f $field ]]; then
  echo "Writing the field data file $work/$field (once)..."
  python3 "$here/overview-field.py" "$field.part" "$side"
  mv "$field.part" "$field"
fi

# "2 Figures" (item 1), Amplitude, Normalization, Height Factor 10, view
# 225/45, Contour Interval 0.1, "Hidden Line", "3D View", "Write".
echo "1,0,1,0,0,0,\"$field\",\"out/large\",\"large.kvx\",\"\",$side,$side,1,1,1,0,0,10,225,45,0.1,\"1\",\"z\",\"x\",1,1,0,0,1,0,0,0,1" \
  > large.kvx
rm -f out/large.*

echo "kovane-batch: $batch"
echo "field data: $work/$field, $(stat -c %s "$field") bytes; load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
/usr/bin/time -v -o time.txt "$batch" large.kvx > written.txt
awk -F': ' '
  /Elapsed \(wall clock\)/ { print "wall time:   " $2 }
  /Maximum resident set size/ { printf "peak memory: %.1f MB\n", $2 / 1024 }' time.txt

# Each plot data file: three head lines, then records of two point lines and
# an empty line; the plotter parameter file beside it declares the count of
# lines after the head (MaxNData).
status=0
for data in out/large.xyc out/large.xya; do
  parameters=${data%.xy?}.qv${data##*.xy}
  declared=$(awk '/^MaxNData\r?$/ { getline; sub(/\r$/, ""); print $1 }' "$parameters")
  counted=$(awk 'NR > 3 { ++lines; if ((NR - 3) % 3 == 0 && $0 != "\r") bad = 1 }
    END { print (bad ? "broken" : lines + 0) }' "$data")
  printf '%s: %s bytes, %s lines after the head; %s declares %s\n' "$data" "$(stat -c %s "$data")" \
    "$counted" "$parameters" "$declared"
  if [[ $counted != "$declared" ]]; then
    echo "large-run.sh: $data does not hold what $parameters declares" >&2
    status=1
  fi
done
exit $status
