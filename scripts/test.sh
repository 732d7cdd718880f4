#!/usr/bin/env bash
# Sets up the machine, builds Chronalis and runs every test (the dev preset
# of CMakePresets.json: build/; CHRONALIS_PRESET=ci for the batched build of
# continuous integration in build-ci/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${CHRONALIS_PRESET:-dev}
bash scripts/setup.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset "$preset" -j"$(nproc)"
