#!/usr/bin/env bash
# Split runs on this machine, the figures behind docs/cluster.md (Speed on
# a cluster):
#   1. a 301 x 301 x 200 series as one MP4: one process, against two scans
#      and two shards under GNU parallel and a join (the whole recipe), with
#      the processes free to use both cores, and pinned to one core each;
#      the same for 40 frames of 1001 x 1001;
#   2. the scan and the rendering per frame of a 1001 x 1001 series, and
#      the join of 100 segments of its animation.
# Each timing is the median of KVX_BENCH_RUNS runs (default 3).
#
# Usage: bench/cluster.sh [BUILD_DIR]
#   BUILD_DIR     a Release build folder, default build-rel; kovane-batch and
#                 kvx_series_file are (re)built there first
#   KVX_BENCH_DIR where the series (written once), segments and videos go,
#                 default ${TMPDIR:-/tmp}/kvx-cluster
# Needs GNU parallel (scripts/install-deps installs it).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
work=${KVX_BENCH_DIR:-${TMPDIR:-/tmp}/kvx-cluster}
runs=${KVX_BENCH_RUNS:-3}
dir=${1:-$(dirname "$here")/build-rel}
mkdir -p "$work" "$dir"
dir=$(cd "$dir" && pwd)
work=$(cd "$work" && pwd)
# shellcheck source=bench/batch-tool.sh
source "$here/batch-tool.sh"
find_batch_tool cluster.sh "$dir"
cmake --build "$dir" --target kvx_series_file > /dev/null
if ! command -v parallel > /dev/null; then
  echo "cluster.sh: needs GNU parallel (scripts/install-deps installs it)" >&2
  exit 1
fi
cd "$work"

# The series SIDE x SIDE x STEPS, written once, and its parameter file.
series() {
  local side=$1 steps=$2 name=series-$1-$2
  if [[ ! -f $name.h5 ]]; then
    "$dir/bench/kvx_series_file" "$name.h5.part" "$side" "$steps"
    mv "$name.h5.part" "$name.h5"
  fi
  # Real value, Normalization on the series' scale, Height Factor 10, view
  # 225/45, Contour Interval 0.1, "Hidden Line".
  echo "0,0,0,0,0,0,\"$name.h5:ez[:,:,0]\",\"out/series\",\"$name.kvx\",\"\",$side,$side,1,1,1,0,0,10,225,45,0.1,\"1\",\"z\",\"x\",1,1,0,0,1,0,1,1,0" \
    > "$name.kvx"
}

# Seconds of a command's wall time.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }'
}

# The median of RUNS timings of a command.
median() {
  local k times=()
  for ((k = 0; k < runs; ++k)); do
    times+=("$(seconds "$@")")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ t[NR] = $1 } END { printf "%.2f", (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# FRAMES of the series $1 as one MP4, by one process; with PIN on one core.
one_process() {
  ${PIN:+taskset -c 0} "$batch" --draw-only --frames "$FRAMES" --animation out/whole.mp4 "$1.kvx"
}
# The same by a scan and two shards under GNU parallel, then a join; with
# PIN each shard on a core of its own (slot 1 on core 0, slot 2 on core 1).
two_shards() {
  local pin=()
  if [[ -n ${PIN:-} ]]; then
    # shellcheck disable=SC2016 # the shell of each job works out its core
    pin=(taskset -c '$(({%} - 1))')
  fi
  parallel -j 2 "${pin[@]}" "$batch" --draw-only --frames "$FRAMES" --shard {}/2 \
    --scan-scale out/scale-{}.json "$1.kvx" ::: 1 2
  parallel -j 2 "${pin[@]}" "$batch" --draw-only --frames "$FRAMES" --scale out/scale-1.json \
    --scale out/scale-2.json --shard {}/2 --animation out/part-{}.mp4 "$1.kvx" ::: 1 2
  "$batch" --join out/split.mp4 out/part-1.mp4 out/part-2.mp4
}
# Prints one process's and two shards' times and the ratio.
compare() {
  local whole split
  whole=$(median one_process "$2")
  split=$(median two_shards "$2")
  echo "$1: one process ${whole} s; scans, 2 shards (GNU parallel) and join ${split} s;" \
    "$(awk -v a="$whole" -v b="$split" 'BEGIN { printf "%.2f", a / b }')x"
}

echo "kovane-batch: $batch ($build_type); load $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
mkdir -p out
series 301 200
FRAMES=all
compare "301 x 301 x 200 as MP4" series-301-200
# The one process draws frames ahead on a thread of its own while x264
# encodes on both cores; pinned, each process has one core.
PIN=1 compare "301 x 301 x 200 as MP4, one core a process" series-301-200

series 1001 200
FRAMES=0:40
compare "1001 x 1001 x 40 as MP4" series-1001-200
scan=$(median "$batch" --draw-only --frames all --scan-scale out/scale-1001.json series-1001-200.kvx)
echo "1001 x 1001 x 200: scan ${scan} s ($(awk -v s="$scan" 'BEGIN { printf "%.0f", s * 1000 / 200 }') ms a frame," \
  "$((1001 * 1001 * 4)) bytes read a frame)"
# 100 segments of two frames each, rendered once.
mkdir -p segments
if [[ ! -f segments/part-0100.mp4 ]]; then
  start=$(date +%s%N)
  # shellcheck disable=SC2046 # one argument a shard
  parallel -j 2 "$batch" --draw-only --frames all --scale out/scale-1001.json --shard {}/100 \
    --animation segments/part-{}.mp4 series-1001-200.kvx ::: $(seq -f %04g 1 100) > /dev/null
  end=$(date +%s%N)
  echo "1001 x 1001: 100 shards of 2 frames under GNU parallel -j 2:" \
    "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) / 1e9 }') s"
fi
join=$(median "$batch" --join out/joined-1001.mp4 segments/part-0*.mp4)
echo "join of 100 segments (200 frames of 1001 x 1001): ${join} s"
