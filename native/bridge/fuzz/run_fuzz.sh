#!/usr/bin/env bash
# Builds the bridge decoder fuzz target with clang (libFuzzer, ASan, UBSan) through the tree's
# own CMake build, in a build folder of its own, and runs it. The normal build compiles the same
# target without libFuzzer, so it cannot fall behind the sources.
#   native/bridge/fuzz/run_fuzz.sh [seconds]   (default 180)
# Findings land in native/bridge/fuzz/out/.
# VELTO_FUZZ_SKIP_RUN="54" decodes but does not run the listed ids (for reported findings).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../../.." && pwd)
out="$here/out"
build="$out/build"
seconds=${1:-180}
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined"
mkdir -p "$out/corpus"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DVELTO_FUZZ=ON -DVELTO_UNITY=OFF -DBUILD_TESTING=OFF \
        -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link $sanitizers" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
fi
cmake --build "$build" --target velto_fuzz_bridge_decoder
# Seeds: a few well-formed requests (first byte: the function's index in the table).
printf '\x4c\x0a\x00\x00\x002025-01-17' > "$out/corpus/week_start"     # id 77 at index 75
printf '\x1c\x1a\x00\x00\x00/reports/branches/b1/tills' > "$out/corpus/zone_of"
cd "$out"
"$build/bin/velto_fuzz_bridge_decoder" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -rss_limit_mb=2048 corpus 2>&1 | tail -25
