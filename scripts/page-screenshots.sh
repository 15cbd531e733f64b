#!/usr/bin/env bash
# Makes docs/screenshots/: the mouse page, the mouse pad page and the headset page of the real
# program on the simulated devices, each in its colour wave, the mouse's key editor with a
# shooting pattern put on a button, and the settings window (its
# updates once it has stopped looking for an updater, and the machine check's findings),
# under Xvfb at 1600 x 1000 and 1024 x 768, taken with `rerovctl app screenshot`. Run after
# scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bin="$PWD/build/bin"
out="${1:-$PWD/docs/screenshots}"
mkdir -p "$out"
runtime="$(mktemp -d)"
data="$(mktemp -d)"
trap 'rm -rf "$runtime" "$data"' EXIT
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime" XDG_DATA_HOME="$data"
for size in 1600x1000 1024x768; do
  # shellcheck disable=SC2016  # expanded by the inner shell
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    set -euo pipefail
    bin=$0 out=$1 size=$2
    "$bin/rerov-ever" --simulate=keyboard,mouse,mousepad,headset &
    program=$!
    for _ in $(seq 1 100); do
      "$bin/rerovctl" app state 2>/dev/null | grep -q "HD: shown, connected" && break
      sleep 0.2
    done
    status=0
    # Entry, its page name in the files, and the index of its controls in "app ui list".
    for page in "0 mouse" "2 mousepad" "3 headset"; do
      set -- $page
      "$bin/rerovctl" app ui click "device_select#$1" >/dev/null || status=$?
      sleep 1  # the page reads the device when it is first shown
      "$bin/rerovctl" app ui select "light_combo_modeSelect#$1" 0 >/dev/null || status=$?
      "$bin/rerovctl" app ui value "deng_speed_slider#$1" 4 >/dev/null || status=$?
      sleep 1.3  # the wave is under way
      "$bin/rerovctl" app screenshot "$out/$2_wave_$size.png" || status=$?
    done
    # The mouse key editor with a shooting pattern put on its DPI-up button.
    "$bin/rerovctl" app ui click "device_select#0" >/dev/null || status=$?
    "$bin/rerovctl" app ui click "key_Op_tab#0" >/dev/null || status=$?
    "$bin/rerovctl" app ui click "key_5#0" >/dev/null || status=$?
    "$bin/rerovctl" app ui select "keyset_function_combo#0" 11 >/dev/null || status=$?
    "$bin/rerovctl" app ui select "keyset_gunkey_combo#0" 1 >/dev/null || status=$?
    # Disabled when the button has the pattern already (the second size's run).
    "$bin/rerovctl" app ui click "key_butt_keysave#0" >/dev/null 2>&1 || true
    sleep 0.5  # the labels follow
    "$bin/rerovctl" app screenshot "$out/mouse_pattern_$size.png" || status=$?
    "$bin/rerovctl" app settings >/dev/null || status=$?
    # Until no updater has answered: the status line shows its mark instead of the ring.
    for _ in $(seq 1 100); do
      "$bin/rerovctl" app ui list 2>/dev/null | grep -Eq "^SetWnd +update_status_image +[^ ]+ +yes" && break
      sleep 0.2
    done
    "$bin/rerovctl" app screenshot "$out/settings_$size.png" || status=$?
    "$bin/rerovctl" app ui click set_doctor_tab >/dev/null || status=$?
    sleep 0.5  # the findings are laid out
    "$bin/rerovctl" app screenshot "$out/settings_computer_$size.png" || status=$?
    "$bin/rerovctl" app ui click closebtn >/dev/null || status=$?
    "$bin/rerovctl" app quit
    wait "$program"
    exit "$status"
  ' "$bin" "$out" "$size"
done
