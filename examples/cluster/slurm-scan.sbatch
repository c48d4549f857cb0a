#!/usr/bin/env bash
#SBATCH --job-name=kvx-scan
#SBATCH --ntasks=1
# One task of the scan's array: reads its block of the frames once and
# writes their part of the series' scale as scale/scale-NNNN.json (NNNN the
# task id); every shard then takes all the parts, so that all of them
# normalize against the same maximum.
# Submitted by slurm-submit.sh with the run's settings file as argument.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"

part=$(printf '%s/scale/scale-%04d.json' "$OUTPUT" "$SLURM_ARRAY_TASK_ID")
"$KOVANE_BATCH" --scan-scale "$part" --shard slurm --frames "$FRAMES" "${SET_OPTIONS[@]}" "$PARAMETER_FILE"
