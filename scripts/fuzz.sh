#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them.
# Usage: scripts/fuzz.sh TARGET [SECONDS]
#        scripts/fuzz.sh --build-only   (builds every fuzz target, runs none)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build/fuzz}
JOBS=${JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARNEDIT_FUZZ=ON -DTARNEDIT_TESTS=OFF -DTARNEDIT_BENCH=OFF
if [ "${1:-}" = "--build-only" ]; then
  exec cmake --build "$BUILD_DIR" -j "$JOBS"
fi
cmake --build "$BUILD_DIR" -j "$JOBS" --target "$1"
mkdir -p "$BUILD_DIR/corpus/$1"
exec "$BUILD_DIR/fuzz/$1" -max_total_time="${2:-60}" "$BUILD_DIR/corpus/$1"
