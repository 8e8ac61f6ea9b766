#!/usr/bin/env bash
# Builds a Release build and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
. tools/deps.sh
qmv_install_deps
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQMV_TESTS=OFF
cmake --build build-release -j "$(nproc)"
if [ -x build-release/editor/quillmoth-vorlen ]; then
    exec build-release/editor/quillmoth-vorlen "$@"
fi
echo "Built. The main window is not part of this build yet."
