# Sourced by the whole-run benchmarks: sets `batch` to the kovane-batch to
# measure and `build_type` to its build's type.
#   find_batch_tool SCRIPT_NAME BUILD_DIR
# Builds kovane-batch in BUILD_DIR (a Release build, configured when new),
# unless KVX_BENCH_BATCH names another binary to measure (an older build,
# say). Exits when /usr/bin/time, which measures the runs, is missing.

find_batch_tool() {
  local script=$1 dir=$2
  local root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  if [[ ! -x /usr/bin/time ]]; then
    echo "$script: needs /usr/bin/time (the Debian package time; scripts/install-deps installs it)" >&2
    exit 1
  fi
  if [[ -n ${KVX_BENCH_BATCH:-} ]]; then
    batch=$(cd "$(dirname "$KVX_BENCH_BATCH")" && pwd)/$(basename "$KVX_BENCH_BATCH")
    build_type="given"
    return
  fi
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKVX_BUILD_UI=OFF \
      -DKVX_BUILD_TESTS=OFF > /dev/null
  fi
  cmake --build "$dir" --target kovane-batch > /dev/null
  batch=$dir/apps/kovane-batch/kovane-batch
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$dir/CMakeCache.txt")
  if [[ $build_type != Release ]]; then
    echo "$script: note: $dir is a $build_type build; measure a Release build" >&2
  fi
}
