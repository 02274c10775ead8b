#!/usr/bin/env bash
# Checks the formatting, builds everything and runs every test: first every test program and the fuzz
# targets' corpus replay under AddressSanitizer and UndefinedBehaviorSanitizer (tools/sanitize.sh), then
# the whole suite; the output ends with CTest's summary. The sanitized build of every screen folder about
# doubles the time of a run, which is worth it: screen code is where a use after free hid.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/setup.sh"
# The compiler cache, shared by clones in other folders (CI's fresh clone among them).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# An unformatted change fails here, before the build.
bash "$root/tools/check_format.sh"
bash "$root/tools/build.sh"
# As many jobs as the build above; run by hand, sanitize.sh keeps to a few.
WT_JOBS=${WT_JOBS:-$(nproc)} bash "$root/tools/sanitize.sh"
cd "$root/build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
