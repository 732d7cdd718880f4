#!/usr/bin/env bash
# Sets up the machine, builds Chronalis and starts it, on the task file given
# as the argument if any. Without one, when /tmp/taskinfo.txt is missing or
# empty, the example task set is written there first.
# The program needs a display; without one, see the README for Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)" --target chronalis

TASK_FILE=/tmp/taskinfo.txt
if [ "$#" -eq 0 ] && [ ! -s "$TASK_FILE" ]; then
  cp tasks/example.txt "$TASK_FILE"
  echo "Wrote the example task set to $TASK_FILE"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display. Run the program on a virtual one with:" >&2
  echo "  xvfb-run -a -s \"-screen 0 1280x1024x24\" $BUILD_DIR/chronalis [TASKFILE]" >&2
  exit 1
fi
exec "$BUILD_DIR/chronalis" "$@"
