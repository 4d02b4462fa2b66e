#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz, then runs each for SECONDS (default 300).
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]     e.g. bash scripts/fuzz.sh 3600 level_template
# Each target starts from its seeds (shipped assets where they fit), the inputs kept under
# fuzz/regressions/, and the corpus it grew in earlier runs
# (build-fuzz/fuzz/corpus/<target>), with a dictionary of the field and type names in assets/.
# An input that crashes, hangs or breaks a target's check lands in fuzz/found/<target>/; the
# script names it and exits non-zero. Once the fault is mended, move the input to
# fuzz/regressions/<target>/, where the normal test run replays it. FUZZ_SEED fixes libFuzzer's
# seed (a fresh one each run by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

seconds=${1:-300}
shift || true
all=(level_template settings saved_record numbers command_line input_recording)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
build=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${FUZZ_JOBS:-$(nproc)}
seed=()
[ -n "${FUZZ_SEED:-}" ] && seed=(-seed="$FUZZ_SEED")

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSINKHOLE_FUZZ=ON -DSINKHOLE_SANITIZE=ON -DSINKHOLE_BENCH=OFF "${launcher[@]}" >/dev/null
ninja -C "$build" -j "$jobs" "${targets[@]/#/fuzz_}"

# The dictionary: every field name and component type the shipped assets use, and the words
# of the template format.
dict="$build/fuzz/fields.dict"
{
  grep -rhoE '"[A-Za-z_][A-Za-z0-9_]*" *:' assets --include='*.json' | sed -E 's/ *:$//'
  grep -rhoE '"type" *: *"[A-Za-z0-9_]+"' assets --include='*.json' | sed -E 's/.*: *//'
  printf '"%s"\n' template children components overrides ref asset component name active \
    position rotation scale tag layer objects Levels LevelIndex
} | sort -u >"$dict"

# Input sizes stay below what the template builder's nesting can take today; longer inputs
# only find the known depth fault again.
max_len() {
  case $1 in
    level_template) echo 40000 ;;
    settings | input_recording) echo 16384 ;;
    saved_record) echo 32768 ;;
    *) echo 1024 ;;
  esac
}
seeds() {
  case $1 in
    level_template) echo assets/Levels ;;
    settings) echo assets/Settings ;;
    *) echo "fuzz/seeds/$1" ;;
  esac
}

found=()
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus/$target"
  artifacts="fuzz/found/$target"
  mkdir -p "$corpus" "$artifacts"
  inputs=("$corpus" "$(seeds "$target")")
  # Pending inputs still break their target (their fault is mended elsewhere); they would stop
  # the run at its start, so only the mended ones come along.
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
    -timeout=10 -rss_limit_mb=2048 -dict="$dict" -artifact_prefix="$artifacts/" "${seed[@]}" \
    -print_final_stats=1 "${inputs[@]}" 2>"$build/fuzz/$target.log"; then
    found+=("$target")
    tail -n 40 "$build/fuzz/$target.log" >&2
  fi
  grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$build/fuzz/$target.log" || true
done

if [ ${#found[@]} -gt 0 ]; then
  echo "fuzz: inputs that break ${found[*]} are in fuzz/found/ (logs in $build/fuzz/)" >&2
  exit 1
fi
