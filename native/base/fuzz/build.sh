#!/usr/bin/env bash
# Builds the libFuzzer targets of the platform layer with clang (not part of the CMake build).
#   native/base/fuzz/build.sh [out-dir]      then   out-dir/fuzz_json_reader -max_total_time=300
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$here/../../../build-fuzz}
mkdir -p "$out"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
    -I"$root" -DBOOST_JSON_NO_LIB -DBOOST_CONTAINER_NO_LIB)
common=("$root/base/base_error.cpp")
clang++ "${flags[@]}" "$here/fuzz_json_reader.cpp" "$root/base/json_reader.cpp" "$root/base/json_writer.cpp" \
    "${common[@]}" -lboost_json -o "$out/fuzz_json_reader"
clang++ "${flags[@]}" "$here/fuzz_decimal_text.cpp" "$root/base/base_decimal.cpp" "${common[@]}" \
    -o "$out/fuzz_decimal_text"
echo "built $out/fuzz_json_reader $out/fuzz_decimal_text"
