#!/usr/bin/env bash
# Usage: bench/readuntil.sh BIN_DIR
# ReadUntil's figures: how late it returns at its deadline on a silent pseudo-terminal, and the
# system calls of one request/reply exchange of 4,610 bytes with ReadUntil and with a Read loop
# (strace -c without -f counts the exchanging thread, not the device's; the calls of start-up
# are taken off by a run of no exchanges).
set -euo pipefail
bin=$1
count=200
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo
echo "== ReadUntil at its deadline on a silent pseudo-terminal (50 calls each)"
"$bin/readuntil-bench" deadline
echo

# "syscall calls" lines of one run of: exchange MODE TIMEOUT COUNT
calls() {
    strace -c -o "$work/counts" "$bin/readuntil-bench" exchange "$@" 2>/dev/null
    awk '$1 ~ /^[0-9.]+$/ && $NF != "total" { print $NF, $4 }' "$work/counts"
}

# Calls per exchange: "total (name n, ...)"
per_exchange() {
    calls "$1" "$2" 0 >"$work/idle"
    calls "$1" "$2" "$count" >"$work/busy"
    awk -v count="$count" '
        NR == FNR { idle[$1] = $2; next }
        { n = ($2 - idle[$1]) / count; if (n >= 0.05) { total += n; parts = parts sep sprintf("%s %.1f", $1, n); sep = ", " } }
        END { printf "%.1f (%s)\n", total, parts }' "$work/idle" "$work/busy"
}

echo "== System calls of one exchange of 4,610 bytes (mean of $count)"
for timeout in 150 -1; do
    read_loop=$(per_exchange read "$timeout")
    read_until=$(per_exchange readuntil "$timeout")
    echo "  timeout $timeout ms: Read loop ${read_loop}; ReadUntil ${read_until}"
    echo "    ReadUntil / Read loop = $(awk -v a="${read_until%% *}" -v b="${read_loop%% *}" \
        'BEGIN { printf "%.2f", a / b }')"
done
