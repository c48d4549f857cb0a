# shellcheck shell=bash
# Sourced by slurm-submit.sh and parallel-run.sh after their settings, with
# the script's name (for its messages) and its arguments: takes the
# settings file the arguments may name, checks the settings, makes the
# output folders and turns the paths the tasks use into absolute ones.
script=$1
shift
if (($# > 1)); then
  echo "usage: $script [SETTINGS_FILE]" >&2
  exit 2
fi
if (($# == 1)); then
  # shellcheck source=/dev/null
  source "$1"
fi
if ! [[ $TASKS =~ ^[1-9][0-9]*$ ]]; then
  echo "$script: TASKS must be a whole number of 1 or more, not '$TASKS'" >&2
  exit 2
fi
if [[ ! -f $PARAMETER_FILE ]]; then
  echo "$script: no parameter file $PARAMETER_FILE in $PWD" >&2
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
