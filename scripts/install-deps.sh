#!/usr/bin/env bash
# Installs the Debian packages Armavelo needs to build, run and test, when missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n qt6-l10n-tools
    libgl-dev libsodium-dev libsqlite3-dev zlib1g-dev libxlsxwriter-dev libbenchmark-dev libzip-dev mdbtools-dev
    minisign zip
    libqt6sql6-psql postgresql
    xvfb xauth xdg-utils unzip sqlite3
    binutils # readelf: the check that the command-line tool links no widget library
    # The Debian package (scripts/package.sh) and its checks: dpkg-shlibdeps, the icon's PNGs, validators.
    dpkg-dev fakeroot librsvg2-bin desktop-file-utils appstream lintian man-db
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Instalando pacotes: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
