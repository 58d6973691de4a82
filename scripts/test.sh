#!/usr/bin/env bash
# Command two: installs what is missing, builds, and runs every test; the tests registered a second
# time for PostgreSQL (NAME_pg) run against a throw-away cluster started here and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

root=$(pwd)
pg_folder=$(mktemp -d /tmp/armavelo-pg.XXXXXX)
# Stops the cluster wherever the script is when it ends, keeping the tests' exit status.
stop_cluster() {
    local status=$?
    bash "$root/scripts/pg-test-cluster.sh" stop "$pg_folder" || true
    exit "$status"
}
trap stop_cluster EXIT
ARMAVELO_TEST_PG=$(bash "$root/scripts/pg-test-cluster.sh" start "$pg_folder")
export ARMAVELO_TEST_PG

cd "${BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 2
