#!/usr/bin/env bash
# rollway-sim built for the web, under node, prints what the native one prints: the recorded run
# byte for byte, and the summary of a 36,000-frame bot run with the native tool's.
#   sim-compare.sh NODE WEB_SIM_JS NATIVE_SIM OUT_DIR
set -euo pipefail
node=$1 web_sim=$2 native_sim=$3 out=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
record=$root/tests/data/sim-record
rm -rf "$out"
mkdir -p "$out"
web() { "$node" --no-experimental-fetch "$web_sim" "$@"; }

# shellcheck disable=SC2046 # the options file is one line of words
web $(cat "$record/options") --input "$record/input.txt" --data-dir "$out/record-data" >"$out/record.txt"
if ! diff -u "$record/expected.txt" "$out/record.txt" >"$out/record.diff"; then
  echo "sim-compare: the web build's recorded run differs (first lines of $out/record.diff):" >&2
  head -n 20 "$out/record.diff" >&2
  exit 1
fi
echo "sim-compare: the recorded run matches ($(wc -l <"$out/record.txt") lines)"

if [ ! -x "$native_sim" ]; then
  echo "sim-compare: no native rollway-sim at $native_sim to compare the bot run with" >&2
  exit 1
fi
bot=(--bot human --seed 4 --frames 36000)
web "${bot[@]}" --data-dir "$out/web-data" >"$out/bot-web.json"
"$native_sim" "${bot[@]}" --data-dir "$out/native-data" >"$out/bot-native.json"
if ! cmp -s "$out/bot-web.json" "$out/bot-native.json"; then
  echo "sim-compare: the bot run's summary differs between the web and the native build:" >&2
  diff -u "$out/bot-native.json" "$out/bot-web.json" | head -n 20 >&2
  exit 1
fi
echo "sim-compare: the 36,000-frame bot run's summary matches the native one byte for byte"
