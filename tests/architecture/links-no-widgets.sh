#!/usr/bin/env bash
# A program that must run without a display links no widget library, directly or through another
# library: fails naming each Qt Widgets or Qt PrintSupport library the loader would bring in.
# usage: links-no-widgets.sh PROGRAM
set -euo pipefail
program=${1:?program}

# readelf: what the program names itself; ldd: everything the loader brings in with it.
libraries=$( (readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'; ldd "$program" | awk '{print $1}') | sort -u)
widgets=$(grep -E '^libQt6(Widgets|PrintSupport)\.so' <<<"$libraries" || true)
if [[ -n $widgets ]]; then
    echo "$program links widget libraries:"
    sed 's/^/    /' <<<"$widgets"
    exit 1
fi
if ! grep -q '^libQt6Core\.so' <<<"$libraries"; then
    echo "could not read the libraries of $program"
    exit 2
fi
echo "$(wc -l <<<"$libraries") libraries, none of them a widget library"
