#!/usr/bin/env bash
# Peak memory of an MP4 of a 1001 x 1001 x 200 float32 HDF5 time series
# (800 MB, written once by kvx_series_file, one chunk per step): frames
# stream, so the run should hold a few planes, never the series. Prints
# the wall time, frames per second and the peak resident memory from
# /usr/bin/time -v.
#
# Usage: bench/animation-memory.sh [BUILD_DIR]
#   BUILD_DIR       a Release build folder, default build-rel; kovane-batch
#                   and kvx_series_file are (re)built there first
#   KVX_SERIES_SIDE points per side, default 1001
#   KVX_SERIES_STEPS steps, default 200
#   KVX_BENCH_DIR   where the series (made once) and the video go, default
#                   ${TMPDIR:-/tmp}/kvx-animation-memory
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
side=${KVX_SERIES_SIDE:-1001}
steps=${KVX_SERIES_STEPS:-200}
work=${KVX_BENCH_DIR:-${TMPDIR:-/tmp}/kvx-animation-memory}
dir=${1:-$(dirname "$here")/build-rel}
mkdir -p "$work/out"
work=$(cd "$work" && pwd)
# shellcheck source=bench/batch-tool.sh
source "$here/batch-tool.sh"
unset KVX_BENCH_BATCH
find_batch_tool animation-memory.sh "$dir"
cmake --build "$dir" --target kvx_series_file > /dev/null

cd "$work"
series=series-$side-$steps.h5
if [[ ! -f $series ]]; then
  echo "Writing the time series $work/$series (once)..."
  "$dir/bench/kvx_series_file" "$series.part" "$side" "$steps"
  mv "$series.part" "$series"
fi
# Real value, Normalization on the series' scale, Height Factor 10, view
# 225/45, Contour Interval 0.1, "Hidden Line".
echo "0,0,0,0,0,0,\"$series:ez[:,:,0]\",\"out/series\",\"series.kvx\",\"\",$side,$side,1,1,1,0,0,10,225,45,0.1,\"1\",\"z\",\"x\",1,1,0,0,1,0,1,1,0" \
  > series.kvx

echo "kovane-batch: $batch ($build_type)"
echo "series: $work/$series, $(stat -c %s "$series") bytes; load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
/usr/bin/time -v -o time.txt "$batch" --draw-only --set Option10=1 --frames all --animation out/series.mp4 \
  series.kvx > /dev/null
awk -F': ' -v frames="$steps" '
  /Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (k = 1; k <= n; ++k) s = s * 60 + p[k]
    printf "wall time:   %s (%.1f frames/s, the scale pass included)\n", $2, frames / s }
  /Maximum resident set size/ { printf "peak memory: %.1f MB\n", $2 / 1024 }' time.txt
printf 'video: out/series.mp4, %s bytes\n' "$(stat -c %s out/series.mp4)"
