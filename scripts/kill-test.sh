#!/usr/bin/env bash
# Kills the player at random points of a hot update and checks what each kill leaves behind.
#
#   bash scripts/kill-test.sh N
#
# Packs a game of 150 bundles (the sample game, whose main script here quits at once, and 145 data
# bundles) as the packaged 1.0.0, publishes it and then a 1.0.1 that changes two thirds of them (half of
# those edited in place, so that they travel as patches), serves it with
# zelua-serve on loopback and runs zelua-player against it. Each run is killed (SIGKILL) after a random delay drawn from the length of a whole update,
# so the kills fall on every phase: launch, versions, comparison, downloads, commit, Lua restart. A run
# that ends before its kill closes a cycle; the next cycle starts from a fresh install. After every kill:
#   - every stored file is absent or byte-identical to its published content (temporary files of the
#     interrupted write excepted);
#   - the stored resource version never runs ahead of its files: 1.0.1 only with the new manifest and
#     every changed bundle stored, unless a rollback is under way (the next start finishes it);
#   - what the framework keeps of the release 1.0.1 replaced (the packaged 1.0.0 here) is 1.0.0's content.
# The game never confirms 1.0.1 (it quits at once), so kills after the commit count as failed launches
# on trial, and a cycle with two of them rolls back to the packaged 1.0.0 and refuses 1.0.1.
# After every finished run: no temporary file is left, the update has converged (1.0.1, the game ran on
# it, or, after a rollback, 1.0.0 with nothing stored), and a further run downloads nothing.
# Then a rollback under kills: 1.0.1 installed, two launches killed on trial, and the launch that rolls
# back killed at random points ten times; after each, the next run must finish the rollback (1.0.0,
# nothing of 1.0.1 stored, 1.0.1 not fetched again).
# Prints "N kills, M violations"; exits 1 when M > 0.
#
# The programs come from $ZELUA_BIN (default build/release/bin, built when missing). KEEP=1 keeps the
# work folder; SEED fixes the random delays.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

kills_wanted=${1:-}
if ! [[ "$kills_wanted" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: bash scripts/kill-test.sh N   (N > 0 kills)" >&2
  exit 2
fi

bin=${ZELUA_BIN:-$root/build/release/bin}
if [ ! -x "$bin/zelua-player" ] || [ ! -x "$bin/zelua-pack" ] || [ ! -x "$bin/zelua-serve" ]; then
  if [ -n "${ZELUA_BIN:-}" ]; then
    echo "kill-test: no zelua-player, zelua-pack and zelua-serve in $bin" >&2
    exit 2
  fi
  cmake --preset release > /dev/null
  cmake --build --preset release -j "$(nproc)" --target zelua-player zelua-pack zelua-serve > /dev/null
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zelua-kill-test.XXXXXX")
server_pid=""
player_pid=""
cleanup() {
  [ -n "$player_pid" ] && kill -KILL "$player_pid" 2> /dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2> /dev/null || true
  if [ "${KEEP:-0}" = 1 ]; then echo "kill-test: work folder kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT
RANDOM=${SEED:-$$}

settings=$root/samples/settings/zelua_settings.json
channel=OnlineVomu
key_byte=$(sed -n 's/.*"keyByte": *\([0-9]*\).*/\1/p' "$settings")
persistent=$work/persistent
stored=$persistent/AssetBundles
records=$persistent/ReleaseTrial  # the trial's state and the release kept for a rollback

# ---- the game: 1.0.0 packaged, 1.0.1 published ----
random_file() {  # PATH: 1 to 24 KB of random bytes
  head -c $(((RANDOM % 24 + 1) * 1024)) /dev/urandom > "$1"
}
cp -r samples/game/AssetsPackage "$work/package1"
# The game says which resources it runs on and quits at once: the kills are to fall on the update.
cat > "$work/package1/Lua/App/GameMain.lua" << 'LUA'
GameMain = GameMain or {}
function GameMain.Start()
    local channel = GameChannel.ChannelManager.instance
    Game.Log("GameMain.Start: app " .. channel.appVersion .. ", resources " .. channel.resVersion)
    Game.quitAtFrame = VantoEngine.Time.frameCount + 2
end
LUA
mkdir -p "$work/package1/Data"
for i in $(seq -w 0 139); do random_file "$work/package1/Data/d$i.bin"; done
cp -r "$work/package1" "$work/package2"
for i in $(seq -w 0 144); do
  if [ "$i" -lt 140 ] && [ $((10#$i % 3)) -eq 1 ]; then
    # Edited in place: these travel as patches against the packaged 1.0.0.
    dd if=/dev/urandom of="$work/package2/Data/d$i.bin" bs=512 count=1 conv=notrunc status=none
  elif [ $((10#$i % 3)) -ne 0 ] || [ "$i" -ge 140 ]; then
    random_file "$work/package2/Data/d$i.bin"
  fi
done
sed -i 's/"build": "1.0.0"/"build": "1.0.1"/' "$work/package2/Config/Game.json"
cat > "$work/rules.json" << 'JSON'
{"bundles": [
  {"path": "Lua", "pack": "subtree"},
  {"path": "Config", "pack": "subtree"},
  {"path": "Prefabs", "pack": "children"},
  {"path": "Data", "pack": "children"}
]}
JSON

mkdir -p "$work/server"
"$bin/zelua-serve" "$work/server" > "$work/serve.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port=$(grep -oE '127\.0\.0\.1:[0-9]+' "$work/serve.log" 2> /dev/null | head -n 1 | sed 's/.*://' || true)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "kill-test: zelua-serve did not start"; cat "$work/serve.log"; exit 1; }

pack() { "$bin/zelua-pack" "$@" > /dev/null; }
pack build "$work/package1" "$work/build1" --channel "$channel" --rules "$work/rules.json" --settings "$settings"
pack stage "$work/build1" "$work/streaming" --channel "$channel" --app-version 1.0.0 --res-version 1.0.0 \
  --settings "$settings" --update-host "127.0.0.1:$port"
pack build "$work/package2" "$work/build2" --channel "$channel" --rules "$work/rules.json" --settings "$settings"
# 1.0.0 first, so that 1.0.1 is published with patches from it.
pack publish "$work/build1" "$work/server" --channel "$channel" --app-version 1.0.0 --res-version 1.0.0 \
  --base-url "http://127.0.0.1:$port/" --settings "$settings"
pack publish "$work/build2" "$work/server" --channel "$channel" --app-version 1.0.0 --res-version 1.0.1 \
  --base-url "http://127.0.0.1:$port/" --settings "$settings"
grep -q '"from"' "$work/server/AssetBundles/AssetBundlesPatches.json" || { echo "kill-test: no patches published"; exit 1; }

# ---- what may be stored: the built bundles as the client stores them (plain: unscrambled, and not the
# compressed form or patch that travels) ----
# A bundle file that does not start with the plain-bundle signature is scrambled: every byte XOR the key.
unscramble() {  # FROM TO
  mkdir -p "$(dirname "$2")"
  if [ "$(head -c 7 "$1")" = VANTOAB ]; then
    cp "$1" "$2"
  else
    perl -0777 -pe "\$_ ^= chr($key_byte) x length" "$1" > "$2"
  fi
}
# Stored names of a build: the files its folder holds besides the lists, versions and compressed copies.
bundle_names() {  # DIR
  (cd "$1" && find . \( -path ./releases -o -path ./Compressed -o -path ./Patches \) -prune -o -type f \
    ! -name AssetBundles ! -name AssetBundles.sig ! -name '*.bytes' ! -name '*.gz' -printf '%P\n' | sort)
}
mkdir -p "$work/expected" "$work/old"
while IFS= read -r name; do
  unscramble "$work/build2/$name" "$work/expected/$name"
done < <(bundle_names "$work/build2")
while IFS= read -r name; do
  unscramble "$work/build1/$name" "$work/old/$name"
done < <(bundle_names "$work/build1")
cp "$work/server/AssetBundles/AssetBundles" "$work/expected/AssetBundles"
(cd "$work/expected" && find . -type f -printf '%P\n' | sort | xargs -d '\n' sha256sum) > "$work/expected.sha"
(cd "$work/old" && find . -type f -printf '%P\n' | sort | xargs -d '\n' sha256sum) > "$work/old.sha"
# The bundles the update must bring: new, or with other content than the packaged ones.
awk 'NR == FNR { old[$2] = $1; next } $2 != "AssetBundles" && old[$2] != $1 { print $2 }' \
  "$work/old.sha" "$work/expected.sha" > "$work/changed.txt"
bundles=$(bundle_names "$work/build2" | wc -l)
changed=$(wc -l < "$work/changed.txt")

violations=0
temps=0  # temporary files found after kills (the next start must remove them)
violation() {
  violations=$((violations + 1))
  echo "VIOLATION ($1): $2"
}

# Checks the stored files. PHASE is "kill" (after a kill) or "finished" (after a run that ended).
check_stored() {
  local phase=$1 where=$2
  [ -d "$stored" ] || { [ "$phase" = kill ] && return 0; violation "$where" "no bundles folder"; return 0; }
  local files
  files=$(cd "$stored" && find . -path ./ABTmp -prune -o -type f -printf '%P\n' | sort)
  local rolling=0
  grep -q '"rollingBack"' "$records/release_state.json" 2> /dev/null && rolling=1
  # The kept release's files are the packaged release's content.
  if [ -d "$records/ReleaseKept/files" ]; then
    while IFS= read -r bad; do violation "$where" "kept: $bad"; done < <(
      cd "$records/ReleaseKept/files" && find . -type f -printf '%P\n' | xargs -r -d '\n' sha256sum |
        awk 'NR == FNR { want[$2] = $1; next } want[$2] != $1 { print "not the packaged content: " $2 }' \
          "$work/old.sha" -)
  fi
  local name version="" hashed=()
  while IFS= read -r name; do
    [ -n "$name" ] || continue
    case "$name" in
      *.tmp-[0-9]*-[0-9]* | ABTmp.trash-[0-9]*/*)  # the trash: clean-up moved there, deleted beside the frames
        if [ "$phase" = finished ]; then violation "$where" "temporary file left: $name"; else temps=$((temps + 1)); fi ;;
      res_version.bytes.writing) ;;  # a rollback's write cut short
      app_version.bytes)
        [ "$(cat "$stored/$name")" = 1.0.0 ] || violation "$where" "$name holds '$(cat "$stored/$name")'" ;;
      verified_bundles.txt) ;;  # the record of checked bundles: the framework's own
      res_version.bytes)
        version=$(cat "$stored/$name")
        case "$version" in 1.0.0 | 1.0.1) ;; *) violation "$where" "$name holds '$version'" ;; esac ;;
      *) hashed+=("$name") ;;
    esac
  done <<< "$files"
  if [ ${#hashed[@]} -gt 0 ]; then
    # Each must be a published file, byte for byte.
    (cd "$stored" && printf '%s\n' "${hashed[@]}" | xargs -d '\n' sha256sum) > "$work/stored.sha"
    while IFS= read -r bad; do violation "$where" "$bad"; done < <(
      awk 'NR == FNR { want[$2] = $1; next }
           !($2 in want) { print "foreign file: " $2; next }
           want[$2] != $1 { print "not the published content: " $2 }' "$work/expected.sha" "$work/stored.sha")
  fi
  if [ "$phase" = finished ]; then
    if [ "$version" = 1.0.0 ] && grep -q '"1.0.1"' "$records/release_state.json" 2> /dev/null &&
      grep -q '"refused"' "$records/release_state.json"; then
      # Rolled back: the packaged release, whole, with nothing of 1.0.1 left.
      [ ${#hashed[@]} -eq 0 ] || violation "$where" "rolled back with ${#hashed[@]} files of 1.0.1 left"
    else
      [ "$version" = 1.0.1 ] || violation "$where" "the update did not converge: version '$version'"
    fi
    # Nor anywhere else in the writable data (the preferences write beside it).
    while IFS= read -r name; do violation "$where" "temporary file left: $name"; done < <(
      cd "$persistent" && find . -path ./AssetBundles -prune -o -type f \( -name '*.tmp-*' -o -name '*.tmp.*' \) -printf '%P\n')
  fi
  if [ "$version" = 1.0.1 ] && [ "$rolling" = 0 ]; then
    # The version may stand only on the new manifest with every changed bundle stored.
    [ -f "$stored/AssetBundles" ] || violation "$where" "version 1.0.1 without its manifest"
    local missing
    missing=$(while IFS= read -r name; do [ -f "$stored/$name" ] || echo "$name"; done < "$work/changed.txt")
    [ -z "$missing" ] || violation "$where" "version 1.0.1 with $(echo "$missing" | wc -l) changed bundles missing"
  fi
}

# Starts the player; it writes to LOG.
start_player() {
  "$bin/zelua-player" --streaming-assets "$work/streaming" --persistent-data "$persistent" --auto-click 0 \
    --fps 240 --timeout 120 > "$1" 2>&1 &
  player_pid=$!
}

# Whether the game ran on 1.0.1, or on 1.0.0 with 1.0.1 refused after it failed on trial.
rollbacks=0
ran_on_release() {  # LOG
  grep -q "resources 1.0.1" "$1" && return 0
  if grep -q "resources 1.0.0" "$1" && grep -q -e "release 1.0.1 failed twice on trial" \
    -e "release 1.0.1 failed on this device" "$1"; then
    grep -q "release 1.0.1 failed twice on trial" "$1" && rollbacks=$((rollbacks + 1))
    return 0
  fi
  return 1
}

# Runs the player to its end and checks the end state; with "again", also that it downloaded nothing.
finished_run() {
  local where=$1 code=0
  start_player "$work/run.log"
  wait "$player_pid" || code=$?
  player_pid=""
  [ "$code" -eq 0 ] || violation "$where" "the player exited with $code (log: run.log)"
  ran_on_release "$work/run.log" || violation "$where" "the game did not run on 1.0.1 (nor rolled back)"
  check_stored finished "$where"
  [ "${2:-}" = again ] || return 0
  local fetched
  fetched=$(grep -c "Finish downloading file" "$work/run.log" || true)
  [ "$fetched" -eq 0 ] || violation "$where" "a run after the update downloaded $fetched bundles"
}

# Where the killed run was, by the last milestone its log reached.
declare -A phases=()
phase_of() {  # LOG
  if grep -q "trw;StartGame;1" "$1"; then echo game
  elif grep -q "trw;Cleanup;" "$1"; then echo restart
  elif grep -q -e "Finish downloading file" -e " resources to update" "$1"; then echo downloads
  elif grep -q -e "trw;CompareTo;" -e "Resource download url" "$1"; then echo comparison
  elif grep -q "trw;CheckUpdateOrDownloadGame;1" "$1"; then echo versions
  else echo launch
  fi
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The length of one whole update, from a fresh install: the range of the kill delays.
rm -rf "$persistent"
t0=$(now_ms)
finished_run "reference run"
span=$(($(now_ms) - t0))
finished_run "reference run, again" again
echo "kill-test: $bundles bundles, $changed to update; a whole update takes $span ms"

kills=0
cycles=0
while [ "$kills" -lt "$kills_wanted" ]; do
  rm -rf "$persistent"
  cycles=$((cycles + 1))
  while [ "$kills" -lt "$kills_wanted" ]; do
    delay=$((((RANDOM << 15) | RANDOM) % (span + 1)))
    start_player "$work/run.log"
    sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
    kill -KILL "$player_pid" 2> /dev/null || true
    code=0
    wait "$player_pid" 2> /dev/null || code=$?
    player_pid=""
    if [ "$code" -eq 137 ]; then
      kills=$((kills + 1))
      phase=$(phase_of "$work/run.log")
      phases[$phase]=$((${phases[$phase]:-0} + 1))
      check_stored kill "kill $kills, cycle $cycles, after $delay ms ($phase)"
    else
      # The run ended before its kill: the cycle is over.
      [ "$code" -eq 0 ] || violation "cycle $cycles" "the player exited with $code"
      ran_on_release "$work/run.log" || violation "cycle $cycles" "the game did not run on 1.0.1 (nor rolled back)"
      check_stored finished "cycle $cycles, end"
      finished_run "cycle $cycles, further run" again
      continue 2
    fi
  done
done
# The last cycle ended on a kill: it must still converge.
finished_run "last cycle, to its end"
finished_run "last cycle, further run" again

# ---- kills during a rollback ----
# 1.0.1 installed and on trial (the game quits before it can be confirmed), then two launches killed
# once their launch marker is on disk: the next launch rolls back to the packaged 1.0.0. That launch is
# killed at random points up to the end of its rollback; the next start must finish the rollback.
wait_for_line() {  # LOG TEXT: polls until the text is in the log (20 s at most)
  for _ in $(seq 1 2000); do grep -q -e "$2" "$1" 2> /dev/null && return 0; sleep 0.01; done
  return 1
}
rm -rf "$persistent"
finished_run "rollback set-up"
for n in 1 2; do
  start_player "$work/run.log"
  wait_for_line "$work/run.log" "Tag=InitResVersion;" || violation "rollback set-up" "launch $n did not get going"
  kill -KILL "$player_pid" 2> /dev/null || true
  wait "$player_pid" 2> /dev/null || true
  player_pid=""
done
rm -rf "$work/before-rollback"
cp -a "$persistent" "$work/before-rollback"
t0=$(now_ms)
start_player "$work/run.log"
wait_for_line "$work/run.log" "release 1.0.1 failed twice on trial" || violation "rollback set-up" "no rollback"
rollback_span=$(($(now_ms) - t0))
wait "$player_pid" 2> /dev/null || true
player_pid=""
rollback_kills=0
for k in $(seq 1 10); do
  rm -rf "$persistent"
  cp -a "$work/before-rollback" "$persistent"
  delay=$((((RANDOM << 15) | RANDOM) % (rollback_span + 1)))
  start_player "$work/run.log"
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  kill -KILL "$player_pid" 2> /dev/null || true
  code=0
  wait "$player_pid" 2> /dev/null || code=$?
  player_pid=""
  [ "$code" -eq 137 ] || continue
  rollback_kills=$((rollback_kills + 1))
  check_stored kill "rollback kill $k after $delay ms"
  finished_run "after rollback kill $k" again
  grep -q "resources 1.0.0" "$work/run.log" || violation "after rollback kill $k" "the game did not run on 1.0.0"
done
echo "kill-test: a rollback launch takes $rollback_span ms; $rollback_kills of its runs killed"

summary=""
for phase in launch versions comparison downloads restart game; do summary+=" $phase ${phases[$phase]:-0},"; done
echo "kill-test: $cycles cycles; kills by phase:${summary%,}; $temps temporary files found after kills;" \
  "$rollbacks rollbacks"
echo "$kills kills, $violations violations"
[ "$violations" -eq 0 ]
