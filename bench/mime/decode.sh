#!/usr/bin/env bash
# Message decoding speed and memory: DecodeMessage + WalkParts + DecodePart of every leaf on
# four generated shapes at full size and at a tenth of it (the two small shapes at ten times
# it instead, since inputs that fit the caches say nothing about growth): 10x input should
# cost at most 12x time. GMime 3 (when mime_gmime_peer was built) and Python's email package
# do the same work beside it.
#
#   bench/mime/decode.sh [BUILD_DIR]        (default build/release)
#   RUNS=5 SHAPES="attachments qp" bench/mime/decode.sh build/release
#
# Needs: mime_decode_bench built in BUILD_DIR, python3, GNU time (/usr/bin/time).
set -euo pipefail

build=$(realpath "${1:-build/release}")
runs=${RUNS:-3}
shapes=${SHAPES:-"attachments parts qp headers"}
here=$(dirname "$(realpath "$0")")
ours=$build/bench/mime/mime_decode_bench
gmime=$build/bench/mime/mime_gmime_peer
for tool in "$ours" python3 /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done
[ -x "$gmime" ] || gmime=""

work=$(mktemp -d "${TMPDIR:-/tmp}/qlx-bench-mime.XXXXXX")
trap 'rm -rf "$work"' EXIT

python_peer() {  # FILE RUNS: the same line as the C++ programs
  python3 - "$1" "$2" <<'PY'
import email, sys, time
from email import policy
path, runs = sys.argv[1], int(sys.argv[2])
times = []
for _ in range(runs):
    start = time.perf_counter()
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=policy.compat32)
    decoded = 0
    for part in message.walk():
        if part.is_multipart():
            continue
        payload = part.get_payload(decode=True) or b""
        if part.get_content_maintype() == "text":
            charset = part.get_content_charset() or "latin-1"
            try:
                payload = payload.decode(charset, "replace").encode("utf-8")
            except LookupError:
                pass
        decoded += len(payload)
    times.append(time.perf_counter() - start)
times.sort()
size = __import__("os").path.getsize(path)
median = times[len(times) // 2]
print("bytes=%d decoded=%d median_s=%.4f MB_per_s=%.1f" % (size, decoded, median, size / 1e6 / median))
PY
}

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

# Wall times are medians of RUNS runs; cpu is user + system time of one run (GNU time), which
# the load of other processes on the machine disturbs less.
printf '%-12s %6s %11s %8s %9s %8s %8s %9s %8s %9s %9s %8s\n' shape scale bytes ours_s ours_MB/s \
  ours_cpu gmime_s gmime_MB/s gmime_cpu python_s ours_rss rss/size
declare -A scales=([attachments]="0.1 1" [parts]="1 10" [qp]="0.1 1" [headers]="1 10")
for shape in $shapes; do
  small_time=""
  for scale in ${scales[$shape]}; do
    file=$work/$shape-$scale.eml
    python3 "$here/make_message.py" "$shape" "$scale" "$file"
    line=$("$ours" "$file" "$runs")
    bytes=$(field bytes <<< "$line")
    ours_s=$(field median_s <<< "$line")
    ours_rate=$(field MB_per_s <<< "$line")
    gmime_s=- gmime_rate=- gmime_cpu=-
    if [ -n "$gmime" ]; then
      peer=$("$gmime" "$file" "$runs")
      gmime_s=$(field median_s <<< "$peer")
      gmime_rate=$(field MB_per_s <<< "$peer")
      /usr/bin/time -f '%U %S' -o "$work/gmime.cpu" "$gmime" "$file" 1 > /dev/null
      gmime_cpu=$(awk '{ printf "%.2f", $1 + $2 }' "$work/gmime.cpu")
    fi
    python_s=$(python_peer "$file" 1 | field median_s)
    /usr/bin/time -f '%M %U %S' -o "$work/ours.run" "$ours" "$file" 1 > /dev/null
    read -r rss_kib user system < <(tail -n 1 "$work/ours.run")
    ours_cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    ratio=$(awk -v r="$rss_kib" -v b="$bytes" 'BEGIN { printf "%.2f", r * 1024 / b }')
    printf '%-12s %6s %11s %8s %9s %8s %8s %9s %8s %9s %8sK %8s\n' "$shape" "$scale" "$bytes" \
      "$ours_s" "$ours_rate" "$ours_cpu" "$gmime_s" "$gmime_rate" "$gmime_cpu" "$python_s" \
      "$rss_kib" "$ratio"
    if [ -z "$small_time" ]; then
      small_time=$ours_s
    else
      awk -v a="$small_time" -v b="$ours_s" -v s="$shape" \
        'BEGIN { printf "%-12s 10x input costs %.2fx time (target <= 12)\n", s, b / a }'
    fi
    rm -f "$file"
  done
done
