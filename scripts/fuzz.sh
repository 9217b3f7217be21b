#!/usr/bin/env bash
# Builds the fuzzers (the `fuzz` preset: clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each of them at the same time for SECONDS (default 600); name fuzzers to run only those:
#   bash scripts/fuzz.sh            # ten minutes each
#   bash scripts/fuzz.sh 10         # a brief pass, as CI runs it
#   bash scripts/fuzz.sh 60 fuzz_script fuzz_wav
# The seeds in tests/fuzz/corpus/NAME (and the words in tests/fuzz/NAME.dict) are only read; what a run learns is kept in build/fuzz/corpus/NAME for the
# next run, its log in build/fuzz/logs/NAME.log, and an input that crashed or hung in build/fuzz/findings/NAME/.
# Each input may be up to twice the largest seed of its fuzzer (at least 8 KB), so that inputs as large as the
# real ones (the shipped level file, a recorded session) are tried. Every 30 s a line says how far each run
# is and what it has found so far. Exits non-zero when any fuzzer found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
    echo "usage: scripts/fuzz.sh [SECONDS] [FUZZER...]" >&2
    exit 2
fi
all=(fuzz_config fuzz_levels fuzz_options fuzz_preferences fuzz_project fuzz_recording fuzz_settings fuzz_script fuzz_ogg fuzz_wav)
fuzzers=("$@")
if [ ${#fuzzers[@]} -eq 0 ]; then
    fuzzers=("${all[@]}")
fi
for name in "${fuzzers[@]}"; do
    if [ ! -d "tests/fuzz/corpus/$name" ]; then
        echo "scripts/fuzz.sh: no fuzzer '$name' (known: ${all[*]})" >&2
        exit 2
    fi
done

bash scripts/setup.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
mkdir -p "$out/logs"
pids=()
for name in "${fuzzers[@]}"; do
    mkdir -p "$out/corpus/$name" "$out/findings/$name"
    dict=()
    if [ -f "tests/fuzz/$name.dict" ]; then
        dict=(-dict="tests/fuzz/$name.dict")
    fi
    largest=$(find "tests/fuzz/corpus/$name" -type f -printf '%s\n' | sort -n | tail -1)
    max_len=$((2 * ${largest:-0}))
    if [ "$max_len" -lt 8192 ]; then
        max_len=8192
    fi
    # The first folder receives the new inputs; an input taking over 10 s counts as a hang.
    "$out/tests/fuzz/$name" "$out/corpus/$name" "tests/fuzz/corpus/$name" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$out/findings/$name/" >"$out/logs/$name.log" 2>&1 &
    pids+=($!)
done

# One line every 30 s while any runs: seconds gone of the total, and per fuzzer its runs so far, its corpus
# and the inputs it found.
started=$SECONDS
report() {
    local line="fuzz: $((SECONDS - started)) of ${seconds} s:"
    for name in "${fuzzers[@]}"; do
        local last runs corpus found
        last=$(grep -aoE '^#[0-9]+.*' "$out/logs/$name.log" | tail -1 || true)
        runs=$(printf '%s' "$last" | grep -oE '^#[0-9]+' | tr -d '#' || true)
        corpus=$(printf '%s' "$last" | grep -oE 'corp: [0-9]+' | cut -d' ' -f2 || true)
        found=$(find "$out/findings/$name" -type f | wc -l)
        line+=" $name ${runs:-0} runs, corpus ${corpus:-?}, $found found;"
    done
    echo "${line%;}"
}
running() {
    local pid
    for pid in "${pids[@]}"; do
        if kill -0 "$pid" 2>/dev/null; then
            return 0
        fi
    done
    return 1
}
next=30
while running; do
    sleep 1
    if [ $((SECONDS - started)) -ge $next ]; then
        report
        next=$((next + 30))
    fi
done

failed=0
for i in "${!fuzzers[@]}"; do
    name="${fuzzers[$i]}"
    if wait "${pids[$i]}"; then
        status=ok
    else
        status="FOUND SOMETHING: see $out/logs/$name.log and $out/findings/$name/"
        failed=1
    fi
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$' || true)
    # The corpus in use at the end; the folder also keeps inputs that were later reduced to smaller ones.
    corpus=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$out/logs/$name.log" | tail -1 | cut -d' ' -f2 || true)
    printf '%-18s %s runs, corpus %s inputs/bytes (%s files kept): %s\n' "$name" "${runs:-?}" "${corpus:-?}" \
        "$(find "$out/corpus/$name" -type f | wc -l)" "$status"
done
exit $failed
