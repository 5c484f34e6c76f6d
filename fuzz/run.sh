#!/usr/bin/env bash
# Usage: fuzz/run.sh BUILD_DIR SECONDS
# Runs every fuzzer of the build for SECONDS, all at once, each on a scratch
# copy of its seed corpus (the committed corpus is never written). Inputs
# that break a fuzzer are kept in BUILD_DIR/fuzz/findings/<fuzzer>/.
# Exits non-zero when any fuzzer finds something or cannot run.
set -euo pipefail

if [ $# -ne 2 ] || ! [[ $2 =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
list=$build/fuzz/fuzzers.txt
if [ ! -s "$list" ]; then
  echo "no fuzzers listed in $list: configure with -DKIT_FUZZ=ON and build the fuzzers target" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

names=()
pids=()
while IFS=$'\t' read -r name program; do
  [ -n "$name" ] || continue
  if [ ! -x "$program" ]; then
    echo "$name: $program is not built" >&2
    exit 2
  fi
  corpus=$scratch/$name
  findings=$build/fuzz/findings/$name
  mkdir -p "$corpus" "$findings"
  [ -d "$here/corpus/$name" ] && cp -R "$here/corpus/$name/." "$corpus/"
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$findings/")
  [ -f "$here/dict/$name.dict" ] && args+=(-dict="$here/dict/$name.dict")
  "$program" "${args[@]}" "$corpus" >"$scratch/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done <"$list"

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/$name.log" | grep -o '[0-9]*$' || true)
    echo "$name: ok, ${runs:-?} runs in ${seconds}s"
  else
    failed=1
    echo "$name: FAILED; kept inputs in $build/fuzz/findings/$name/" >&2
    tail -n 40 "$scratch/$name.log" >&2
  fi
done
exit $failed
