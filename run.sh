#!/usr/bin/env bash
# Builds a Release build of the program alone and starts it in the folder this script was run from, so file
# dialogs open there.
set -euo pipefail
src="$(cd "$(dirname "$0")" && pwd)"
. "$src/tools/deps.sh"
qmv_install_deps "$QMV_RUN_PACKAGES"
cmake -S "$src" -B "$src/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMV_TESTS=OFF -DQMV_BENCH=OFF
cmake --build "$src/build-release" -j "$(nproc)" --target quillmoth-vorlen
exec "$src/build-release/editor/quillmoth-vorlen" "$@"
