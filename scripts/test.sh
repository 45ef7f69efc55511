#!/usr/bin/env bash
# Installs what is missing, builds twice (plain, and with AddressSanitizer plus
# UndefinedBehaviorSanitizer) and runs every test in both. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

jobs=$(nproc)
status=0
run_build() {
  local dir=$1; shift
  echo "=== build: $dir ($*)"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > "$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log"; return 1; }
  cmake --build "$dir" -j "$jobs"
  echo "=== tests: $dir"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 300
}

mkdir -p build build-asan
run_build build || status=1
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_build build-asan -DQEL_SANITIZE=ON -DQEL_BUILD_BENCH=OFF || status=1

if [ $status -ne 0 ]; then echo "FAILED"; else echo "ALL TESTS PASSED (plain and sanitizer builds)"; fi
exit $status
