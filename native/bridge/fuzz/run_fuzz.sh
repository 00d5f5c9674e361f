#!/usr/bin/env bash
# Builds the bridge decoder fuzz target with clang (libFuzzer, ASan, UBSan) and runs it.
#   native/bridge/fuzz/run_fuzz.sh [seconds]   (default 180)
# Not part of the default build. Findings land in native/bridge/fuzz/out/.
# VELTO_FUZZ_SKIP_RUN="54" decodes but does not run the listed ids (for reported findings).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
out="$here/out"
seconds=${1:-180}
mkdir -p "$out/corpus"
srcs=$(ls "$root"/native/bridge/wire/*.cpp \
          "$root"/native/velto-core/*.cpp "$root"/native/velto-core/{store,net,session,cache}/*.cpp \
          "$root"/native/velto-core/i18n/*.cpp "$root"/native/velto-time/*.cpp "$root"/native/velto-till/*.cpp "$root"/native/velto-catalog/*.cpp "$root"/native/velto-authz/*.cpp "$root"/native/velto-sulvane/*.cpp \
          $(ls "$root"/native/base/*.cpp | grep -v -e http_client -e async_runtime -e async_sync))
clang++ -std=c++20 -O1 -gline-tables-only -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DUSE_OS_TZDB=1 -DHAS_STRING_VIEW=1 -I"$root/native" -include "$root/cmake/pch/velto_native_pch.h" \
    "$here/fuzz_decoder.cpp" $srcs \
    -lSQLiteCpp -lsqlite3 -lcurl -ldate-tz -lboost_json -lcrypto -licuuc -lpthread \
    -o "$out/fuzz_decoder"
# Seeds: a few well-formed requests.
printf '\x4c\x0a\x00\x00\x002025-01-17' > "$out/corpus/week_start"     # id 77 at index 75
printf '\x1c\x1a\x00\x00\x00/reports/branches/b1/tills' > "$out/corpus/zone_of"
cd "$out"
./fuzz_decoder -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 corpus 2>&1 | tail -25
