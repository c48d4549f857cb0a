#!/usr/bin/env bash
#SBATCH --job-name=kvx-scan
#SBATCH --ntasks=1
# Reads every frame once and writes the series' scale, which every shard
# then uses, so that all of them normalize against the same maximum.
# Submitted by slurm-submit.sh with the run's settings file as argument.
set -euo pipefail
# shellcheck source=/dev/null
source "$1"

"$KOVANE_BATCH" --scan-scale "$OUTPUT/scale.json" --frames "$FRAMES" "${SET_OPTIONS[@]}" "$PARAMETER_FILE"
