#!/usr/bin/env bash
# Sets up the machine, builds Chronalis and runs every test (the dev preset
# of CMakePresets.json: build/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev
cmake --build --preset dev -j"$(nproc)"
ctest --preset dev -j"$(nproc)"
