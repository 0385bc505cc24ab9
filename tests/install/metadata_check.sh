#!/usr/bin/env bash
# metadata_check.sh BUILD_DIR SOURCE_DIR: the installed metadata as the desktop's own tools read
# it: the desktop entry, the AppStream metainfo, the shared-mime-info package and the man pages.
set -uo pipefail
build=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

desktop-file-validate "$source/data/quorlex-inkvault-reader.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$build/data/com.quorlex.InkvaultReader.metainfo.xml" ||
  fail "appstreamcli validate"

# The file type: the package compiles into a database that maps *.qlxivl to it.
mkdir -p "$scratch/mime/packages"
cp "$source/data/quorlex-inkvault-qlxivl.xml" "$scratch/mime/packages/"
update-mime-database "$scratch/mime" || fail "update-mime-database"
grep -q "application/x-qlxivl:\*\.qlxivl" "$scratch/mime/globs2" 2>/dev/null ||
  fail "the MIME database has no *.qlxivl glob"

for page in inkvault inkvault-reader; do
  file=$build/data/man/$page.1.gz
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >"$scratch/$page.txt")
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  grep -q "^NAME" "$scratch/$page.txt" && grep -q "^SYNOPSIS" "$scratch/$page.txt" ||
    fail "man -l $page: no NAME and SYNOPSIS sections"
done
[ "$failures" -eq 0 ] && echo "metadata: all checks passed"
exit $((failures > 0))
