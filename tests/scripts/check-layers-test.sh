#!/usr/bin/env bash
# scripts/check-layers on a small source tree: clean, it passes; with one
# wrong include in any of the forms a compiler takes, or a library that
# links other than what it includes, it fails.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers
work=$(mktemp -d "${TMPDIR:-/tmp}/kvx-check-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A tree with a text layer and an app layer above it.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src/text" "$work/tree/src/app"
  printf 'kvx_layer(text)\nkvx_layer(app USES text)\n' > "$work/tree/src/CMakeLists.txt"
  printf '#pragma once\n#include <string>\n' > "$work/tree/src/text/Number.h"
  printf '#include "text/Number.h"\n#include <QtCore/QString>\n' > "$work/tree/src/app/Command.h"
}

failures=0
expect() {
  local want=$1 name=$2
  if "$check" "$work/tree" > "$work/out" 2>&1; then got=pass; else got=fail; fi
  if [[ $got != "$want" ]]; then
    echo "check-layers-test: $name: expected $want, got $got:" >&2
    cat "$work/out" >&2
    failures=$((failures + 1))
  fi
}

make_tree
expect pass "a clean tree"

for include in '#include "app/Command.h"' '#include <app/Command.h>' '#include "../app/Command.h"' \
  '#  include "app/Command.h"' '  #include "app/Command.h"' '# include <../app/Command.h>'; do
  make_tree
  printf '%s\n' "$include" >> "$work/tree/src/text/Number.h"
  expect fail "text includes upward with: $include"
done

make_tree
printf 'kvx_layer(text)\nkvx_layer(app)\n' > "$work/tree/src/CMakeLists.txt"
expect fail "app includes from text but does not link it"

make_tree
printf 'kvx_layer(text)\nkvx_layer(app USES text)\n' > "$work/tree/src/CMakeLists.txt"
printf '#pragma once\n' > "$work/tree/src/app/Command.h"
expect fail "app links text but includes nothing of it"

make_tree
mkdir -p "$work/tree/src/mystery"
expect fail "a folder in no layer"

if ((failures > 0)); then
  exit 1
fi
echo "check-layers-test: every case as expected"
