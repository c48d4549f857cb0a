#!/usr/bin/env bash
# The Slurm recipe (examples/cluster/slurm-submit.sh) on a real one-node
# Slurm started here: 48 frames of 101 x 101 in an array of 4 scans, an array of 4
# shards and a join job; the joined video must hold every frame in order and
# the numbered pictures must be the one-process run's, byte for byte. The
# daemons are stopped by their own pids at the end, also on failure.
#
# Usage: tests/cluster/slurm-proof.sh [KOVANE_BATCH [KVX_SERIES_FILE]]
#   (default: build/apps/kovane-batch/kovane-batch, build/bench/kvx_series_file)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/cluster/proof-common.sh
source "$here/proof-common.sh"
# shellcheck source=tests/cluster/one-node-slurm.sh
source "$here/one-node-slurm.sh"

for command in slurmctld slurmd sbatch munged parallel ffprobe; do
  command -v "$command" > /dev/null || { echo "slurm-proof: no $command (scripts/install-deps installs it)" >&2; exit 1; }
done

total=$EPOCHREALTIME
proof_setup slurm-proof "$@"
trap 'slurm_stop "$work/slurm"; proof_cleanup' EXIT
trap 'exit 1' INT TERM

start=$EPOCHREALTIME
slurm_start "$work/slurm" || proof_fail "the one-node Slurm did not start (logs in $work/slurm/log)"
slurm_time=$(proof_since "$start")

start=$EPOCHREALTIME
submitted=$(cd "$work" && "$root/examples/cluster/slurm-submit.sh" settings.sh) || proof_fail "slurm-submit.sh failed"
deadline=$((SECONDS + 180))
while [[ -n $(squeue -h) ]]; do
  ((SECONDS < deadline)) || proof_fail "the jobs did not finish in 180 s: $(squeue -h | tr -s ' ' | tr '\n' ';')"
  sleep 0.2
done
run_time=$(proof_since "$start")

# Without accounting the controller still knows its finished jobs for a few
# minutes: their states and exit codes.
states=$(scontrol -o show job |
  sed -E 's/^JobId=([0-9]+) .*JobName=([^ ]*).*JobState=([^ ]*).*ExitCode=([^ ]*).*/\1 \2 \3 \4/' | sort -n |
  awk '{ key = $2 " " $3 " " $4; if (!(key in count)) order[++n] = key; ++count[key] }
       END { for (k = 1; k <= n; ++k) { split(order[k], f, " ")
               printf "%s%s %d x %s (exit %s)", (k > 1 ? ", " : ""), f[1], count[order[k]], f[2], f[3] } }')
if [[ $states == *FAILED* || $states == *CANCELLED* || $states == *TIMEOUT* ]]; then
  # The jobs' messages, not the names of the files they wrote.
  for log in "$work"/out/logs/*.out; do
    grep -v "^$work/" "$log" | sed "s|^|$(basename "$log"): |" >&2 || true
  done
  proof_fail "jobs: $states"
fi

start=$EPOCHREALTIME
proof_check_images
proof_check_video
check_time=$(proof_since "$start")
proof_passed=1

echo "slurm-proof: one-node Slurm $(sinfo -V | cut -d' ' -f2) on $(hostname -s), $(nproc) CPUs, started in $slurm_time s"
echo "  one-process run of $frames frames of $side x $side (reference): $proof_ref_time s"
echo "  $submitted" | sed '2,$s/^/  /'
echo "  jobs: $states; submit to last job done: $run_time s"
echo "  pictures: $proof_images numbered PNGs equal the one-process run's byte for byte"
echo "  joined video: $proof_video (codec,width,height,rate,frames), $proof_order"
echo "  checks: $check_time s; total $(proof_since "$total") s"
