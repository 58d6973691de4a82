#!/usr/bin/env bash
# Command two: installs what is missing, builds, and runs every test; the tests registered a second
# time for PostgreSQL (NAME_pg) run against a throw-away cluster started here and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

pg_folder=$(mktemp -d /tmp/armavelo-pg.XXXXXX)
trap 'bash scripts/pg-test-cluster.sh stop "$pg_folder"' EXIT
ARMAVELO_TEST_PG=$(bash scripts/pg-test-cluster.sh start "$pg_folder")
export ARMAVELO_TEST_PG

cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2
