#!/usr/bin/env bash
# The manual pages' command and option lists are the programs' own --help, so they cannot drift:
# "check BINDIR" compares the block between the marks in armavelo.1 and armavelo-cli.1 with what
# BINDIR/armavelo --help and BINDIR/armavelo-cli --help print now (exit 1 and a diff when they
# differ); "update BINDIR" rewrites the blocks.
set -euo pipefail

mode=${1:?check|update}
bindir=${2:?BINDIR}
here=$(cd "$(dirname "$0")" && pwd)
begin='.\" --help: início'
end='.\" --help: fim'

# --help → troff: a two-space line is a term (split from its description by three or more spaces,
# or followed by six-space description lines).
to_troff() {
    awk '
    # "\:" after each "|" lets a long list of choices break there at the page width.
    function esc(s) { gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); gsub(/\|/, "|\\:", s); return s }
    function line(s) { if (s ~ /^[.'\'']/) s = "\\&" s; print s }
    /^  [^ ]/ {
        text = substr($0, 3)
        if (match(text, /   +/)) {
            print ".TP"; line("\\fB" esc(substr(text, 1, RSTART - 1)) "\\fR")
            line(esc(substr(text, RSTART + RLENGTH)))
        } else {
            print ".TP"; line("\\fB" esc(text) "\\fR")
        }
        next
    }
    /^      [^ ]/ { line(esc(substr($0, 7))) }
    '
}

# The page with its block replaced by the help of the program.
with_help() {
    local page=$1 program=$2
    local help
    help=$("$bindir/$program" --help | to_troff)
    # Through the environment: awk -v would read the backslashes as escapes.
    BEGIN_MARK=$begin END_MARK=$end HELP=$help awk '
        $0 == ENVIRON["BEGIN_MARK"] { print; print ENVIRON["HELP"]; skipping = 1; next }
        $0 == ENVIRON["END_MARK"] { skipping = 0 }
        !skipping { print }
    ' "$page"
}

status=0
for program in armavelo armavelo-cli; do
    page="$here/$program.1"
    expected=$(with_help "$page" "$program")
    case "$mode" in
    check)
        if ! diff -u "$page" <(printf '%s\n' "$expected"); then
            echo "$program.1 differs from '$program --help': run bash packaging/man-pages.sh update $bindir" >&2
            status=1
        fi
        ;;
    update) printf '%s\n' "$expected" > "$page" ;;
    *) echo "usage: $0 check|update BINDIR" >&2; exit 2 ;;
    esac
done
exit $status
