#!/usr/bin/env bash
# Renders a series of frames with GNU parallel, on this machine's cores or on
# several hosts over ssh: TASKS scans write the series' scale part by part,
# TASKS shards render their own blocks of frames on that one scale (a segment of the
# animation each, and the Explorer's numbered pictures), and the segments
# are joined into one video.
#
# Usage: parallel-run.sh [SETTINGS_FILE]
#   Run it from the folder the parameter file's relative paths start from.
#   Change the settings below, or give a file that sets some of them (bash
#   assignments, e.g. TASKS=8).
set -euo pipefail

# ---- Settings ---------------------------------------------------------
PARAMETER_FILE=series.kvx       # the .kvx file of the run
FRAMES=all                      # the frames: all, A:B or A:B:S
TASKS=$(nproc)                  # how many shards render the frames
JOBS=$(nproc)                   # how many shards run at once on each host
OUTPUT=out                      # folder for the scale, segments, pictures, video, logs
ANIMATION=animation.mp4         # the joined video in OUTPUT (.mp4, .webm or .gif); empty: none
EXPLORER_IMAGES=frames/frame-%04d.png  # numbered pictures in OUTPUT; empty: none
SET_OPTIONS=()                  # --set NAME=TEXT for every run: (--set chkNormalization=1 ...)
RENDER_OPTIONS=(--draw-only)    # more options of the shards: --size, --map, --colormap, ...
HOSTS=""                        # empty: this machine; else ssh logins, "node1,node2,:" (":" is
                                # this machine); this folder must be the same path on all of them
KOVANE_BATCH=kovane-batch       # the batch tool: a name on PATH or a path (the same on every host)
# -----------------------------------------------------------------------

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=examples/cluster/prepare-run.sh
source "$here/prepare-run.sh" parallel-run.sh "$@"
extension=${ANIMATION##*.}

where=()
if [[ -n $HOSTS ]]; then
  # Over ssh each task runs in this same folder, which a shared file
  # system must give every host.
  where=(--sshlogin "$HOSTS" --workdir "$PWD")
fi
# Runs a command for K = 0001, 0002, ... (4 digits, as the files' names
# have); the command is quoted here once, so that names with spaces reach
# the batch tool whole. --halt: the first task that fails stops the
# others, and the run fails.
for_each_shard() {
  local log=$1 command=$2
  parallel -j "$JOBS" --halt now,fail=1 --joblog "$OUTPUT/logs/$log" "${where[@]}" \
    "$command" ::: $(seq -f %04g 1 "$TASKS")
}

# 1. The scale of the whole series, each frame read once, in TASKS parts.
scan=("$KOVANE_BATCH" --frames "$FRAMES" "${SET_OPTIONS[@]}")
for_each_shard scans.log "$(printf '%q ' "${scan[@]}")--shard {}/$TASKS --scan-scale \
$(printf '%q' "$OUTPUT/scale/scale-"){}.json $(printf '%q' "$PARAMETER_FILE")"

# 2. The shards, each on the scale of all the scan's parts.
shard=("$KOVANE_BATCH" --frames "$FRAMES")
for ((k = 1; k <= TASKS; ++k)); do
  shard+=(--scale "$(printf '%s/scale/scale-%04d.json' "$OUTPUT" "$k")")
done
if [[ -n $EXPLORER_IMAGES ]]; then
  shard+=(--explorer-image "$OUTPUT/$EXPLORER_IMAGES")
fi
shard+=("${SET_OPTIONS[@]}" "${RENDER_OPTIONS[@]}")
command="$(printf '%q ' "${shard[@]}")--shard {}/$TASKS"
if [[ -n $ANIMATION ]]; then
  command+=" --animation $(printf '%q' "$OUTPUT/parts/part-"){}.$extension"
fi
command+=" $(printf '%q' "$PARAMETER_FILE")"
for_each_shard shards.log "$command"

# 3. The segments, in the order of K, joined without encoding again.
if [[ -n $ANIMATION ]]; then
  parts=()
  for ((k = 1; k <= TASKS; ++k)); do
    parts+=("$(printf '%s/parts/part-%04d.%s' "$OUTPUT" "$k" "$extension")")
  done
  "$KOVANE_BATCH" --join "$OUTPUT/$ANIMATION" "${parts[@]}"
fi
