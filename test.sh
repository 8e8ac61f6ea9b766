#!/usr/bin/env bash
# Runs each fuzz target briefly over its seed corpus, then builds everything with AddressSanitizer and UBSan
# and runs every test with CTest.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
qmv_install_deps "$QMV_TEST_PACKAGES"

jobs=$(nproc)

# Fuzz targets need clang's libFuzzer; only the libraries and the targets are built there. Each runs briefly
# over its seed corpus (copied, so the corpus in the tree stays as committed).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQMV_FUZZ=ON \
    -DQMV_TESTS=OFF -DQMV_BENCH=OFF -DQMV_GUI=OFF -DQMV_SANITIZE=ON -DQMV_WERROR=ON
cmake --build build-fuzz -j "$jobs"
for target in build-fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue # skips the autogen folders next to the targets
    name=$(basename "$target")
    corpus="fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    cp -r "$corpus"/. "$work"/ 2>/dev/null || true
    # A dictionary of the input's own patterns (fuzz/<target>.dict) lets the fuzzer build lines it reads.
    dict=()
    [ -f "fuzz/$name.dict" ] && dict=(-dict="fuzz/$name.dict")
    echo "== $name"
    "$target" -max_total_time=15 -timeout=10 -rss_limit_mb=4096 ${dict[@]+"${dict[@]}"} "$work" 2>&1 | tail -n 3
    rm -rf "$work"
done

# The tests last, so that CTest's summary closes the output.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQMV_SANITIZE=ON -DQMV_WERROR=ON
cmake --build build-test -j "$jobs"
cd build-test
ctest --output-on-failure -j "$jobs" --timeout 600
