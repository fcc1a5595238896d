#!/usr/bin/env bash
# A throw-away local PostgreSQL server for trying several stations on one
# machine, and for the tests. It listens on 127.0.0.1 (a free port) and on a
# Unix socket in its own folder only, and trusts local connections: never use
# it for a real event.
#   pg_throwaway.sh start [FOLDER]   makes and starts a server; prints its URL
#   pg_throwaway.sh restart FOLDER   stops and starts it again (same port)
#   pg_throwaway.sh stop FOLDER      stops it and removes the folder
set -euo pipefail
what=${1:-}
folder=${2:-}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL is not installed (Debian package postgresql; scripts/setup.sh test)" >&2
    exit 1
fi

# The server refuses to run as root: then it runs as the postgres user.
as_owner() {
    cd /
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

free_port() {
    local port
    for port in $(shuf -i 20000-29999 -n 50); do
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    echo "no free port found" >&2
    exit 1
}

server_start() {
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -c port=$(cat "$folder/port") \
            -c unix_socket_directories=$folder" start >/dev/null
}

case "$what" in
start)
    given=$folder
    [ -n "$folder" ] || folder=$(mktemp -d /tmp/kalvoro-pg.XXXXXX)
    mkdir -p "$folder"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder"
    chmod 700 "$folder"
    free_port >"$folder/port"
    [ "$(id -u)" -eq 0 ] && chown postgres: "$folder/port"
    as_owner "$bin/initdb" -D "$folder/data" -U kalvoro --auth=trust -E UTF8 --locale=C.UTF-8 \
        >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    # A port found free can be taken before the server binds it: try another.
    for attempt in 1 2 3; do
        server_start && break
        cat "$folder/server.log" >&2 2>/dev/null || true
        [ "$attempt" -lt 3 ] || exit 1
        free_port >"$folder/port"
    done
    as_owner "$bin/createdb" -h "$folder" -p "$(cat "$folder/port")" -U kalvoro kalvoro
    echo "postgresql://kalvoro@127.0.0.1:$(cat "$folder/port")/kalvoro"
    # A folder made here is the one to stop later.
    [ -n "$given" ] || echo "$folder" >&2
    ;;
restart)
    [ -d "$folder/data" ] || { echo "no server in '$folder'" >&2; exit 1; }
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    server_start
    ;;
stop)
    [ -d "$folder/data" ] || exit 0
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null || true
    rm -rf "$folder"
    ;;
*)
    echo "usage: $0 start [FOLDER] | restart FOLDER | stop FOLDER" >&2
    exit 2
    ;;
esac
