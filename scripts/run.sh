#!/usr/bin/env bash
# Command one: installs what is missing, builds, and starts Armavelo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BIN=${BUILD_DIR:-build}/bin/armavelo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Nenhuma tela gráfica disponível (DISPLAY vazio): iniciando o Armavelo dentro do xvfb-run."
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$BIN" "$@"
fi
exec "$BIN" "$@"
