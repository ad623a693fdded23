#!/usr/bin/env bash
# Fuzzing with the libFuzzer harnesses of fuzz/ (the fuzz preset: clang, ASan + UBSan).
#   scripts/fuzz.sh TARGET SECONDS     one harness (e.g. plist_codec) for SECONDS, on one core
#   scripts/fuzz.sh --smoke [SECONDS]  every harness over its seed corpus, then SECONDS (default
#                                      20) of new inputs, all at once; fails on any finding
#   scripts/fuzz.sh --list             the harnesses
# New inputs go to build/fuzz/corpus/TARGET (kept between runs, so a longer run goes on where the
# last one stopped; the smoke run starts from the seeds alone), findings to
# build/fuzz/findings/TARGET-*. A finding is replayed with: build/fuzz/fuzz/fuzz_TARGET FILE
# Environment: JOBS (build jobs, default: the number of processors), FUZZ_PARALLEL (smoke: how
# many harnesses run at once, default: all), FUZZ_NO_BUILD=1 (use the build as it is).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
harnesses() { sed -n 's/^ *shell_add_fuzzer(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt; sed -n 's/^foreach(name \(.*\))$/\1/p' fuzz/CMakeLists.txt | tr ' ' '\n'; }
targets=$(harnesses | grep -v '^\${name}$' | grep -v '^$' | sort -u)

usage() { sed -n '2,12s/^# \{0,1\}//p' "$0"; exit 2; }

if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
  if ! command -v clang++ >/dev/null; then echo "fuzz: clang++ is missing (scripts/install-deps.sh installs it)" >&2; exit 1; fi
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "${JOBS:-$(nproc)}"
fi

# run TARGET SECONDS NEW_INPUT_DIR LOG
run() {
  local t=$1 seconds=$2 dir=$3 log=$4 dict=()
  # Absolute paths: a harness may work in a folder of its own.
  case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="$PWD/fuzz/dict/$t.dict")
  mkdir -p "$dir" "$build/findings"
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$PWD/$build/findings/$t-" "${dict[@]}" "$dir" "$PWD/fuzz/corpus/$t" >"$log" 2>&1
}

stats() {  # executions and seconds from a log
  local execs secs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$1" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$1" | tail -1)
  echo "${execs:-?} execs in ${secs:-?} s"
}

case "${1:-}" in
  --list) echo "$targets" ;;
  --smoke)
    seconds=${2:-20}
    work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-smoke.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    parallel=${FUZZ_PARALLEL:-$(echo "$targets" | wc -l)}
    declare -A pids=()
    failed=()
    for t in $targets; do
      while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 0.2; done
      run "$t" "$seconds" "$work/$t" "$work/$t.log" &
      pids[$t]=$!
    done
    for t in $targets; do
      if wait "${pids[$t]}"; then
        echo "fuzz smoke: $t: $(stats "$work/$t.log"), no finding"
      else
        echo "fuzz smoke: $t FAILED; its log:" >&2
        tail -60 "$work/$t.log" >&2
        failed+=("$t")
      fi
    done
    if [ ${#failed[@]} -gt 0 ]; then
      echo "fuzz smoke: findings in ${failed[*]} (inputs in $build/findings/)" >&2
      exit 1
    fi
    ;;
  ''|-*) usage ;;
  *)
    t=$1 seconds=${2:-}
    [ -n "$seconds" ] || usage
    echo "$targets" | grep -qx "$t" || { echo "fuzz: no harness $t (scripts/fuzz.sh --list)" >&2; exit 2; }
    log="$build/logs/$t.log"
    mkdir -p "$build/logs"
    if run "$t" "$seconds" "$build/corpus/$t" "$log"; then
      echo "fuzz: $t: $(stats "$log"), no finding (log: $log)"
    else
      tail -60 "$log" >&2
      echo "fuzz: $t: finding (log: $log; inputs in $build/findings/)" >&2
      exit 1
    fi
    ;;
esac
