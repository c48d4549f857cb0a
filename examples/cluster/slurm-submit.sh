#!/usr/bin/env bash
# Renders a series of frames on a Slurm cluster in three jobs: an array of
# TASKS scans that write the series' scale, part by part, an array of TASKS
# shards that render their own blocks of frames on that one scale (a
# segment of the animation each, and the Explorer's numbered pictures), and
# a join of the segments into one video. Each job starts when the one before has succeeded; a failed job
# cancels those after it.
#
# Usage: slurm-submit.sh [SETTINGS_FILE]
#   Run it from the folder the parameter file's relative paths start from
#   (the jobs run there). Change the settings below, or give a file that
#   sets some of them (bash assignments, e.g. TASKS=100).
set -euo pipefail

# ---- Settings ---------------------------------------------------------
PARAMETER_FILE=series.kvx       # the .kvx file of the run
FRAMES=all                      # the frames: all, A:B or A:B:S
TASKS=10                        # how many array tasks (shards) render the frames
OUTPUT=out                      # folder for the scale, segments, pictures, video, logs
ANIMATION=animation.mp4         # the joined video in OUTPUT (.mp4, .webm or .gif); empty: none
EXPLORER_IMAGES=frames/frame-%04d.png  # numbered pictures in OUTPUT; empty: none
SET_OPTIONS=()                  # --set NAME=TEXT for every run: (--set chkNormalization=1 ...)
RENDER_OPTIONS=(--draw-only)    # more options of the shards: --size, --map, --colormap, ...
CPUS_PER_TASK=1                 # CPUs of each shard
TIME_LIMIT=01:00:00             # time limit of each job
SBATCH_OPTIONS=()               # your site's: (--partition=NAME --account=NAME ...)
KOVANE_BATCH=kovane-batch       # the batch tool: a name on PATH or a path
# -----------------------------------------------------------------------

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=examples/cluster/prepare-run.sh
source "$here/prepare-run.sh" slurm-submit.sh "$@"

# The jobs read the run's settings from this file, which also records them.
settings=$OUTPUT/settings.sh
{
  echo "# Settings of the run submitted on $(date '+%Y-%m-%d %H:%M:%S') from $PWD"
  declare -p PARAMETER_FILE FRAMES TASKS OUTPUT ANIMATION EXPLORER_IMAGES SET_OPTIONS RENDER_OPTIONS KOVANE_BATCH
} > "$settings"

common=(--parsable --chdir="$PWD" --time="$TIME_LIMIT" "${SBATCH_OPTIONS[@]}")
# sbatch --parsable prints "ID" or "ID;CLUSTER".
submit() {
  local id
  id=$(sbatch "${common[@]}" "$@")
  echo "${id%%;*}"
}

scan=$(submit --job-name=kvx-scan --array="1-$TASKS" --output="$OUTPUT/logs/scan-%A_%a.out" \
  "$here/slurm-scan.sbatch" "$settings")
shards=$(submit --job-name=kvx-shard --array="1-$TASKS" --cpus-per-task="$CPUS_PER_TASK" \
  --dependency="afterok:$scan" --kill-on-invalid-dep=yes --output="$OUTPUT/logs/shard-%A_%a.out" \
  "$here/slurm-shard.sbatch" "$settings")
echo "scan array $scan, shard array $shards (tasks 1-$TASKS)"
if [[ -n $ANIMATION ]]; then
  # afterok on the array's id waits for every one of its tasks.
  join=$(submit --job-name=kvx-join --dependency="afterok:$shards" --kill-on-invalid-dep=yes \
    --output="$OUTPUT/logs/join-%j.out" "$here/slurm-join.sbatch" "$settings")
  echo "join job $join: $OUTPUT/$ANIMATION"
fi
echo "logs in $OUTPUT/logs; follow with: squeue --me"
