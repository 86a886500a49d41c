#!/bin/sh
# Runs page_test.mjs with node; exit status 77 (skipped) without node.
if ! command -v node >/dev/null 2>&1; then
  echo "skipped: no node"
  exit 77
fi
exec node "$(dirname "$0")/page_test.mjs" "$@"
