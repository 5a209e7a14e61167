#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer builds and runs every test: the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded code again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# The test binaries of threaded code (web transfer thread, log queue, game-server client, packet
# connection, the mixing thread, the local HTTP server's event loops) carry the label "threads"; the
# target threads_tests builds them all.
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target threads_tests
ctest --preset tsan -j "$jobs"
