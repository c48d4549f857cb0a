#!/usr/bin/env bash
#SBATCH --job-name=kvx-join
#SBATCH --ntasks=1
# Joins the shards' segments, in the order of their task ids, into one
# video without encoding them again.
# Submitted by slurm-submit.sh with the run's settings file as argument.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"

parts=()
for ((k = 1; k <= TASKS; ++k)); do
  parts+=("$(printf '%s/parts/part-%04d.%s' "$OUTPUT" "$k" "${ANIMATION##*.}")")
done
"$KOVANE_BATCH" --join "$OUTPUT/$ANIMATION" "${parts[@]}"
