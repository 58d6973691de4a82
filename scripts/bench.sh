#!/usr/bin/env bash
# Runs the scale benchmarks on SQLite and on a throw-away PostgreSQL server and prints a Markdown
# table: engine, benchmark, time, peak memory, ratio, goal. Each measured piece runs in a process of
# its own, so its peak memory (/usr/bin/time's maximum resident set) is its own; ratios compare
# pieces of the same run. The ledger (ARMAVELO_BENCH_LINES lines, 1,000,000 by default) is generated
# once per engine and shared by the reports and the reprocessing.
#   ARMAVELO_BENCH_LINES=200000 bash scripts/bench.sh      # a smaller, quicker run
#   BENCH_OUT=table.md                                     # also write the table there
#   BENCH_ONLY='reprocess|reader$|concurrency'             # only the pieces whose key matches
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
lines=${ARMAVELO_BENCH_LINES:-1000000}
export ARMAVELO_BENCH_LINES=$lines

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if ! cmake --build "$BUILD_DIR" -j2 --target bench_ledger bench_reprocess bench_stock_reports bench_movement_reports \
    bench_concurrency bench_movements armavelo-cli >"${TMPDIR:-/tmp}/armavelo-bench-build.log" 2>&1; then
    tail -n 30 "${TMPDIR:-/tmp}/armavelo-bench-build.log" >&2
    exit 1
fi

work=$(mktemp -d)
chmod 755 "$work" # the cluster runs as another user, inside it
pg=$work/pg
cleanup() {
    bash scripts/pg-test-cluster.sh stop "$pg" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
ARMAVELO_TEST_PG=$(bash scripts/pg-test-cluster.sh start "$pg")
export ARMAVELO_TEST_PG
server=${ARMAVELO_TEST_PG%/*}/armavelo_bench
results=$work/results.tsv
: >"$results"
export QT_QPA_PLATFORM=offscreen

binary() {
    if [ -x "$BUILD_DIR/bin/$1" ]; then echo "$BUILD_DIR/bin/$1"; else find "$BUILD_DIR" -name "$1" -type f | head -n 1; fi
}

# measure ENGINE PROGRAM FILTER KEY PATTERN TITLE [KEY PATTERN TITLE...]: runs the benchmarks of
# FILTER in one process of its own; each KEY gets the real time in ms of the benchmark whose name
# matches PATTERN (its median where it repeats) and the process's peak memory in MB. A PATTERN of
# "-" takes the process's whole elapsed time (the generation, which measures no benchmark).
measure() {
    local engine=$1 program=$2 filter=$3
    shift 3
    if [ -n "${BENCH_ONLY:-}" ]; then
        local keys=() i
        for ((i = 1; i <= $#; i += 3)); do keys+=("${!i}"); done
        printf '%s\n' "${keys[@]}" | grep -Eq "$BENCH_ONLY" || return 0
    fi
    local where=(--dados "$work/dados")
    [ "$engine" = PostgreSQL ] && where=(--servidor "$server")
    # These make their own databases.
    case $program in bench_ledger | bench_concurrency | bench_movements) where=() ;; esac
    local csv=$work/out.csv log=$work/$program.$engine.log memory=- elapsed=-
    rm -f "$csv" "$work/rss"
    local timer=()
    [ -x /usr/bin/time ] && timer=(/usr/bin/time -f '%M %e' -o "$work/rss")
    if ! "${timer[@]}" "$(binary "$program")" "${where[@]}" --benchmark_filter="$filter" \
        --benchmark_out="$csv" --benchmark_out_format=csv >"$log" 2>&1; then
        echo "failed: $program $filter ($engine):" >&2
        tail -n 20 "$log" >&2
    fi
    if [ -s "$work/rss" ]; then
        memory=$(awk 'END { printf "%.0f", $1 / 1024 }' "$work/rss")
        elapsed=$(awk 'END { printf "%.0f", $2 * 1000 }' "$work/rss")
    fi
    while [ $# -ge 3 ]; do
        local key=$1 pattern=$2 title=$3 ms=$elapsed
        shift 3
        # The CSV's rows after its header: name,iterations,real_time,cpu_time,time_unit,...
        [ "$pattern" = - ] || ms=$(awk -F, -v pattern="$pattern" '
            /^name,/ { body = 1; next }
            body && NF > 4 {
                name = $1; gsub(/"/, "", name)
                if (name !~ pattern || name ~ /_(mean|stddev|cv)$/) next
                t = $3; u = $5; gsub(/"/, "", u)
                t = u == "s" ? t * 1000 : u == "us" ? t / 1000 : u == "ns" ? t / 1e6 : t
                if ($9 == "true") failed = 1
                else if (name ~ /_median$/) median = t
                else if (first == "") first = t
            }
            END {
                if (median != "") printf "%.1f", median
                else if (first != "" && !failed) printf "%.1f", first
                else print "-"
            }' "$csv" 2>/dev/null || echo -)
        printf '%s\t%s\t%s\t%s\t%s\n' "$engine" "$key" "$title" "$ms" "$memory" >>"$results"
        echo "$engine: $title: $ms ms, $memory MB" >&2
    done
}

for engine in SQLite PostgreSQL; do
    # The shared ledger first: its generation timed whole.
    measure $engine bench_stock_reports '^$' generate - "generate the ledger ($lines lines)"
    measure $engine bench_stock_reports '^BM_Report/estoque_atual/' stock_current . "report: current stock"
    measure $engine bench_stock_reports '^BM_Report/resumo/' stock_summary . "report: stock summary of a year"
    measure $engine bench_stock_reports '^BM_Report/fisico_financeiro/' \
        stock_physical . "report: physical-financial of a year"
    measure $engine bench_movement_reports '^BM_Report/0/0$' movement_month . "report: movements of a month"
    measure $engine bench_movement_reports '^BM_Report/1/0$' product_month . "report: movements by product, a month"
    measure $engine bench_movement_reports '^BM_BareSql/0/1/' movement_all_sql . \
        "statement: movements, whole period (exec, values read)"
    measure $engine bench_reprocess '^BM_Reprocess' reprocess . "reprocessing every product"
    measure $engine bench_reprocess '^BM_ReaderRead' reader . "ledger read: every product's history (ProductLedgerReader)"
    measure $engine bench_concurrency \
        "^eightWorkstations/$([ $engine = SQLite ] && echo arquivo_sqlite || echo servidor_postgresql)" \
        concurrency . "eight writers, 200 saves each"
done
# The engine's own reads (SQLite's C API on the same connection) beside the program's, in one process.
measure SQLite bench_reprocess '^BM_(OrderedRead|ReaderRead|EngineRead)' \
    reader_query OrderedRead "ledger read: every product, exec and QVariant values" \
    reader_same ReaderRead "ledger read: every product, ProductLedgerReader" \
    reader_engine EngineRead "ledger read: every product, engine (C API)"
measure SQLite bench_ledger '^BM_(LedgerQuery|LedgerStream|EngineQuery)/lines:100000' \
    ledger_program LedgerQuery "ledger read: one product of 100,000 lines, exec and QVariant values" \
    ledger_stream LedgerStream "ledger read: one product of 100,000 lines, Database::stream" \
    ledger_engine EngineQuery "ledger read: one product of 100,000 lines, engine (C API)"
measure SQLite bench_stock_reports '^BM_(OurSql|EngineSql)/(estoque_atual|resumo)/' \
    stock_sql OurSql/estoque "statement: current stock, exec and QVariant values" \
    stock_sql_engine EngineSql/estoque "statement: current stock, engine (C API)" \
    summary_sql OurSql/resumo "statement: stock summary, exec and QVariant values" \
    summary_sql_engine EngineSql/resumo "statement: stock summary, engine (C API)"
measure SQLite bench_movement_reports '^BM_(BareSql|EngineSql)/0/1/' \
    movement_all_same BareSql "statement: movements, whole period, exec and QVariant values" \
    movement_all_sql_engine EngineSql "statement: movements, whole period, engine (C API)"
# A report written to a file, each in a process of its own: its peak memory is the file's.
measure SQLite bench_movement_reports '^BM_ReportFile/0/2/0/' movement_year_pdf . "report to PDF: movements of a year"
measure SQLite bench_movement_reports '^BM_ReportFile/0/2/1/' movement_year_xlsx . "report to XLSX: movements of a year"
measure SQLite bench_movement_reports '^BM_ReportFile/0/1/0/' movement_all_pdf . "report to PDF: movements, whole period"
measure SQLite bench_movement_reports '^BM_ReportFile/0/1/1/' movement_all_xlsx . "report to XLSX: movements, whole period"
measure SQLite bench_movement_reports '^BM_BareFile/0/1/0/' movement_all_pdf_bare . \
    "the same rows to a PDF of plain lines, no report (bare SQL + file)"
measure SQLite bench_movement_reports '^BM_BareFile/0/1/1/' movement_all_xlsx_bare . \
    "the same rows to an XLSX, no report (bare SQL + file)"
# Saving a movement (its own ledger of 50 products with 50,000 lines each; ARMAVELO_BENCH_LINES_PER_PRODUCT
# makes it smaller): dated today, and back-dated before 100, 1,000 and 10,000 lines of each product.
measure SQLite bench_movements '^BM_(SaveThroughService|BareInserts|SaveBackdated)' \
    save_today SaveThroughService "save of 50 lines dated today (2.5M-line ledger)" \
    save_bare BareInserts "the same rows, bare INSERTs" \
    save_back100 'SaveBackdated/linhas_depois:100/' "save of 50 lines back-dated before 100 lines of each" \
    save_back1000 'SaveBackdated/linhas_depois:1000/' "save of 50 lines back-dated before 1,000 lines of each" \
    save_back10000 'SaveBackdated/linhas_depois:10000/' "save of 50 lines back-dated before 10,000 lines of each"

# The ratios: KEY of the row over KEY of its reference, on the engines named; the goal it answers.
ratios=$work/ratios.tsv
cat >"$ratios" <<'EOF'
SQLite	save_today	save_bare	≤ 2 (save / bare inserts)
SQLite	movement_all_pdf	movement_all_pdf_bare	≤ 1.5 (report / bare SQL + file)
SQLite	movement_all_xlsx	movement_all_xlsx_bare	≤ 1.5 (report / bare SQL + file)
SQLite	reader_query	reader_engine	(exec / engine)
SQLite	reader_same	reader_engine	≤ 2 (program / engine)
SQLite	ledger_program	ledger_engine	(exec / engine)
SQLite	ledger_stream	ledger_engine	≤ 2 (program / engine)
SQLite	stock_sql	stock_sql_engine	≤ 2 (program / engine)
SQLite	summary_sql	summary_sql_engine	≤ 2 (program / engine)
SQLite	movement_all_same	movement_all_sql_engine	≤ 2 (program / engine)
PostgreSQL	stock_current	stock_current	≤ 1.5 (server / SQLite)
PostgreSQL	stock_summary	stock_summary	≤ 1.5 (server / SQLite)
PostgreSQL	stock_physical	stock_physical	≤ 1.5 (server / SQLite)
PostgreSQL	movement_month	movement_month	≤ 1.5 (server / SQLite)
PostgreSQL	product_month	product_month	≤ 1.5 (server / SQLite)
PostgreSQL	movement_all_sql	movement_all_sql	≤ 1.5 (server / SQLite)
PostgreSQL	reprocess	reprocess	≤ 1.5 (server / SQLite)
PostgreSQL	concurrency	concurrency	≤ 1 (server / SQLite)
PostgreSQL	generate	generate	a few minutes
PostgreSQL	reader	reader	(server / SQLite)
EOF

table=$work/table.md
awk -F'\t' -v lines="$lines" '
    FILENAME == ARGV[1] { goalOf[$1 "|" $2] = $4; over[$1 "|" $2] = $3; next }
    { ++n; key = $1 "|" $2; engine[n] = $1; name[n] = $2; title[n] = $3; ms[key] = $4; mb[n] = $5; order[n] = key }
    END {
        printf "Ledger of %d lines; times are real time (median where repeated), memory is the peak of the process.\n\n", lines
        print "| engine | benchmark | time (ms) | peak memory (MB) | ratio | goal |"
        print "|---|---|---:|---:|---:|---|"
        for (i = 1; i <= n; ++i) {
            key = order[i]; ratio = ""; goal = ""
            if (key in over) {
                ref = over[key]
                refkey = (ref == name[i] ? "SQLite" : engine[i]) "|" ref
                if (ms[key] != "-" && ms[refkey] != "-" && ms[refkey] > 0)
                    ratio = sprintf("%.2f", ms[key] / ms[refkey])
                goal = goalOf[key]
            }
            printf "| %s | %s | %s | %s | %s | %s |\n", engine[i], title[i], ms[key], mb[i], ratio, goal
        }
    }' "$ratios" "$results" >"$table"
cat "$table"
[ -n "${BENCH_OUT:-}" ] && cp "$table" "$BENCH_OUT"
exit 0
