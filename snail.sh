#!/bin/sh
# Sets up a Debian machine for snail and runs it, from a fresh clone:
#
#     ./snail.sh play    installs what the game needs, builds it and starts it
#     ./snail.sh test    installs what the tests need, builds everything and runs every test
#     ./snail.sh web     installs Emscripten, builds the browser page and serves it
#     ./snail.sh install GROUP...   only installs the groups of packages.txt
#
# It says which Debian packages are missing before it installs them, with
# apt-get as root or through sudo. Where neither can, it prints the apt-get
# line to run and stops. Everything after the set-up is make's: make play,
# make test and make web-serve work alike for those who have the tools.
set -eu
cd "$(dirname "$0")"

say() { printf 'snail.sh: %s\n' "$*" >&2; }

# The packages of the groups named, as packages.txt lists them.
Packages() {
  for group in "$@"; do
    sed -e 's/#.*//' packages.txt | awk -v group="$group" '$1 == group { $1 = ""; print }'
  done | tr -s '[:blank:]' '\n' | sed '/^$/d'
}

# Every installed package's name, and every name one of them provides.
InstalledNames() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null |
    awk '$1 == "ii" { sub(/^[^ ]* /, ""); gsub(/\([^)]*\)|,/, " "); print }' | tr -s ' ' '\n'
}

# Installs the packages of the groups named that are not installed yet.
Install() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    say "not a Debian system: install by hand what packages.txt lists for: $*"
    return 0
  fi
  installed=$(InstalledNames)
  missing=$(Packages "$@" | while read -r package; do
    printf '%s\n' "$installed" | grep -qxF "$package" || printf '%s ' "$package"
  done)
  missing=${missing% }
  [ -n "$missing" ] || return 0
  say "installing the missing Debian packages: $missing"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=
  elif command -v sudo >/dev/null 2>&1; then
    as_root=sudo
  else
    NoInstall "$missing" "neither root nor sudo"
  fi
  # shellcheck disable=SC2086 # the package names are words by design
  if ! $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
    ! $as_root env DEBIAN_FRONTEND=noninteractive \
      apt-get install -q -y --no-install-recommends $missing; then
    NoInstall "$missing" "${as_root:+sudo }apt-get failed"
  fi
}

NoInstall() {
  say "cannot install the packages ($2); as root, run:"
  printf '    apt-get install --no-install-recommends %s\n' "$1" >&2
  say "then ./snail.sh $command again"
  exit 1
}

# The page's tests drive Chromium through playwright-core, as package-lock.json locks it.
NodeModules() {
  if [ ! -f node_modules/.package-lock.json ] ||
    [ -n "$(find package-lock.json -newer node_modules/.package-lock.json)" ]; then
    say "npm ci: the page tests' modules"
    npm ci --no-audit --no-fund
  fi
}

command=${1:-}
case $command in
  play)
    Install game
    exec make play ;;
  test)
    Install game test web
    NodeModules
    exec make test ;;
  web)
    Install game web
    exec make web-serve ;;
  install)
    shift
    Install "$@" ;;
  *)
    say "usage: ./snail.sh play | test | web | install GROUP..."
    exit 2 ;;
esac
