#!/usr/bin/env bash
# The stored-bundle check at start-up for 300 and 3,000 stored bundles against the launch of the same
# install to its first Lua line, paced at 60 fps and with frames back to back; prints the ratios.
#   bench/stored/run.sh [BUILD_DIR]   (a build configured with -DZELUA_BUILD_BENCH=ON)
set -euo pipefail
BUILD=${1:-build/release}
"$BUILD/bin/zelua_stored_bench" --benchmark_repetitions=3
