#!/usr/bin/env bash
# Checks the include graph of src/ against the layer order:
#   app < update < security < shell < registers < movements < reports < exchange < cli, gui
# Within a subsystem the core library (src/X) sits below its windows (src/X/ui); gui is windows.
# A file never includes a header of a higher layer, and a core file never includes a window
# header nor a Qt Widgets or Qt PrintSupport header.
#
# usage: include-graph.sh SRC_DIR ALLOW_LIST [QT_INCLUDE_DIR...]
# The allow-list holds the upward includes still to be removed ("file -> header", paths under
# SRC_DIR); an include found and not listed fails, and so does a listed one no longer found.
# Of the Qt include directories, those named QtWidgets or QtPrintSupport say which <headers>
# are widget headers.
set -euo pipefail

src=${1:?source folder}
allow=$(realpath "${2:?allow-list}")
shift 2
widget_headers=$(mktemp)
trap 'rm -f "$widget_headers"' EXIT
for dir in "$@"; do
    case "${dir##*/}" in
        QtWidgets | QtPrintSupport) ls "$dir" | sed "s|^|${dir##*/}/|; p; s|^[^/]*/||" >>"$widget_headers" ;;
    esac
done

cd "$src"
# Every file of src/, then every include line ("path:line"), read by one awk program.
{
    find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||; s|^|F |'
    find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
        xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include' | sed 's|^\./||; s|^|I |'
} | awk -v allow="$allow" -v widgets="$widget_headers" '
function layer(sub_) {
    if (!(sub_ in order)) { print "unknown subsystem \"" sub_ "\": add it to the layer order"; failed = 1; return 99 }
    return order[sub_]
}
function part(path,   n, p) {
    n = split(path, p, "/")
    return (p[1] == "gui" || (n > 2 && p[2] == "ui")) ? p[1] "/ui" : p[1]
}
function rank(pt,   s) {
    s = pt; sub(/\/ui$/, "", s)
    return layer(s) * 2 + (pt ~ /\/ui$/ ? 1 : 0)
}
function normalize(path,   n, p, out, i, k, stack) {
    n = split(path, p, "/"); k = 0
    for (i = 1; i <= n; i++) {
        if (p[i] == "." || p[i] == "") continue
        if (p[i] == ".." && k > 0) { k--; continue }
        stack[++k] = p[i]
    }
    out = stack[1]
    for (i = 2; i <= k; i++) out = out "/" stack[i]
    return out
}
BEGIN {
    split("app update security shell registers movements reports exchange cli gui", names, " ")
    for (i = 1; i <= 10; i++) order[names[i]] = (i <= 9 ? i - 1 : 8)
    while ((getline line < widgets) > 0) widget[line] = 1
    while ((getline line < allow) > 0) {
        if (line ~ /^[[:space:]]*(#|$)/) continue
        gsub(/[[:space:]]*->[[:space:]]*/, " -> ", line); sub(/[[:space:]]+$/, "", line)
        listed[line] = 1
    }
}
$1 == "F" { exists[$2] = 1; next }
$1 == "I" {
    line = substr($0, 3)
    file = substr(line, 1, index(line, ":") - 1)
    text = substr(line, index(line, ":") + 1)
    from = part(file)
    dir = file; sub(/\/[^\/]*$/, "", dir)
    if (match(text, /"[^"]+"/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        # Quoted includes resolve beside the including file first, then from src/.
        target = normalize(dir "/" name)
        if (!(target in exists)) target = normalize(name)
        if (!(target in exists)) next   # generated (moc, ui) or outside src/
        to = part(target)
        if (rank(to) > rank(from) || (from !~ /\/ui$/ && to ~ /\/ui$/))
            found[file " -> " target] = from " -> " to
    } else if (from !~ /\/ui$/ && match(text, /<[^>]+>/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (name in widget) found[file " -> <" name ">"] = from " -> Qt widgets"
    }
}
END {
    for (f in found) if (!(f in listed)) { print "upward include: " f "   (" found[f] ")" | "sort"; failed = 1 }
    close("sort")
    for (l in listed) if (!(l in found)) { print "allow-list line no longer occurs, remove it: " l | "sort"; failed = 1 }
    close("sort")
    exit failed
}'
