#!/usr/bin/env bash
# Seals examples/welcome.eml again into examples/welcome.qlxivl (a fresh message key each time).
# Recipients: reader@example.com (passphrase "inkvault"), morgan.lee@example.org ("morgan").
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
[ -x "$build/tools/seal/inkvault-seal" ] || make build
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'inkvault' >"$tmp/reader"
printf 'morgan' >"$tmp/morgan"
"$build/tools/seal/inkvault-seal" -i examples/welcome.eml -o examples/welcome.qlxivl \
  "reader@example.com:$tmp/reader" "morgan.lee@example.org:$tmp/morgan"
