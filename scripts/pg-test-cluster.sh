#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests: "start FOLDER" creates it in FOLDER (owned by an
# unprivileged user, since the server refuses to run as root), listening only on 127.0.0.1 at a
# free private port and on a socket in FOLDER, and prints the URI of its maintenance database;
# "stop FOLDER" stops it and removes FOLDER.
set -euo pipefail

action=${1:?start|stop}
folder=${2:?folder}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server not installed" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u armavelo-pg -- "$@"
    else
        "$@"
    fi
}

case "$action" in
start)
    if [ "$(id -u)" -eq 0 ] && ! id armavelo-pg >/dev/null 2>&1; then
        useradd --system --no-create-home --shell /usr/sbin/nologin armavelo-pg
    fi
    mkdir -p "$folder"
    [ "$(id -u)" -eq 0 ] && chown armavelo-pg "$folder"
    chmod 700 "$folder"
    # A port nobody answers on.
    port=$((20000 + RANDOM % 30000))
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((20000 + RANDOM % 30000))
    done
    as_owner "$bindir/initdb" -D "$folder/data" -U armavelo --auth=trust --encoding=UTF8 --locale=C.UTF-8 >"$folder/initdb.log"
    as_owner "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$folder -c fsync=off -c max_connections=60" \
        start >/dev/null
    echo "postgresql://armavelo@127.0.0.1:$port/postgres"
    ;;
stop)
    if [ -d "$folder/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start|stop FOLDER" >&2
    exit 2
    ;;
esac
