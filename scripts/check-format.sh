#!/usr/bin/env bash
# Fails when a tracked .h or .cpp file differs from what clang-format makes
# of it with the repository's .clang-format; lists the places. To fix a file:
#   clang-format -i path/to/File.cpp
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
git ls-files -z '*.h' '*.cpp' | xargs -0 "$CLANG_FORMAT" --style=file --dry-run --Werror
