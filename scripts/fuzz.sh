#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time, starting from
# its seed corpus in tests/corpus/<target>/. New inputs go to a work folder,
# never into the repository; a crash, a sanitizer report, an input that runs
# longer than FUZZ_INPUT_TIMEOUT seconds or one that needs more than 2 GB
# fails the run and is kept under <work>/findings/<target>/.
#
#   FUZZ_SECONDS        time per target (default 60)
#   FUZZ_TARGETS        targets to run (default: all five)
#   FUZZ_BUILD_DIR      build folder (default build-fuzz)
#   FUZZ_WORK_DIR       corpus and findings (default <build>/work)
#   FUZZ_INPUT_TIMEOUT  seconds one input may take (default 10)
#   FUZZ_JOBS           targets fuzzed at the same time (default: the cores)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
WORK=${FUZZ_WORK_DIR:-$BUILD/work}
SECONDS_PER_TARGET=${FUZZ_SECONDS:-60}
INPUT_TIMEOUT=${FUZZ_INPUT_TIMEOUT:-10}
TARGETS=${FUZZ_TARGETS:-"taskfile str_convert str_match str_format trace toml"}
JOBS=${FUZZ_JOBS:-$(nproc)}

bash scripts/setup.sh
# libFuzzer and clang's sanitizer runtimes are only recommended by clang, so a
# machine set up without recommendations lacks them: add the runtime package
# of the installed clang's version.
clang_major=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
if [ -z "$clang_major" ]; then
  echo "Cannot read the version of clang from 'clang --version'" >&2
  exit 1
fi
bash scripts/setup.sh "libclang-rt-$clang_major-dev"

cmake -S fuzz -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" -j"$(nproc)"

# Runs one target for its time; its log is <work>/<target>.log.
fuzz_target() {
  local target=$1
  local corpus="$WORK/corpus/$target"
  local findings="$WORK/findings/$target"
  mkdir -p "$corpus" "$findings"
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  # The first folder receives new inputs; the seeds are only read.
  "$BUILD/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -timeout="$INPUT_TIMEOUT" \
    -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 "${dict[@]}" \
    -artifact_prefix="$findings/" "$corpus" "tests/corpus/$target" > "$WORK/$target.log" 2>&1
}

# The targets share nothing, so they run side by side, JOBS at a time, each
# for its full time.
declare -A pids=()
for target in $TARGETS; do
  while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do
    wait -n || true
  done
  echo "== fuzz_$target for ${SECONDS_PER_TARGET} s"
  fuzz_target "$target" &
  pids[$target]=$!
done

failed=()
for target in $TARGETS; do
  if ! wait "${pids[$target]}"; then
    failed+=("$target")
    echo "fuzz_$target found a problem; input kept in $WORK/findings/$target/, log in $WORK/$target.log:"
    grep -E "ERROR|SUMMARY|runtime error|Test unit written" "$WORK/$target.log" | head -20 || true
  else
    echo "fuzz_$target:"
    grep -E "^stat::number_of_executed_units|^Done" "$WORK/$target.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "Fuzzing: every target ran clean."
