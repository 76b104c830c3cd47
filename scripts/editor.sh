#!/usr/bin/env bash
# Builds the editor in release mode and starts it. Arguments go to tarnedit
# (for example: --fullscreen, or a command such as "list GAME.DAT").
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build/release}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARNEDIT_TESTS=OFF -DTARNEDIT_BENCH=OFF
cmake --build "$BUILD_DIR" -j "$(nproc)" --target tarnedit
exec "$BUILD_DIR/src/app/tarnedit" "$@"
