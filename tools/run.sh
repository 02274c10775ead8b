#!/usr/bin/env bash
# Builds the trainer and starts it; arguments go to the trainer (e.g. --idiom phone).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/build.sh"
exec "$root/build/src/app/workout-trainer" "$@"
