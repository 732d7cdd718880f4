#!/usr/bin/env bash
# Installs what Chronalis needs to build, test and run on Debian 12.
set -euo pipefail
PACKAGES=(g++ cmake make libgtest-dev libbenchmark-dev qt6-base-dev qt6-svg-dev
          fonts-liberation2 xvfb xauth clang poppler-utils help2man desktop-file-utils)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
