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
# connection, the local HTTP server's event loops) carry the label "threads".
cmake --preset tsan
cmake --build --preset tsan -j "$jobs" --target vanto_web_tests zelua_log_tests zelua_gameserver_tests \
  zelua_serve_tests zelua-serve
ctest --preset tsan -j "$jobs"
