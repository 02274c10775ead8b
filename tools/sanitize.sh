#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer build of the core and platform tests, with leak checking;
# then the fuzz targets (clang's libFuzzer, also under both sanitizers) replay their seed corpus once.
# "sanitize.sh fuzz" runs the fuzz part only.
set -euo pipefail
part=${1:-all}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${WT_JOBS:-6}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

if [ "$part" = all ]; then
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWT_SANITIZE=ON \
    -DWT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$root/build-asan" -j "$jobs" --target core_tests platform_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen WORKOUT_TRAINER_BUNDLE=$root/build-asan/bundle
for t in core/core_tests platform/platform_tests; do
    "$root/build-asan/tests/$t" --gtest_brief=1
done
echo "Core and platform tests under the sanitizers: all clean"
fi

export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DWT_SANITIZE=ON -DWT_FUZZ=ON -DWT_WERROR=OFF -DBUILD_TESTING=OFF -DWT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" --target fuzz_targets
for name in PropertyList SettingsFile Format MusicCache; do
    "$root/build-fuzz/fuzz/${name}Fuzz" -runs=0 "$root/fuzz/corpus/$name"
done
echo "Sanitizer and fuzz replay: all clean"
