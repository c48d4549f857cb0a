#!/usr/bin/env bash
# The GNU parallel recipe (examples/cluster/parallel-run.sh) on this
# machine's cores: 48 frames of 101 x 101 in 4 scans, 4 shards and a join;
# the joined video must hold every frame in order and the numbered pictures
# must be the one-process run's, byte for byte.
#
# Usage: tests/cluster/parallel-proof.sh [KOVANE_BATCH [KVX_SERIES_FILE]]
#   (default: build/apps/kovane-batch/kovane-batch, build/bench/kvx_series_file)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/cluster/proof-common.sh
source "$here/proof-common.sh"

for command in parallel ffmpeg ffprobe; do
  command -v "$command" > /dev/null || { echo "parallel-proof: no $command (scripts/install-deps installs it)" >&2; exit 1; }
done

total=$EPOCHREALTIME
proof_setup parallel-proof "$@"
trap proof_cleanup EXIT
trap 'exit 1' INT TERM

start=$EPOCHREALTIME
(cd "$work" && "$root/examples/cluster/parallel-run.sh" settings.sh > run.log 2>&1) || {
  cat "$work/run.log" >&2
  proof_fail "parallel-run.sh failed"
}
run_time=$(proof_since "$start")
shards=$(awk 'NR > 1 && $7 == 0' "$work/out/logs/shards.log" | wc -l)

start=$EPOCHREALTIME
proof_check_images
proof_check_video
check_time=$(proof_since "$start")
proof_passed=1

echo "parallel-proof: GNU parallel $(parallel --version | head -n 1 | awk '{ print $3 }') on $(hostname -s), $(nproc) cores"
echo "  one-process run of $frames frames of $side x $side (reference): $proof_ref_time s"
echo "  parallel-run.sh: $tasks scans, $shards of $tasks shards succeeded ($(nproc) at a time), join: $run_time s"
echo "  pictures: $proof_images numbered PNGs equal the one-process run's byte for byte"
echo "  joined video: $proof_video (codec,width,height,rate,frames), $proof_order"
echo "  checks: $check_time s; total $(proof_since "$total") s"
