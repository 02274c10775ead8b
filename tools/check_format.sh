#!/usr/bin/env bash
# Fails when a C++ source under src/, tests/, bench/ or tools/ differs from the project's .clang-format.
# Fix with `cmake --build build --target format` (or clang-format -i on the files named).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${files[@]}"
echo "format check: ${#files[@]} files formatted"
