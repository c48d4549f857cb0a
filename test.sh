#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; non-zero on failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

build=${KVX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DKVX_WERROR="${KVX_WERROR:-OFF}" >/dev/null
cmake --build "$build" --parallel
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
