#!/usr/bin/env bash
# The Debian package from an existing build tree (nothing is compiled again):
#   deb.sh build BUILD_DIR   writes BUILD_DIR/pacote/armavelo_<versão>_amd64.deb, prints its path last
#   deb.sh check BUILD_DIR   builds it, then checks it as a user's machine would see it: the file
#                            list, the dependencies, the desktop entry, the AppStream data, lintian
#                            (no errors), and the unpacked programs answering from their own tree.
set -euo pipefail

mode=${1:?build|check}
build=$(cd "${2:?BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
app_id=br.com.tavromelix.Armavelo

make_deb() {
    local out="$build/pacote"
    rm -f "$out"/armavelo_*.deb
    cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out.log" 2>&1 || { cat "$out.log" >&2; exit 1; }
    local deb
    deb=$(ls "$out"/armavelo_*.deb)
    echo "$deb"
}

fail() {
    echo "FALHOU: $*" >&2
    exit 1
}

check_deb() {
    local deb=$1
    root=$(mktemp -d)
    trap 'rm -rf "$root"' EXIT
    dpkg-deb -x "$deb" "$root/pacote"

    # Every file the package installs, and nothing else.
    local expected actual
    expected=$(
        {
            printf '%s\n' usr/bin/armavelo usr/bin/armavelo-cli \
                "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
                "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
                usr/share/man/man1/armavelo.1.gz usr/share/man/man1/armavelo-cli.1.gz \
                usr/share/doc/armavelo/copyright usr/share/doc/armavelo/changelog.gz
            for size in 48 128 256; do echo "usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"; done
            (cd "$here/../docs/manual" && find . -type f | sed 's|^\./|usr/share/armavelo/ajuda/|')
        } | sort
    )
    actual=$(cd "$root/pacote" && find . -type f -o -type l | sed 's|^\./||' | sort)
    diff -u <(echo "$expected") <(echo "$actual") || fail "a lista de arquivos do pacote não é a esperada"

    # Dependencies: the linked libraries found by dpkg-shlibdeps, the Qt plugins, the PostgreSQL
    # client library and never the server.
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    for needed in libqt6core6 libqt6widgets6 libsodium23 libzip4 libmdb3 libqt6sql6-sqlite libqt6sql6-psql libpq5; do
        grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends sem $needed"
    done
    if grep -Eq "(^|, )postgresql(-[0-9]+)?( |,|$)" <<<"$depends"; then
        fail "Depends pede o servidor PostgreSQL"
    fi

    desktop-file-validate "$root/pacote/usr/share/applications/$app_id.desktop" || fail "desktop-file-validate"
    appstreamcli validate --no-net --explain "$root/pacote/usr/share/metainfo/$app_id.metainfo.xml" ||
        fail "appstreamcli validate"

    # The icon's PNGs have the sizes their folders say.
    for size in 48 128 256; do
        file "$root/pacote/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png" | grep -q "$size x $size" ||
            fail "ícone de ${size}px com outro tamanho"
    done

    # Manual pages render without complaint.
    for page in armavelo armavelo-cli; do
        local warnings
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l \
            "$root/pacote/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)
        [ -z "$warnings" ] || fail "man $page: $warnings"
    done

    # lintian: no errors; the warnings kept are listed, with their reason, in docs/ARCHITECTURE.md.
    local report
    report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges' || true)
    [ -z "$report" ] || echo "$report"
    if grep -q '^E: ' <<<"$report"; then
        fail "lintian encontrou erros"
    fi

    # The unpacked programs start from their own tree and take its layout: settings per user, the
    # database proposed in the user's data folder.
    local home="$root/casa"
    mkdir -p "$home"
    local version
    version=$(HOME=$home "$root/pacote/usr/bin/armavelo-cli" --version)
    echo "$version"
    [ "$version" = "armavelo-cli $(dpkg-deb -f "$deb" Version)" ] || fail "armavelo-cli --version: $version"
    HOME=$home "$root/pacote/usr/bin/armavelo" --version | grep -q "^Armavelo " || fail "armavelo --version"
    local message
    # Not the machine's own /etc/xdg file: it may name a database.
    message=$(env -u ARMAVELO_CONF -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" \
        ARMAVELO_SYSTEM_CONF="$root/sem-configuracao.conf" \
        "$root/pacote/usr/bin/armavelo-cli" estoque 2>&1 || true)
    grep -q "$home/.local/share/Armavelo/Dados" <<<"$message" ||
        fail "armavelo-cli do pacote não propõe a pasta do usuário: $message"
    echo "Pacote conferido: $deb"
}

case "$mode" in
build) make_deb ;;
check) check_deb "$(make_deb | tail -n 1)" ;;
*)
    echo "usage: $0 build|check BUILD_DIR" >&2
    exit 2
    ;;
esac
