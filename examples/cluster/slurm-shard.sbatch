#!/usr/bin/env bash
#SBATCH --job-name=kvx-shard
#SBATCH --ntasks=1
# One task of the array: renders its block of the frames on the scans'
# scale (--shard slurm takes the block from the array task's id), writes its
# segment of the animation as parts/part-NNNN (NNNN the task id) and the
# frames' numbered pictures under their own frame numbers.
# Submitted by slurm-submit.sh with the run's settings file as argument.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"

args=(--shard slurm --frames "$FRAMES")
# Every part of the scan: together the scale of all frames.
for ((k = 1; k <= TASKS; ++k)); do
  args+=(--scale "$(printf '%s/scale/scale-%04d.json' "$OUTPUT" "$k")")
done
if [[ -n $ANIMATION ]]; then
  args+=(--animation "$(printf '%s/parts/part-%04d.%s' "$OUTPUT" "$SLURM_ARRAY_TASK_ID" "${ANIMATION##*.}")")
fi
if [[ -n $EXPLORER_IMAGES ]]; then
  args+=(--explorer-image "$OUTPUT/$EXPLORER_IMAGES")
fi
"$KOVANE_BATCH" "${args[@]}" "${SET_OPTIONS[@]}" "${RENDER_OPTIONS[@]}" "$PARAMETER_FILE"
