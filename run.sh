#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

build=${KVX_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --parallel --target kovane kovane-batch

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "run.sh: no display is available (DISPLAY is not set), so the viewer cannot open its window." >&2
  echo "run.sh: start it from a desktop session, or on a virtual display with: xvfb-run -s '-screen 0 1280x1024x24' ./run.sh" >&2
  batch="$PWD/$build/apps/kovane-batch/kovane-batch"
  mkdir -p examples/out
  if (cd examples && "$batch" --image out/gaussian-2fig.png gaussian-2fig.kvx >/dev/null); then
    echo "run.sh: meanwhile the batch tool drew an example: examples/out/gaussian-2fig.png (and its plot files in examples/out/)" >&2
  fi
  exit 1
fi
exec "$build/apps/kovane/kovane"
