#!/usr/bin/env bash
# Vexa in a real DAW, headless: Ardour 7 from Debian's packages loads the
# built VST 3 bundle, as a new user's would, in a session of its own made
# with its Lua session tool. The session is saved, closed and opened again
# (the plug-in's state must come back), exported through Ardour, and the
# export compared with vexa-render's of the same input and setting; then HQ
# is switched on and Ardour must compensate its 36 samples.
#
#   bash tools/daw-check.sh [--qtractor] [BUILD_DIR]     (default build/check)
#
# Installs the Debian package ardour when it is missing. Everything Ardour
# writes goes to a private HOME in a temporary folder, left behind only
# with KEEP=1. Exits non-zero on any mismatch. --qtractor also has
# Qtractor's plug-in scanner (Debian package qtractor) read the CLAP module:
# its engine needs an ALSA sequencer device, which a container lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
qtractor=0
if [ "${1:-}" = --qtractor ]; then qtractor=1; shift; fi
build=$(cd "${1:-build/check}" && pwd)
bundle=$build/vexa/velmo-vexa.vst3
render=$build/tools/render/vexa-render
daw=$root/tools/daw
for f in "$bundle" "$render"; do
  [ -e "$f" ] || { echo "daw-check: $f is missing: build the project first" >&2; exit 2; }
done

scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
packages=()
[ -x /usr/lib/ardour7/luasession ] || packages+=(ardour)
[ $qtractor = 0 ] || [ -x $scanner ] || packages+=(qtractor)
if [ ${#packages[@]} -gt 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${packages[@]}" >/dev/null
fi

work=$(mktemp -d /tmp/daw-check.XXXXXX)
[ "${KEEP:-0}" = 1 ] && echo "daw-check: working in $work" || trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache \
  XDG_DATA_HOME=$work/home/.local/share
mkdir -p "$XDG_CONFIG_HOME/ardour7" "$HOME/.vst3"
# The Dummy backend needs no sound card; Ardour hides it unless told.
cat > "$XDG_CONFIG_HOME/ardour7/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config><Option name="hide-dummy-backend" value="0"/></Config></Ardour>
XML

# Installed as a user installs it, then scanned as Ardour scans at start.
# Ardour takes a cache no newer than the module as stale, to the second.
cp -r "$bundle" "$HOME/.vst3/"
find "$HOME/.vst3" -exec touch -d "@$(( $(date +%s) - 5 ))" {} +
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f \
  "$HOME/.vst3/velmo-vexa.vst3"

fail=0
check() {  # WHAT COMMAND...: runs a check, notes a failure and goes on
  local what=$1; shift
  if "$@"; then echo "ok    $what"; else echo "FAIL  $what"; fail=1; fi
}
lua() { timeout 300 ardour7-lua "$@" > "$work/lua.log" 2>&1 || { cat "$work/lua.log"; return 1; }; }

# Eight seconds of the demo music, stereo float, and its two halves.
"$render" --demo "$work/demo" -q
frames=$(python3 "$daw/daw_files.py" split "$work/demo/demo-dry.wav" "$work")

# The setting, as Ardour's parameter indices and as vexa-render's keys.
ardour_set=(0=50 6=80 7=70 10=1 13=60 24=90)
render_set=(--set width=50 --set band1_amount=80 --set band1_character=70 --set band2_on=on
            --set band2_amount=60 --set mix=90)
sess=$work/session

lua "$daw/make_session.lua" "$sess" vexa "${ardour_set[@]}"
cp "$work/in-L.wav" "$work/in-R.wav" "$sess/interchange/session/audiofiles/"
python3 "$daw/daw_files.py" place "$sess/vexa.ardour" "$frames"

# Closed and opened again: Ardour shows the setting, and the state it keeps
# is the plug-in's own text with it.
lua "$daw/reopen_session.lua" "$sess" vexa
shown() {  # INDEX=VALUE...: Ardour shows each parameter at its value
  local p
  for p in "$@"; do grep -q "^param ${p%%=*} .* ${p#*=}\$" "$work/lua.log" || return 1; done
}
check "the setting comes back with the session" \
  shown 0=50.0000 6=80.0000 7=70.0000 10=1.0000 13=60.0000 24=90.0000
python3 "$daw/daw_files.py" state "$sess/vexa.ardour" > "$work/state.txt"
check "the session keeps a kit-state 1 text with it" \
  grep -q '^band2_on=1$' "$work/state.txt"
check "without HQ Ardour reports no latency" grep -q '^latency 0$' "$work/lua.log"

compare() {  # WHAT EXPORT REFERENCE
  local rc=0
  python3 "$daw/daw_files.py" compare "$2" "$3" > "$work/compare.txt" || rc=$?
  echo "      $1: $(cat "$work/compare.txt")"
  return $rc
}
timeout 300 ardour7-export -b float -o "$work/ardour.wav" "$sess" vexa > "$work/export.log" 2>&1
"$render" "$work/in.wav" "$work/vexa-render.wav" "${render_set[@]}" -q
check "Ardour's export matches vexa-render" \
  compare "export against vexa-render" "$work/ardour.wav" "$work/vexa-render.wav"

# HQ on, through Ardour's parameter: the plug-in restarts with 36 samples
# of latency, which Ardour compensates in its export.
lua "$daw/reopen_session.lua" "$sess" vexa 2=1
check "with HQ on Ardour reports 36 samples" grep -q '^latency 36$' "$work/lua.log"
lua "$daw/reopen_session.lua" "$sess" vexa
check "HQ and its latency come back with the session" \
  grep -q '^latency 36$' "$work/lua.log"
timeout 300 ardour7-export -b float -o "$work/ardour-hq.wav" "$sess" vexa > "$work/export.log" 2>&1
"$render" "$work/in.wav" "$work/vexa-render-hq.wav" "${render_set[@]}" --hq -q
check "Ardour's HQ export matches vexa-render --hq, compensated" \
  compare "HQ export against vexa-render --hq" "$work/ardour-hq.wav" "$work/vexa-render-hq.wav"

if [ $qtractor = 1 ]; then
  mkdir -p "$HOME/.clap" && cp "$build/vexa/velmo-vexa.clap" "$HOME/.clap/"
  echo "CLAP:$HOME/.clap/velmo-vexa.clap" | timeout 60 $scanner > "$work/qtractor.txt" 2>&1 || true
  echo "      Qtractor's scanner: $(head -1 "$work/qtractor.txt")"
  check "Qtractor finds Vexa: stereo, 25 parameters, an editor and a state" \
    grep -q '^CLAP|Vexa|2:2|0:0|25:0|GUI,EXT,RT|' "$work/qtractor.txt"
fi

if [ $fail = 0 ]; then echo "daw-check: passed"; else echo "daw-check: FAILED"; fi
exit $fail
