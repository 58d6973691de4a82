#!/usr/bin/env bash
# Command three: installs what is missing, builds (reusing build/ when it is there) and writes the
# Debian package; its path is the last line printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
bash packaging/deb.sh build "${BUILD_DIR:-build}" | tail -n 1
