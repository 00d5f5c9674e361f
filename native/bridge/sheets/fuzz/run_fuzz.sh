#!/usr/bin/env bash
# Builds the spreadsheet reader fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each.
#   native/bridge/sheets/fuzz/run_fuzz.sh [seconds-per-target] [targets...]   (default 180, all)
# The corpora in corpus_<kind>/ seed the runs; new inputs and findings land in out/.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../../.." && pwd)
out="$here/out"
seconds=${1:-180}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(xlsx xlsb ods xls)
mkdir -p "$out"
srcs=("$root"/native/bridge/sheets/sheets_*.cpp "$root"/native/bridge/sheets/workbook_read_*.cpp
    "$root"/native/bridge/sheets/workbook_reader.cpp "$root"/native/base/error.cpp
    "$root"/native/base/json_writer.cpp)
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -DBOOST_JSON_NO_LIB -DBOOST_CONTAINER_NO_LIB -I"$root/native" -include "$root/cmake/pch/velto_native_pch.h")
for kind in "${targets[@]}"; do
    clang++ "${flags[@]}" "$here/fuzz_read_$kind.cpp" "${srcs[@]}" \
        -lzip -lexpat -lfreexl -lboost_json -o "$out/fuzz_read_$kind"
done
for kind in "${targets[@]}"; do
    mkdir -p "$out/corpus_$kind"
    echo "== $kind"
    (cd "$out" && ./"fuzz_read_$kind" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "corpus_$kind" "$here/corpus_$kind" 2>&1 | tail -12)
done
