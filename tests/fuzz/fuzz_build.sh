# Shared by run_fuzz.sh and campaign.sh (sourced): the clang build of the
# fuzz targets, the list of targets and their seed corpora.
build=${FLICK_FUZZ_BUILD:-build-fuzz}
# libFuzzer's temporary files (fork mode's job folders and logs) in a folder
# of the run's own, removed when the run ends however its workers ended.
fuzz_tmp=$(mktemp -d /dev/shm/flick_fuzz_run.XXXXXX 2>/dev/null || mktemp -d)
export TMPDIR=$fuzz_tmp
trap 'rm -rf "$fuzz_tmp"' EXIT
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"
# Inputs up to 48 KB: past the window's slide mark, and no larger, since a
# larger input costs more to run than it adds paths.
FUZZ_MAX_LEN=49152
fuzz_targets() {
  for src in tests/fuzz/*_fuzz.cpp; do basename "$src" .cpp; done
}
# Configures and builds every target and seed writer in $build.
fuzz_build() {
  local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFLICK_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@" >/dev/null
  local targets=()
  for name in $(fuzz_targets); do
    targets+=("$name")
    [ -f "tests/fuzz/make_${name%_fuzz}_seeds.cpp" ] && targets+=("make_${name%_fuzz}_seeds")
  done
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
}
# Writes the target's seeds afresh and prints their directory (nothing when it has no writer).
fuzz_seeds() {
  local name=$1 writer="$build/tests/fuzz/make_${1%_fuzz}_seeds"
  [ -x "$writer" ] || return 0
  local seeds="$build/fuzz/$name-seeds"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  "$writer" "$seeds" >&2
  echo "$seeds"
}
