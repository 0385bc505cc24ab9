#!/usr/bin/env bash
# End-to-end decryption speed: `inkvault decrypt` against `openssl enc -d -aes-256-ecb` on the
# same ciphertext, plus the peak memory of `inkvault decrypt` and the block-loop throughput of
# every AES implementation (the portable one included).
#
#   bench/container/decrypt.sh [BUILD_DIR]      (default build/release)
#   SIZE_MIB=256 RUNS=7 bench/container/decrypt.sh build/release
#
# Needs: inkvault, inkvault-seal and container_aes_throughput built in BUILD_DIR; openssl;
# GNU time (/usr/bin/time, Debian package "time").
set -euo pipefail

build=${1:-build/release}
size_mib=${SIZE_MIB:-256}
runs=${RUNS:-7}
inkvault=$build/src/cli/inkvault
seal=$build/tools/seal/inkvault-seal
throughput=$build/bench/container/container_aes_throughput
for tool in "$inkvault" "$seal" "$throughput" openssl /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qlx-bench-decrypt.XXXXXX")
trap 'rm -rf "$work"' EXIT

address=bench@example.com
key=$(od -An -tx1 -N32 /dev/urandom | tr -d ' \n')
printf 'bench passphrase\n' > "$work/pass"
head -c $((size_mib * 1024 * 1024)) /dev/urandom > "$work/message"
"$seal" -i "$work/message" -o "$work/sealed.qlxivl" --message-key "$key" "$address:$work/pass"
# The raw ciphertext is the body: everything after the one-recipient header.
header=$((11 + 4 + ${#address} + 48))
tail -c +$((header + 1)) "$work/sealed.qlxivl" > "$work/body"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }

inkvault_cmd=("$inkvault" decrypt "$work/sealed.qlxivl" -a "$address" --passphrase-file "$work/pass"
  -o "$work/out")
openssl_cmd=(openssl enc -d -aes-256-ecb -nopad -K "$key" -in "$work/body" -out "$work/out")

# Warm the page cache and check that both produce the message.
"${inkvault_cmd[@]}" && cmp -s "$work/out" "$work/message" || { echo "inkvault output differs" >&2; exit 1; }
# openssl also outputs the final count block (16 bytes) that the framing adds.
"${openssl_cmd[@]}" && cmp -s -n $((size_mib * 1024 * 1024)) "$work/out" "$work/message" \
  || { echo "openssl output differs" >&2; exit 1; }

# Wall time from the clock; CPU time (user + system) from GNU time, which the load of other
# processes on the machine disturbs less. Each run writes a new output file. On this virtual
# machine the cost of filling page-cache pages depends on how the previous writer left free
# memory (a file written in small pieces, as openssl does, makes the next large writer pay up
# to four times more), so every timed run follows an untimed run of the same tool.
timed() {  # timed NAME COMMAND...: prints "wall cpu"
  local name=$1; shift
  rm -f "$work/out"
  "$@"
  rm -f "$work/out"
  local t0 t1
  t0=$(now)
  /usr/bin/time -f '%U %S' -o "$work/$name.cpu" "$@"
  t1=$(now)
  echo "$(elapsed "$t0" "$t1") $(awk '{ printf "%.2f", $1 + $2 }' "$work/$name.cpu")"
}

echo "decrypting $size_mib MiB, $runs alternating runs (each after an untimed run of the same tool)"
printf '%4s %12s %12s %8s %14s %14s\n' run inkvault_s openssl_s ratio inkvault_cpu_s openssl_cpu_s
ratios=()
for i in $(seq 1 "$runs"); do
  read -r a ac < <(timed inkvault "${inkvault_cmd[@]}")
  read -r b bc < <(timed openssl "${openssl_cmd[@]}")
  r=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.6f", a / b }')
  ratios+=("$r")
  printf '%4d %12.4f %12.4f %8.3f %14s %14s\n' "$i" "$a" "$b" "$r" "$ac" "$bc"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}')
printf 'median ratio inkvault/openssl: %.3f (target <= 0.5)\n' "$median"

rm -f "$work/out"
/usr/bin/time -f %M -o "$work/rss" "${inkvault_cmd[@]}"
rss=$(tail -n 1 "$work/rss")
printf 'peak RSS of inkvault decrypt: %d KiB (target < 65536)\n' "$rss"

echo
"$throughput" 64
