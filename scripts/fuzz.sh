#!/usr/bin/env bash
# Runs the fee core's fuzzer for a bounded time: bash scripts/fuzz.sh BUILD_DIR SECONDS
# The corpus is kept under BUILD_DIR between runs; a crash leaves its input in
# BUILD_DIR/fuzz-artifacts and makes this script fail.
set -euo pipefail

build=${1:?usage: fuzz.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz.sh BUILD_DIR SECONDS}
fuzzer="$build/fuzz/fuzz_calc"
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
log="$build/fuzz.log"

[ -x "$fuzzer" ] || { echo "fuzz.sh: $fuzzer not built" >&2; exit 1; }
mkdir -p "$corpus" "$artifacts"

# Seeds: texts as users type them, the edges of the parse, and a list as
# the batch reads it.
seed=0
for text in "8000000" "3,000,000" "1e400" "－５００" "- 500000" "1234567.89" ".5" \
            "1.2.3" "3E7" "5E+" "300万" "８ ０００" "1e-400" "&H10" "29999999" "-3000000" \
            "８，０００，０００" "八百万" "1億2,345万6,789円" "¥-500" "1.1万" "5千万" "12,34" \
            "3千万5百万" "2万5" "2万5円" "金壱千万円也" "約800万" "▲800萬" "8、000、000" "800～900万" \
            $'\xEF\xBB\xBF8000000\r\n1e400\r\n"3,000,000"\n\n5\xFF\xE3\x81' ; do
  printf '%s' "$text" > "$corpus/seed-$seed"
  seed=$((seed + 1))
done

status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$corpus" > "$log" 2>&1 || status=$?

# libFuzzer's closing line (#runs DONE ... corp: ...) and its final stats.
grep -E '^#[0-9]+[[:space:]]+DONE|^stat::' "$log" || true
runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
files=$(find "$corpus" -type f | wc -l)
if [ "$status" -ne 0 ]; then
  grep -E 'violated:|ERROR: |SUMMARY: |Test unit written' "$log" || tail -n 30 "$log"
  echo "fuzz: FAILED after ${runs:-?} runs in ${seconds} s (exit $status); input in $artifacts, log $log"
  exit 1
fi
echo "fuzz: ${runs:-?} runs in ${seconds} s, corpus ${files} files, no crash"
