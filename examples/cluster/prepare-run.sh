# shellcheck shell=bash
# Sourced by slurm-submit.sh and parallel-run.sh after their settings: checks
# them, makes the output folders and turns the paths the tasks use into
# absolute ones. $1 is the sourcing script's name, for its messages.
if ! [[ $TASKS =~ ^[1-9][0-9]*$ ]]; then
  echo "$1: TASKS must be a whole number of 1 or more, not '$TASKS'" >&2
  exit 2
fi
if [[ ! -f $PARAMETER_FILE ]]; then
  echo "$1: no parameter file $PARAMETER_FILE in $PWD" >&2
  exit 1
fi
if [[ $KOVANE_BATCH == */* ]]; then
  KOVANE_BATCH=$(cd "$(dirname "$KOVANE_BATCH")" && pwd)/$(basename "$KOVANE_BATCH")
fi
mkdir -p "$OUTPUT/logs" "$OUTPUT/parts" "$OUTPUT/scale"
OUTPUT=$(cd "$OUTPUT" && pwd)
if [[ -n $EXPLORER_IMAGES ]]; then
  mkdir -p "$(dirname "$OUTPUT/$EXPLORER_IMAGES")"
fi
