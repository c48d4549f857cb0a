#!/usr/bin/env bash
# scripts/check-layers on a small source tree: clean, it passes; with one
# wrong include in any of the forms a compiler takes, or a library that
# links other than what it includes, it fails.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers
work=$(mktemp -d "${TMPDIR:-/tmp}/kvx-check-layers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A tree with a text layer, an app layer above it and two programs.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/src/text" "$work/tree/src/app" "$work/tree/apps/tool" "$work/tree/apps/viewer"
  printf 'kvx_layer(text)\nkvx_layer(app USES text)\n' > "$work/tree/src/CMakeLists.txt"
  printf '#pragma once\n#include <string>\n' > "$work/tree/src/text/Number.h"
  printf '#include "text/Number.h"\n#include <QtCore/QString>\n' > "$work/tree/src/app/Command.h"
  printf 'add_executable(tool main.cpp Options.cpp)\ntarget_link_libraries(tool PRIVATE kvx_app)\n' \
    > "$work/tree/apps/tool/CMakeLists.txt"
  printf '#include "app/Command.h"\n#include "Options.h"\n' > "$work/tree/apps/tool/main.cpp"
  printf 'add_executable(viewer main.cpp)\ntarget_link_libraries(viewer PRIVATE kvx_text)\n' \
    > "$work/tree/apps/viewer/CMakeLists.txt"
  printf '#include "text/Number.h"\n' > "$work/tree/apps/viewer/main.cpp"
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

make_tree
printf 'kvx_layer(app USES text)\nkvx_layer(text)\n' > "$work/tree/src/CMakeLists.txt"
expect fail "the order of the kvx_layer lines puts app below text"

make_tree
printf '#include "text/Number.h"\n' >> "$work/tree/apps/tool/main.cpp"
expect fail "a program includes a layer it does not link"

make_tree
printf '#include "tool/Options.h"\n' >> "$work/tree/apps/viewer/main.cpp"
expect fail "a program includes another program's file"

if ((failures > 0)); then
  exit 1
fi
echo "check-layers-test: every case as expected"
