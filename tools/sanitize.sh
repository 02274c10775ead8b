#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviorSanitizer build of every test program and the trainer, with leak
# checking; then the fuzz targets (clang's libFuzzer, also under both sanitizers) replay their seed corpus
# once. "sanitize.sh fuzz" runs the fuzz part only, "sanitize.sh tests" the test programs only.
# Each test program runs split into shards (gtest's own sharding), as many at once as there are jobs, so
# the slow screen programs do not run one test after another.
set -euo pipefail
part=${1:-all}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${WT_JOBS:-6}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
programs=(platform/platform_tests platform/platform_bus_tests platform/platform_trainer_tests
    core/core_tests content/content_tests workout/workout_tests catalogue/catalogue_tests
    information/information_tests settings/settings_tests)

if [ "$part" = all ] || [ "$part" = tests ]; then
    started=$SECONDS
    cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWT_SANITIZE=ON \
        -DWT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
    targets=(workout-trainer)
    for program in "${programs[@]}"; do
        targets+=("$(basename "$program")")
    done
    # Test discovery lists each program's tests at build time; the leak check has no place there.
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$root/build-asan" -j "$jobs" --target "${targets[@]}"
    built=$SECONDS
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
    export QT_QPA_PLATFORM=offscreen WORKOUT_TRAINER_BUNDLE=$root/build-asan/bundle
    logs=$(mktemp -d)
    trap 'rm -rf "$logs"' EXIT
    shards=$jobs
    status=0
    # The launch test starts the sanitized trainer itself, beside the shards.
    {
        echo "e2e 0"
        for program in "${programs[@]}"; do
            for ((shard = 0; shard < shards; ++shard)); do
                echo "$program $shard"
            done
        done
    } | xargs -P "$jobs" -L 1 bash -c '
        log="$0/$(basename "$3")-$4.log"
        if [ "$3" = e2e ]; then
            run=(python3 "$2/../../tests/e2e/launch_test.py" "$2/../src/app/workout-trainer")
        else
            run=(env GTEST_TOTAL_SHARDS=$1 GTEST_SHARD_INDEX=$4 "$2/$3" --gtest_brief=1)
        fi
        if ! "${run[@]}" >"$log" 2>&1; then
            cat "$log"
            echo "FAILED under the sanitizers: $3, shard $4 of $1"
            exit 1
        fi' "$logs" "$shards" "$root/build-asan/tests" || status=$?
    echo "Test programs under the sanitizers: built in $((built - started)) s, ran in $((SECONDS - built)) s"
    if [ "$status" -ne 0 ]; then
        exit 1
    fi
    echo "Every test program under the sanitizers: all clean"
fi

if [ "$part" = all ] || [ "$part" = fuzz ]; then
    export LSAN_OPTIONS=suppressions=$root/tools/lsan.supp:print_suppressions=0
    cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DWT_SANITIZE=ON -DWT_FUZZ=ON -DWT_WERROR=OFF -DBUILD_TESTING=OFF \
        -DWT_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
    cmake --build "$root/build-fuzz" -j "$jobs" --target fuzz_targets
    for name in PropertyList SettingsFile Format PendingNotificationStore MusicCache; do
        "$root/build-fuzz/fuzz/${name}Fuzz" -runs=0 "$root/fuzz/corpus/$name"
    done
    echo "Sanitizer and fuzz replay: all clean"
fi
