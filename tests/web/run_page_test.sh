#!/bin/sh
# Runs page_test.mjs with node; exit status 77 (skipped) without node.
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: no node"
  exit 77
fi
# Chromium's sound library keeps its runtime files in a folder that goes
# with the test, not in one of its own that would stay behind.
pulse=$(mktemp -d)
trap 'rm -rf "$pulse"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
PULSE_RUNTIME_PATH=$pulse node "$(dirname "$0")/page_test.mjs" "$@"
