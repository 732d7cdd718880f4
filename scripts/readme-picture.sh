#!/usr/bin/env bash
# Draws the README's picture of the window again: the chart of the example
# task file at actual size, as chronalis-export draws it. A test compares
# the picture kept in docs/ with what the build draws now.
set -euo pipefail
cd "$(dirname "$0")/.."
build/chronalis-export --png docs/chronalis-example.png tasks/example.txt 2>/dev/null
echo "docs/chronalis-example.png drawn again"
