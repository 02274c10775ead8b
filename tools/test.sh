#!/usr/bin/env bash
# Checks the formatting, builds everything and runs every test: first the fuzz targets' corpus replay under
# AddressSanitizer and UndefinedBehaviorSanitizer (tools/sanitize.sh fuzz), then the whole suite; the output
# ends with CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
# An unformatted change fails here, before the build.
bash "$root/tools/check_format.sh"
bash "$root/tools/build.sh"
bash "$root/tools/sanitize.sh" fuzz
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
