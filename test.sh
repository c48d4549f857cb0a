#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on failure.
#   ./test.sh              the whole build and every test, in build/
#   ./test.sh --sanitize   every test, widget tests too, under AddressSanitizer
#                          and UndefinedBehaviorSanitizer, in build-san/
set -euo pipefail
cd "$(dirname "$0")"

case "${1:-}" in
  "") sanitize=OFF ;;
  --sanitize) sanitize=ON ;;
  *)
    echo "usage: ./test.sh [--sanitize]" >&2
    exit 2
    ;;
esac

./scripts/install-deps

if [[ $sanitize == ON ]]; then
  # Asserts on, no optimisation and line tables only: the quickest to
  # build, and the checks see the code as written. Clang builds this in
  # two thirds of g++'s time, and its warnings join g++'s of the normal build.
  build=${KVX_BUILD_DIR:-build-san}
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DKVX_WERROR="${KVX_WERROR:-OFF}" -DKVX_SANITIZE=ON \
    -DKVX_BUILD_UI=ON -DKVX_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O0" >/dev/null
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
else
  build=${KVX_BUILD_DIR:-build}
  cmake -S . -B "$build" -G Ninja -DKVX_WERROR="${KVX_WERROR:-OFF}" >/dev/null
fi
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
