#!/usr/bin/env bash
# What an update sends. Pack: bytes and build time of the sample game and of the test game (20 text-like
# 1 MB files and 10 random 512 KB ones, one bundle each) with and without compression, and the load time
# of a bundle as an update stores it against one built uncompressed. Update: the test game's 1.0.0 ->
# 1.0.1 (10 text files with ~1% of their lines edited, a 4 KB block in 5 random ones) through
# zelua-pack, zelua-serve and zelua-player, counting every byte served, from a root holding 1.0.0
# (patches) and from one without history; against `zstd -19 --long --patch-from` and `zstd -19` on the
# same files. Frames: the player's frame work times while it runs the update, with patches against whole
# downloads, from its frame profile, 15 runs each way in turns. Every figure and ratio printed is
# measured in this one run.
#   bench/travel/run.sh [BUILD_DIR]
set -euo pipefail
BUILD=${1:-build/release}
SRC=$(cd "$(dirname "$0")/../.." && pwd)
SETTINGS=$SRC/samples/settings/zelua_settings.json
RULES=$SRC/samples/game/rules.json
CH=OnlineVomu
WORK=$(mktemp -d /tmp/zelua-travel-bench.XXXXXX)
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$WORK"' EXIT
PACK=$BUILD/bin/zelua-pack

ratio() { echo "$1 / $2" | bc -l; }
# Bytes of what the build in $1 sends: the compressed form of a bundle where it has one.
travel_bytes() {
  local total=0 name f
  while IFS=, read -r name _; do
    f=$1/$name
    [ -f "$1/Compressed/$name" ] && f=$1/Compressed/$name
    total=$((total + $(stat -c %s "$f")))
  done < "$1/assetbundls_size.bytes"
  echo "$total"
}
build_time() {  # PACKAGE OUT COMPRESSION
  local start
  start=$(date +%s.%N)
  "$PACK" build "$1" "$2" --channel $CH --rules "$RULES" --settings "$SETTINGS" --no-check --compression "$3" > /dev/null
  echo "$(date +%s.%N) - $start" | bc -l
}

"$BUILD/bin/zelua_travel_bench" game "$WORK/game" "$SRC/samples/game/AssetsPackage"

echo "== pack"
for game in sample test; do
  pkg=$SRC/samples/game/AssetsPackage
  [ $game = test ] && pkg=$WORK/game/1.0.0
  tz=$(build_time "$pkg" "$WORK/out-$game-zstd" zstd)
  tn=$(build_time "$pkg" "$WORK/out-$game-none" none)
  bz=$(travel_bytes "$WORK/out-$game-zstd")
  bn=$(travel_bytes "$WORK/out-$game-none")
  printf '%s game: %d bytes compressed, %d uncompressed (ratio %.3f); build %.2f s compressed, %.2f s uncompressed (ratio %.2f)\n' \
    $game "$bz" "$bn" "$(ratio "$bz" "$bn")" "$tz" "$tn" "$(ratio "$tz" "$tn")"
done

echo "== update"
serve() {  # ROOT LOG; sets PORT
  mkdir -p "$1"
  "$BUILD/bin/zelua-serve" "$1" > "$2" &
  PIDS+=($!)
  for _ in $(seq 100); do grep -q "serving" "$2" 2>/dev/null && break; sleep 0.05; done
  PORT=$(sed -n 's/.*127\.0\.0\.1:\([0-9]*\)\/.*/\1/p' "$2" | head -1)
}
served() { awk '$1 == "GET" { s += $NF } END { print s + 0 }' "$1"; }
served_like() { awk -v p="$2" '$1 == "GET" && $2 ~ p { s += $NF } END { print s + 0 }' "$1"; }
for v in 1.0.0 1.0.1; do
  "$PACK" build "$WORK/game/$v" "$WORK/b-$v" --channel $CH --rules "$RULES" --settings "$SETTINGS" --no-check > /dev/null
done
serve "$WORK/root-p" "$WORK/serve-p.log"; PORT_P=$PORT
serve "$WORK/root-n" "$WORK/serve-n.log"; PORT_N=$PORT
publish() { "$PACK" publish "$WORK/b-$1" "$2" --channel $CH --app-version 1.0.0 --res-version "$1" \
  --base-url "http://127.0.0.1:$3/" --settings "$SETTINGS" > /dev/null 2>&1; }
publish 1.0.0 "$WORK/root-p" $PORT_P
publish 1.0.1 "$WORK/root-p" $PORT_P
publish 1.0.1 "$WORK/root-n" $PORT_N
for s in p n; do
  port=$PORT_P; [ $s = n ] && port=$PORT_N
  "$PACK" stage "$WORK/b-1.0.0" "$WORK/st-$s" --channel $CH --app-version 1.0.0 --res-version 1.0.0 \
    --settings "$SETTINGS" --update-host "127.0.0.1:$port" > /dev/null
  : > "$WORK/serve-$s.log"
  "$BUILD/bin/zelua-player" --streaming-assets "$WORK/st-$s" --persistent-data "$WORK/pd-$s" --auto-click 0 \
    --timeout 60 > "$WORK/play-$s.log" 2>&1
  grep -q "GameMain.Start: resources 1.0.1" "$WORK/play-$s.log" || { echo "the update from root-$s did not end"; exit 1; }
done
for f in $(find "$WORK/pd-p/AssetBundles" -name '*.assetbundle'); do
  cmp -s "$f" "$WORK/pd-n/AssetBundles/${f#"$WORK/pd-p/AssetBundles/"}" || { echo "stored $f differs"; exit 1; }
done
wire_p=$(served "$WORK/serve-p.log")
wire_n=$(served "$WORK/serve-n.log")
patch_p=$(served_like "$WORK/serve-p.log" '\\.patch')
whole_n=$(served_like "$WORK/serve-n.log" '\\.assetbundle')
zstd_patch=0; zstd_whole=0
while read -r old new; do
  zstd_patch=$((zstd_patch + $(zstd -q -19 --long=27 --patch-from="$old" -c "$new" 2> /dev/null | wc -c)))
  zstd_whole=$((zstd_whole + $(zstd -q -19 -c "$new" | wc -c)))
done < "$WORK/game/changed.txt"
both=$((wire_p - patch_p))  # what the patched update fetched besides its patches (manifest, lists, whole bundles)
printf 'bytes on the wire: %d with patches, %d from a root without history: ratio %.4f (target <= 0.10)\n' \
  "$wire_p" "$wire_n" "$(ratio "$wire_p" "$wire_n")"
printf 'against zstd -19 --long --patch-from on the changed files (%d) plus what both fetch whole (%d): ratio %.3f (target <= 1.5)\n' \
  "$zstd_patch" "$both" "$(ratio "$wire_p" $((zstd_patch + both)))"
printf 'whole compressed bundles %d against the changed files by zstd -19 %d: ratio %.3f (target <= 1.15)\n' \
  "$whole_n" "$zstd_whole" "$(ratio "$whole_n" "$zstd_whole")"
read -r n pbytes apply_s < <("$BUILD/bin/zelua_travel_bench" apply "$WORK/root-p" "$SETTINGS")
saved=$((whole_n - pbytes))
dl_s=$(echo "$saved / 10000000" | bc -l)
printf 'applying %d patches: %.3f s; downloading the %d bytes they save at 10 MB/s: %.3f s; ratio %.3f\n' \
  "$n" "$apply_s" "$saved" "$dl_s" "$(ratio "$apply_s" "$dl_s")"
name=$(cd "$WORK/pd-p/AssetBundles" && ls | grep -i 'text0' | head -1)
read -r ta tb < <("$BUILD/bin/zelua_travel_bench" load "$WORK/pd-p/AssetBundles/$name" "$WORK/out-test-none/$name" "$SETTINGS")
printf 'load of %s as stored by the update %.2f ms, built uncompressed %.2f ms: ratio %.3f\n' \
  "$name" "$(echo "$ta * 1000" | bc -l)" "$(echo "$tb * 1000" | bc -l)" "$(ratio "$ta" "$tb")"

echo "== frames during the update"
# The same update from each root, several times each, in turns; the player's frames that ran the
# update are compared (their work time, from its frame profile).
for r in $(seq 15); do
  for s in p n; do
    rm -rf "$WORK/fr-pd-$s"
    "$BUILD/bin/zelua-player" --streaming-assets "$WORK/st-$s" --persistent-data "$WORK/fr-pd-$s" --auto-click 0 \
      --fps 60 --timeout 60 --profile "$WORK/profile-$s-$r.json" > "$WORK/fr-play-$s.log" 2>&1
    grep -q "GameMain.Start: resources 1.0.1" "$WORK/fr-play-$s.log" || { echo "the update from root-$s did not end"; exit 1; }
  done
done
read -r fp medp p99p maxp < <("$BUILD/bin/zelua_travel_bench" frames "$WORK"/profile-p-*.json)
read -r fn medn p99n maxn < <("$BUILD/bin/zelua_travel_bench" frames "$WORK"/profile-n-*.json)
ms() { echo "$1 * 1000" | bc -l; }
printf 'update frames with patches (%d frames): median %.2f ms, p99 %.2f ms, longest %.2f ms\n' \
  "$fp" "$(ms "$medp")" "$(ms "$p99p")" "$(ms "$maxp")"
printf 'update frames with whole downloads (%d frames): median %.2f ms, p99 %.2f ms, longest %.2f ms\n' \
  "$fn" "$(ms "$medn")" "$(ms "$p99n")" "$(ms "$maxn")"
printf 'patches against downloads: median ratio %.3f, p99 ratio %.3f, longest frame ratio %.3f\n' \
  "$(ratio "$medp" "$medn")" "$(ratio "$p99p" "$p99n")" "$(ratio "$maxp" "$maxn")"
