#!/usr/bin/env bash
# Rendering a large message end to end: a 5 MB HTML body referencing 1,000 inline images plus
# 20 attachments (and a series of smaller and larger ones, to show the growth), then the same
# 5 MB message through `inkvault render --eml` with its peak memory.
#
#   bench/reader/render.sh [BUILD_DIR]      (default build/release)
#   RUNS=9 bench/reader/render.sh build/release
#
# Needs: reader_render_bench and inkvault built in BUILD_DIR; GNU time (/usr/bin/time).
set -euo pipefail

build=${1:-build/release}
runs=${RUNS:-5}
bench=$build/bench/reader/reader_render_bench
inkvault=$build/src/cli/inkvault
for tool in "$bench" "$inkvault" /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qlx-bench-render.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "RenderMessage from text lines to files, median of $runs runs"
"$bench" "$runs"

"$bench" --write-message "$work/big.eml"
echo
echo "inkvault render --eml (5 MiB HTML, 1000 images, 20 attachments; $(du -h "$work/big.eml" | cut -f1) message)"
/usr/bin/time -f 'elapsed %e s, peak RSS %M KiB' \
  "$inkvault" render --eml "$work/big.eml" -d "$work/out" > /dev/null
echo "files written: $(ls "$work/out" | wc -l)"
