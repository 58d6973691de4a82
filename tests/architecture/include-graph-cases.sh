#!/usr/bin/env bash
# The include-graph check itself, on small made-up trees: each case is one file with one include.
# usage: include-graph-cases.sh PATH_TO_include-graph.sh
set -uo pipefail
check=${1:?include-graph.sh}

# including file | include line | target file made in the tree ("-" for none) | expected exit
cases=(
    'registers/ui/Menu.cpp|#include "reports/ui/Printouts.h"|reports/ui/Printouts.h|1'
    'security/UserRights.h|#include "shell/MenuDefinition.h"|shell/MenuDefinition.h|1'
    'registers/ProductRules.cpp|#include "movements/MovementType.h"|movements/MovementType.h|1'
    'registers/Rules.cpp|#include "ui/Window.h"|registers/ui/Window.h|1'
    'registers/Rules.cpp|#include "Dataset.h"|registers/Dataset.h|0'
    'registers/ui/Window.cpp|#include "Binder.h"|registers/ui/Binder.h|0'
    'shell/ui/Principal.cpp|#include "security/ui/Senhas.h"|security/ui/Senhas.h|0'
    'reports/ReportRunner.cpp|#include "app/Database.h"|app/Database.h|0'
    'exchange/Import.cpp|#include "movements/StockLedger.h"|movements/StockLedger.h|0'
    'movements/ui/Pedidos.cpp|#include "../Ledger.h"|movements/Ledger.h|0'
    'movements/Ledger.cpp|#include "../reports/Report.h"|reports/Report.h|1'
    'cli/CliReports.cpp|#include "reports/ui/ReportViewer.h"|reports/ui/ReportViewer.h|1'
    'cli/CliReports.cpp|#include "reports/ReportRunner.h"|reports/ReportRunner.h|0'
    'gui/main.cpp|#include "exchange/ui/ExchangeMenu.h"|exchange/ui/ExchangeMenu.h|0'
    'reports/ReportPainter.cpp|#include <QPrinter>|-|1'
    'app/Database.cpp|#include <QtWidgets/QWidget>|-|1'
    'app/Database.cpp|#include <QSqlQuery>|-|0'
    'movements/ui/Pedidos.cpp|#include <QWidget>|-|0'
    'app/Database.cpp|#include "moc_Database.cpp"|-|0'
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/qt/QtWidgets" "$work/qt/QtPrintSupport" "$work/qt/QtSql"
touch "$work/qt/QtWidgets/QWidget" "$work/qt/QtPrintSupport/QPrinter" "$work/qt/QtSql/QSqlQuery"
qt=("$work/qt/QtWidgets" "$work/qt/QtPrintSupport" "$work/qt/QtSql")

failures=0
run() { # tree allow-list expected description
    local output rc
    output=$(bash "$check" "$1" "$2" "${qt[@]}" 2>&1)
    rc=$?
    if [[ $rc != "$3" ]]; then
        echo "FAIL: $4: exit $rc, expected $3"
        [[ -n $output ]] && sed 's/^/    /' <<<"$output"
        failures=$((failures + 1))
    fi
}
tree() { # including file, include line, target: a fresh tree holding them
    rm -rf "$work/src"
    mkdir -p "$work/src/$(dirname "$1")"
    printf '%s\n' "$2" >"$work/src/$1"
    if [[ $3 != - ]]; then
        mkdir -p "$work/src/$(dirname "$3")"
        touch "$work/src/$3"
    fi
}

printf '# debts\n' >"$work/empty.txt"
for entry in "${cases[@]}"; do
    IFS='|' read -r file line target expected <<<"$entry"
    tree "$file" "$line" "$target"
    run "$work/src" "$work/empty.txt" "$expected" "$file: $line"
done

# A listed upward include passes; a listed line that no longer occurs fails.
tree registers/ui/Menu.cpp '#include "reports/ui/Printouts.h"' reports/ui/Printouts.h
printf '# debts\nregisters/ui/Menu.cpp  ->  reports/ui/Printouts.h\n' >"$work/listed.txt"
run "$work/src" "$work/listed.txt" 0 "listed upward include"
printf '# debts\nregisters/ui/Menu.cpp -> reports/ui/Printouts.h\nsecurity/A.h -> shell/B.h\n' >"$work/stale.txt"
run "$work/src" "$work/stale.txt" 1 "stale allow-list line"
# A subsystem outside the order is refused rather than ranked by accident.
tree plugins/Extra.cpp '#include "app/Database.h"' app/Database.h
run "$work/src" "$work/empty.txt" 1 "subsystem outside the layer order"

echo "$failures failure(s) in $((${#cases[@]} + 3)) cases"
((failures == 0))
