# shellcheck shell=bash
# shellcheck disable=SC2034 # the proof_* results are read by the scripts that source this
# Shared by the cluster recipes' proofs (sourced): a small time series, a
# one-process run of it to compare with, and the checks that a recipe's
# output equals that run's.
#
# After proof_setup: $root (the source tree), $batch, $work (a new temporary
# folder, the recipes' working folder), $frames, $work/settings.sh (the
# recipe's settings), $work/ref (the one-process run's files).

proof_say() { echo "$proof_name: $*"; }
proof_fail() {
  echo "$proof_name: FAILED: $*" >&2
  exit 1
}

# Seconds since $1 (a value of $EPOCHREALTIME), to a tenth.
proof_since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

# Usage: proof_setup NAME [KOVANE_BATCH [KVX_SERIES_FILE]]
proof_setup() {
  proof_name=$1
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
  batch=${2:-$root/build/apps/kovane-batch/kovane-batch}
  # By default kvx_series_file of the batch tool's build folder.
  local series_file=${3:-$root/build/bench/kvx_series_file}
  if [[ -z ${3:-} && $batch == */apps/kovane-batch/kovane-batch ]]; then
    series_file=${batch%/apps/kovane-batch/kovane-batch}/bench/kvx_series_file
  fi
  [[ -x $batch ]] || proof_fail "no batch tool at $batch (build the target kovane-batch, or give its path)"
  [[ -x $series_file ]] || proof_fail "no $series_file (build the target kvx_series_file, or give its path)"
  batch=$(cd "$(dirname "$batch")" && pwd)/$(basename "$batch")
  work=$(mktemp -d "${TMPDIR:-/tmp}/kvx-$proof_name.XXXXXX")
  # munged's socket goes in here, in a folder every user may enter.
  chmod 755 "$work"
  side=101
  frames=48
  tasks=4

  local start=$EPOCHREALTIME
  "$series_file" "$work/series.h5" "$side" "$frames" > /dev/null
  # The recipes' example parameter file: the series' ez, Real value,
  # Normalization on (the case that needs one scale for all shards), height
  # factor 10, view 225/45, contour interval 0.1.
  cp "$root/examples/cluster/series.kvx" "$work/series.kvx"
  cat > "$work/settings.sh" << EOF
PARAMETER_FILE=series.kvx
FRAMES=all
TASKS=$tasks
OUTPUT=out
ANIMATION=animation.mp4
EXPLORER_IMAGES=frames/frame-%04d.png
SET_OPTIONS=()
RENDER_OPTIONS=(--draw-only)
KOVANE_BATCH=$batch
EOF
  # The same run in one process.
  mkdir -p "$work/ref"
  (cd "$work" && "$batch" --draw-only --frames all --animation ref/animation.mp4 \
    --explorer-image ref/frame-%04d.png series.kvx > /dev/null) ||
    proof_fail "the one-process run failed"
  proof_ref_time=$(proof_since "$start")
}

proof_cleanup() {
  if [[ ${proof_passed:-0} == 1 ]]; then
    rm -rf "$work"
  elif [[ -n ${work:-} ]]; then
    echo "$proof_name: its files are kept in $work" >&2
  fi
}

# Every numbered picture of the one-process run, and no other, is in
# out/frames with the same bytes.
proof_check_images() {
  local ref_list out_list name
  ref_list=$(cd "$work/ref" && ls frame-*.png)
  out_list=$(cd "$work/out/frames" 2> /dev/null && ls frame-*.png) || proof_fail "no pictures in $work/out/frames"
  [[ $ref_list == "$out_list" ]] ||
    proof_fail "the pictures are not the one-process run's: $(diff <(echo "$ref_list") <(echo "$out_list") | grep '^[<>]' | head -3 | tr '\n' ' ')"
  for name in $ref_list; do
    cmp -s "$work/ref/$name" "$work/out/frames/$name" || proof_fail "out/frames/$name differs from the one-process run's"
  done
  proof_images=$(wc -w <<< "$ref_list")
}

proof_stream() {
  ffprobe -v error -select_streams v:0 -count_frames \
    -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$1"
}

# The joined video has as many frames as the one-process one, of the same
# codec, size and rate, and its frame k looks more like frame k of the
# one-process video than like any other frame (the two were encoded apart,
# so they are close, not equal): each frame as 80 x 40 grey levels and the
# first line of its caption (frame number and place) at full size, against
# every frame of the other. The series repeats itself every 20 frames, so
# the caption is what tells frame 3 from frame 23.
proof_check_video() {
  local joined=$work/out/animation.mp4 ref=$work/ref/animation.mp4 got want
  [[ -f $joined ]] || proof_fail "no joined video out/animation.mp4"
  got=$(proof_stream "$joined")
  want=$(proof_stream "$ref")
  [[ $got == "$want" ]] || proof_fail "the joined video is '$got' (codec,width,height,rate,frames), the one-process one '$want'"
  local pixels=$((80 * 40 + 256 * 18))
  decode() {
    paste -d ' ' \
      <(ffmpeg -v error -i "$1" -vf scale=80:40:flags=area,format=gray -f rawvideo - | od -An -v -tu1 -w3200) \
      <(ffmpeg -v error -i "$1" -vf crop=256:18:0:604,format=gray -f rawvideo - | od -An -v -tu1 -w4608)
  }
  proof_order=$(awk -v pixels=$pixels '
    NR == FNR { ref[FNR] = $0; n = FNR; next }
    { got[FNR] = $0; m = FNR }
    END {
      if (m != n) { printf "%d frames decoded, %d in the one-process video\n", m, n; exit 1 }
      worst = 0; nearest = -1
      for (k = 1; k <= n; ++k) {
        split(got[k], y, " "); best = 0
        for (j = 1; j <= n; ++j) {
          split(ref[j], x, " "); d = 0
          for (i = 1; i <= pixels; ++i) { e = x[i] - y[i]; d += e < 0 ? -e : e }
          if (best == 0 || d < bestd) { best = j; bestd = d }
          if (j == k) own = d
          else if (nearest < 0 || d < nearest) nearest = d
        }
        if (best != k) { printf "frame %d of the joined video is closest to frame %d, not %d\n", k - 1, best - 1, k - 1; exit 1 }
        if (own > worst) worst = own
      }
      printf "each of %d frames nearest its own (mean difference at most %.2f grey levels, to any other at least %.2f)\n",
        n, worst / pixels, nearest / pixels
    }' <(decode "$ref") <(decode "$joined")) || proof_fail "frame order: $proof_order"
  proof_video=$got
}
