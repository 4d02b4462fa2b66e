#!/usr/bin/env bash
# Installs what is missing, checks the layering and the formatting, builds with warnings as
# errors, runs every test, then runs them once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, and gives every fuzz target a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

bash scripts/check-layers.sh
# Every C++ file of the tree as the repository's .clang-format lays it out.
find app bench fuzz game platform services tests toolkit tools -name '*.h' -o -name '*.cpp' |
  sort | xargs clang-format --dry-run -Werror

BUILD_DIR=build BUILD_TYPE=RelWithDebInfo bash scripts/build.sh -DSINKHOLE_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs")

# Sanitizers: benchmarks are left out of this build to keep it short.
BUILD_DIR=build-asan BUILD_TYPE=Debug bash scripts/build.sh -DSINKHOLE_WERROR=ON \
  -DSINKHOLE_SANITIZE=ON -DSINKHOLE_BENCH=OFF
# Mesa's GL driver leaks a little when it is unloaded at exit, from frames that can no longer be
# named, so tests that open a GL context (named *Screenshot*) run without the leak check; they are
# still checked for memory errors.
(cd build-asan && export UBSAN_OPTIONS=print_stacktrace=1 &&
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ctest --output-on-failure -j "$jobs" -E Screenshot &&
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ctest --output-on-failure -j "$jobs" -R Screenshot)

# Every fuzz target for ten seconds (about a minute in all); scripts/fuzz.sh runs them longer.
# A fixed seed makes this short pass take the same course on every run, so a test run fails
# on a change, not on the luck of the draw; new finds are for the long runs.
FUZZ_SEED=1 bash scripts/fuzz.sh 10
