#!/usr/bin/env bash
# Run by hand. Measures, in one run:
#  1. start-up: the time from starting a program to its window being on the
#     screen, for the launcher (installer mode, a fresh stand-in agent) and for
#     a bare Qt + QtWebKit window, alternating, best of 5 each; prints the ratio
#     (aim: at most 1.5). The launcher's first screen needs three answers of
#     the agent, and a fresh agent must first be started (with the discovery's
#     fixed 100 ms pause after the start): for comparison the launcher is also
#     timed against an agent that is already running, as it usually is;
#  2. idle cost: the launcher sitting on the progress screen during a long
#     update for 60 s: processor time (aim: under 1% of one core) and resident
#     memory (aim: under 120 MB).
# Uses an X display when there is one, else Xvfb. Build first (build/normal).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD:-$root/build/normal}"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
launcher="$build/Tavrenik Launcher.exe"
bare="$build/benchmarks/launcher/bench_launcher_bare_window"
work="$(mktemp -d /tmp/bench-launcher-XXXXXX)"
trap 'rm -rf "$work"' EXIT

lay_agent() { # scenario text
  local data="$work/data-$RANDOM"
  mkdir -p "$data/Vintre.net/Agent"
  chmod 700 "$data/Vintre.net" "$data/Vintre.net/Agent"
  cp "$build/tools/agent/Agent.exe" "$build/tools/agent/StandInGame" "$data/Vintre.net/Agent/"
  printf '%s' "$1" >"$data/Vintre.net/Agent/scenario.json"
  echo "$data"
}
stop_agent() { # data folder
  for proc in /proc/[0-9]*; do
    [ "$(readlink "$proc/exe" 2>/dev/null)" = "$1/Vintre.net/Agent/Agent.exe" ] && kill "${proc#/proc/}" 2>/dev/null
  done
  return 0
}
# Whether the process runs (an ended child stays a zombie until waited for).
alive() { # pid
  local state
  state=$(awk '/^State:/ {print $2}' "/proc/$1/status" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}
# Milliseconds from start to a visible window of the process.
time_to_window() { # program args...
  local start end pid
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    if ! alive "$pid"; then
      echo "$1 ended without showing a window" >&2
      exit 1
    fi
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  echo $(((end - start) / 1000000))
}

scenario='{"products": {"morvek3enus": {"name": "Morvek III", "version_program": "bz4",
  "install_data_url": "http://127.0.0.1:{port}/data/", "languages": ["enUS"]}}}'
# Starts the laid agent and waits until it answers.
start_agent() { # data folder
  local dir="$1/Vintre.net/Agent"
  (cd "$dir" && ./Agent.exe --locale=enUS >/dev/null 2>&1 &)
  until [ -s "$dir/Agent.dat" ] && curl -s -o /dev/null "http://127.0.0.1:$(cat "$dir/Agent.dat")/agent"; do
    sleep 0.01
  done
}
best_launcher=999999
best_running=999999
best_bare=999999
for i in 1 2 3 4 5; do
  data="$(lay_agent "$scenario")"
  t=$(TAVRENIK_COMMON_APPDATA="$data" time_to_window "$launcher" --game=morvek3enus --install)
  stop_agent "$data"
  [ "$t" -lt "$best_launcher" ] && best_launcher=$t
  t=$(time_to_window "$bare")
  [ "$t" -lt "$best_bare" ] && best_bare=$t
  data="$(lay_agent "$scenario")"
  start_agent "$data"
  t=$(TAVRENIK_COMMON_APPDATA="$data" time_to_window "$launcher" --game=morvek3enus --install)
  stop_agent "$data"
  [ "$t" -lt "$best_running" ] && best_running=$t
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "start to first screen: launcher ${best_launcher} ms, bare Qt+QtWebKit window ${best_bare} ms"
echo "  (launcher with the agent already running: ${best_running} ms, ratio $(ratio "$best_running" "$best_bare"))"
echo "ratio: $(ratio "$best_launcher" "$best_bare") (aim: at most 1.5)"

# Idle on the progress screen: an installed game with a long update.
data="$(lay_agent '{"products": {"morvek3enus": {"name": "Morvek III", "version_program": "bz4",
  "install_data_url": "http://127.0.0.1:{port}/data/", "languages": ["enUS"], "installed": true,
  "install_dir": "'"$work"'/game", "update": {"stages": [{"size": 107374182400, "speed": 1048576},
  {"size": 1048576, "speed": 1048576}, {"size": 1048576, "speed": 1048576}]}}},
  "install_root": "'"$work"'"}')"
mkdir -p "$work/game"
TAVRENIK_COMMON_APPDATA="$data" "$launcher" --game=morvek3enus >/dev/null 2>&1 &
pid=$!
until xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
  alive "$pid" || { echo "the launcher ended without showing a window" >&2; exit 1; }
  sleep 0.05
done
sleep 5
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(cpu)
sleep 60
after=$(cpu)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
kill "$pid"; wait "$pid" 2>/dev/null || true
stop_agent "$data"
echo "progress screen for 60 s: $(awk -v c=$((after - before)) -v t="$ticks" 'BEGIN {printf "%.2f", 100 * c / t / 60}')% of one core (aim: under 1%), resident $((rss / 1024)) MB (aim: under 120 MB)"
