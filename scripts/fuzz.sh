#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UBSan
# on) in build-fuzz/ and runs each for SECONDS (default 60): all four, or the
# ones named (report, vek, po, template).
#
# Each target starts from its corpus in fuzz/corpus/<target> and grows a working
# corpus in build-fuzz/corpus/<target>, so the repo keeps only the small seeds.
# A finding lands in build-fuzz/findings/<target>/ and makes the script fail;
# once mended, copy the input into fuzz/corpus/<target>/ so the test suite
# replays it from then on. The executions of each target are summed up at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in
  '' | *[!0-9]*) echo "Aufruf: scripts/fuzz.sh [SEKUNDEN [ZIEL...]]" >&2; exit 2 ;;
esac
shift $(( $# > 0 ? 1 : 0 ))

bash scripts/install-deps.sh --fuzz

build=build-fuzz
targets=(report vek po template)
if [ $# -gt 0 ]; then
  for target in "$@"; do
    case " ${targets[*]} " in
      *" $target "*) ;;
      *) echo "Kein Fuzz-Ziel: $target (report, vek, po, template)" >&2; exit 2 ;;
    esac
  done
  targets=("$@")
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKSD_FUZZ=ON -DKSD_BUILD_TESTS=OFF -DKSD_BUILD_BENCH=OFF \
    ${CMAKE_CXX_COMPILER_LAUNCHER:+-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER}
fi
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$(command -v llvm-symbolizer-14 || true)}"

failed=()
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/fuzz_$target.log"
  mkdir -p "$corpus" "$findings"
  echo "== fuzz_$target: ${seconds}s"
  status=0
  # -rss_limit_mb: an input that makes a reader take far more memory than
  # its size warrants is a finding too.
  "$build/fuzz/fuzz_$target" "$corpus" "fuzz/corpus/$target" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=8192 \
    -artifact_prefix="$findings/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(grep -m1 '^stat::number_of_executed_units:' "$log" | awk '{print $2}')
  summary+=("fuzz_$target: ${runs:-?} executions in ${seconds}s, corpus $(ls "$corpus" | wc -l) inputs")
  if [ "$status" -ne 0 ]; then
    failed+=("fuzz_$target")
    echo "   FINDING, see $log and $findings/" >&2
    grep -m5 -E 'ERROR|broken promise|runtime error' "$log" >&2 || true
  fi
done

printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Findings: ${failed[*]}" >&2
  exit 1
fi
echo "No findings."
