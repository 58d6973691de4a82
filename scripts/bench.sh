#!/usr/bin/env bash
# Runs the scale benchmarks on SQLite and on a throw-away PostgreSQL server and prints a Markdown
# table: engine, benchmark, time, peak memory, ratio, goal. Each measured piece runs in a process of
# its own, so its peak memory (/usr/bin/time's maximum resident set) is its own; ratios compare
# pieces of the same run. The ledger (ARMAVELO_BENCH_LINES lines, 1,000,000 by default) is generated
# once per engine and shared by the reports and the reprocessing.
#   ARMAVELO_BENCH_LINES=200000 bash scripts/bench.sh      # a smaller, quicker run
#   BENCH_OUT=table.md                                     # also write the table there
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
lines=${ARMAVELO_BENCH_LINES:-1000000}
export ARMAVELO_BENCH_LINES=$lines

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -j2 --target bench_ledger bench_reprocess bench_stock_reports bench_movement_reports \
    bench_concurrency armavelo-cli >/dev/null

work=$(mktemp -d)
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

# measure ENGINE KEY TITLE PROGRAM FILTER [ARGS...]: one benchmark in a process of its own; its real
# time (the median where it repeats) in ms and the process's peak memory in MB go to the results.
measure() {
    local engine=$1 key=$2 title=$3 program=$4 filter=$5
    shift 5
    local where=(--dados "$work/dados")
    [ "$engine" = PostgreSQL ] && where=(--servidor "$server")
    # These two make their own databases.
    case $program in bench_ledger | bench_concurrency) where=() ;; esac
    local csv=$work/out.csv log=$work/$key.$engine.log memory=-
    rm -f "$csv" "$work/rss"
    local timer=()
    [ -x /usr/bin/time ] && timer=(/usr/bin/time -f %M -o "$work/rss")
    if ! "${timer[@]}" "$(binary "$program")" "${where[@]}" --benchmark_filter="$filter" \
        --benchmark_out="$csv" --benchmark_out_format=csv "$@" >"$log" 2>&1; then
        echo "failed: $program $filter ($engine), see below" >&2
        tail -n 20 "$log" >&2
    fi
    [ -s "$work/rss" ] && memory=$(awk 'END { printf "%.0f", $1 / 1024 }' "$work/rss")
    # The CSV's rows after its header: name,iterations,real_time,cpu_time,time_unit,...; the median
    # row when the benchmark repeats.
    local ms
    ms=$(awk -F, '
        /^name,/ { body = 1; next }
        body && $1 !~ /_(mean|stddev|cv)"?$/ && NF > 4 {
            t = $3; u = $5; gsub(/"/, "", u)
            t = u == "s" ? t * 1000 : u == "us" ? t / 1000 : u == "ns" ? t / 1e6 : t
            if ($1 ~ /_median"?$/) median = t; else if (first == "") first = t
            if ($9 == "true") failed = 1
        }
        END { if (failed) print "-"; else if (median != "") printf "%.1f", median; else if (first != "") printf "%.1f", first; else print "-" }
    ' "$csv" 2>/dev/null || echo -)
    printf '%s\t%s\t%s\t%s\t%s\n' "$engine" "$key" "$title" "$ms" "$memory" >>"$results"
    echo "$engine: $title: $ms ms, $memory MB" >&2
}

for engine in SQLite PostgreSQL; do
    # The shared ledger first: its generation measured like the rest.
    measure $engine generate "generate the ledger ($lines lines)" bench_stock_reports '^$'
    measure $engine stock_current "report: current stock" bench_stock_reports '^BM_Report/estoque_atual$'
    measure $engine stock_summary "report: stock summary of a year" bench_stock_reports '^BM_Report/resumo$'
    measure $engine stock_physical "report: physical-financial of a year" bench_stock_reports \
        '^BM_Report/fisico_financeiro$'
    measure $engine movement_month "report: movements of a month" bench_movement_reports '^BM_Report/0/0$'
    measure $engine product_month "report: movements by product, a month" bench_movement_reports '^BM_Report/1/0$'
    measure $engine movement_all_sql "statement: movements, whole period (program read)" bench_movement_reports \
        '^BM_BareSql/0/1/iterations:1$'
    measure $engine reprocess "reprocessing every product" bench_reprocess '^BM_Reprocess'
    measure $engine reader "ledger read: every product's history (program read)" bench_reprocess '^BM_ReaderRead'
    measure $engine concurrency "eight writers, 200 saves each" bench_concurrency \
        "^eightWorkstations/$([ $engine = SQLite ] && echo arquivo_sqlite || echo servidor_postgresql)"
done
# The engine's own reads (SQLite's C API on the same connection), beside the program's.
measure SQLite reader_engine "ledger read: every product's history (engine)" bench_reprocess '^BM_EngineRead'
measure SQLite ledger_program "ledger read: one product, 100,000 lines (QSqlQuery values, exec)" bench_ledger \
    '^BM_LedgerQuery/lines:100000'
measure SQLite ledger_stream "ledger read: one product, 100,000 lines (Database::stream)" bench_ledger \
    '^BM_LedgerStream/lines:100000'
measure SQLite ledger_engine "ledger read: one product, 100,000 lines (engine)" bench_ledger \
    '^BM_EngineQuery/lines:100000'
measure SQLite reader_query "ledger read: every product, QSqlQuery values (exec)" bench_reprocess '^BM_OrderedRead'
measure SQLite stock_sql "statement: current stock (program read)" bench_stock_reports '^BM_OurSql/estoque_atual$'
measure SQLite stock_sql_engine "statement: current stock (engine)" bench_stock_reports '^BM_EngineSql/estoque_atual$'
measure SQLite summary_sql "statement: stock summary (program read)" bench_stock_reports '^BM_OurSql/resumo$'
measure SQLite summary_sql_engine "statement: stock summary (engine)" bench_stock_reports '^BM_EngineSql/resumo$'
measure SQLite movement_all_sql_engine "statement: movements, whole period (engine)" bench_movement_reports \
    '^BM_EngineSql/0/1/iterations:1$'
# A report written to a file, in a process of its own: its peak memory is the file's.
measure SQLite movement_year_pdf "report to PDF: movements of a year" bench_movement_reports \
    '^BM_ReportFile/0/2/0/iterations:1$'
measure SQLite movement_year_xlsx "report to XLSX: movements of a year" bench_movement_reports \
    '^BM_ReportFile/0/2/1/iterations:1$'

# The ratios: KEY of the row over KEY of its reference, on the engines named; the goal it answers.
ratios=$work/ratios.tsv
cat >"$ratios" <<'EOF'
SQLite	reader	reader_engine	≤ 2 (program read / engine)
SQLite	ledger_program	ledger_engine	(before: exec / engine)
SQLite	ledger_stream	ledger_engine	≤ 2 (program read / engine)
SQLite	reader_query	reader_engine	(before: exec / engine)
SQLite	stock_sql	stock_sql_engine	≤ 2 (program read / engine)
SQLite	summary_sql	summary_sql_engine	≤ 2 (program read / engine)
SQLite	movement_all_sql	movement_all_sql_engine	≤ 2 (program read / engine)
PostgreSQL	stock_current	stock_current	≤ 1.5 (server / SQLite)
PostgreSQL	stock_summary	stock_summary	≤ 1.5 (server / SQLite)
PostgreSQL	stock_physical	stock_physical	≤ 1.5 (server / SQLite)
PostgreSQL	movement_month	movement_month	≤ 1.5 (server / SQLite)
PostgreSQL	product_month	product_month	≤ 1.5 (server / SQLite)
PostgreSQL	movement_all_sql	movement_all_sql	≤ 1.5 (server / SQLite)
PostgreSQL	reprocess	reprocess	≤ 1.5 (server / SQLite)
PostgreSQL	concurrency	concurrency	≤ 1 (server / SQLite)
PostgreSQL	generate	generate	a few minutes
EOF

table=$work/table.md
awk -F'\t' -v lines="$lines" '
    FILENAME == ARGV[1] { goalOf[$1 "|" $2] = $4; over[$1 "|" $2] = $3; next }
    { key = $1 "|" $2; engine[NR] = $1; name[NR] = $2; title[NR] = $3; ms[key] = $4; mb[NR] = $5; order[NR] = key; n = NR }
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
