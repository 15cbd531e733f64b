#!/usr/bin/env bash
# The Debian package, end to end: scripts/package.sh builds it from BUILD_DIR; lintian,
# appstreamcli and desktop-file-validate check it and its files; dpkg installs it into a
# fresh root folder whose path holds spaces (dpkg --root: the real system is left alone, no
# root rights needed); from outside the source tree the installed rerov-ever --simulate runs
# offscreen until `rerovctl app state` shows the keyboard, the installed `rerovctl
# --simulate=keyboard keyboard read` reads it, `rerovctl doctor` finds the installed data,
# and rerov-ever refuses a missing skin with its message and exit status 1; dpkg removes the
# package again.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir="$(realpath "$1")"
build="$(realpath "$2")"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
step_start=$SECONDS
step() { echo "--- $* ($((SECONDS - step_start)) s so far)"; }

for tool in dpkg lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh"; exit 1; }
done

work="$(mktemp -d /tmp/rerov-package-test.XXXXXX)"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid"; wait "$app_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

step "building the package"
deb="$(REROV_JOBS=2 "$source_dir/scripts/package.sh" "$build" "$work/out" | tail -n 1)" || {
  echo "FAIL: scripts/package.sh"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no package made ($deb)"; exit 1; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

step "checking the package's metadata"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libqt6widgets6 libjsoncpp25 libpulse0 libfftw3-single3 libudev1; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library (shlibdeps): $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx './postinst' || fail "no postinst"
contents="$(dpkg-deb -c "$deb" | awk '{print $6}')"
for path in ./usr/bin/rerov-ever ./usr/bin/rerovctl ./usr/libexec/rerov-ever/rerov-audio-capture \
  ./usr/share/rerov-ever/skin/res.xml ./usr/share/rerov-ever/DefaultData/Language.config \
  ./usr/lib/udev/rules.d/70-rerov-ever.rules ./usr/share/applications/com.rerov.ever.desktop \
  ./usr/share/metainfo/com.rerov.ever.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/rerov-ever.svg \
  ./usr/share/icons/hicolor/48x48/apps/rerov-ever.png ./usr/share/man/man1/rerovctl.1.gz \
  ./usr/share/man/man1/rerov-ever.1.gz ./usr/share/bash-completion/completions/rerovctl \
  ./usr/share/doc/rerov-ever/copyright; do
  grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done

step "lintian"
# Any error or warning fails; what lintian says below that (info, pedantic) is printed.
lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || fail "lintian"
cat "$work/lintian.txt"

step "installing into a fresh root"
root="$work/root with spaces"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-not-root --force-depends
           --force-script-chrootless --no-triggers)
"${dpkg_root[@]}" -i "$deb" >"$work/dpkg.txt" 2>&1 || { cat "$work/dpkg.txt"; fail "dpkg -i"; }

step "desktop entry and metainfo"
desktop-file-validate "$root/usr/share/applications/com.rerov.ever.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/com.rerov.ever.metainfo.xml" \
  >"$work/appstream.txt" 2>&1 || { cat "$work/appstream.txt"; fail "appstreamcli validate"; }

step "running the installed programs"
cd "$work"  # outside the source and build trees
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset REROV_DEFAULT_DATA
bin="$root/usr/bin"

out="$("$bin/rerovctl" --simulate=keyboard keyboard read 2>&1)" || fail "rerovctl keyboard read: $out"
grep -q "profile" <<<"$out" || fail "keyboard read printed no profile: $out"

QT_QPA_PLATFORM=offscreen "$bin/rerov-ever" --simulate >"$work/app.txt" 2>&1 &
app_pid=$!
state=""
for _ in $(seq 1 300); do
  [ -x "$bin/rerovctl" ] || break
  state="$("$bin/rerovctl" app state --json 2>/dev/null)" && grep -q '"ready": *true' <<<"$state" && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
grep -q '"ready": *true' <<<"$state" || { cat "$work/app.txt"; fail "the installed window never showed a ready keyboard: $state"; }
grep -q '"family": *"keyboard"' <<<"$state" || fail "no keyboard in the state: $state"
if ! "$bin/rerovctl" app quit >/dev/null; then
  fail "app quit"
  kill "$app_pid"
fi
wait "$app_pid"; status=$?; app_pid=""
[ "$status" -eq 0 ] || fail "rerov-ever ended with $status"
[ -d "$XDG_DATA_HOME/REROV ER60 EVER/keyboard" ] || fail "no profile folder was made"

doctor="$("$bin/rerovctl" doctor 2>&1)"
grep -qF "[ok] the program's data is in $root/usr/share/rerov-ever" <<<"$doctor" ||
  fail "doctor did not find the installed data: $doctor"

step "a missing skin in the installed tree"
mv "$root/usr/share/rerov-ever/skin" "$work/skin.moved"
QT_QPA_PLATFORM=offscreen "$bin/rerov-ever" --simulate >"$work/noskin.txt" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "rerov-ever without its skin ended with $status, not 1"
grep -qF "the skin folder $root/usr/share/rerov-ever/skin is missing" "$work/noskin.txt" ||
  fail "no clear message without the skin: $(cat "$work/noskin.txt")"
mv "$work/skin.moved" "$root/usr/share/rerov-ever/skin"

step "removing the package"
"${dpkg_root[@]}" -r rerov-ever >"$work/dpkg-r.txt" 2>&1 || { cat "$work/dpkg-r.txt"; fail "dpkg -r"; }
left="$(find "$root/usr" -type f 2>/dev/null | head)"
[ -z "$left" ] || fail "files left after dpkg -r: $left"

step "done"
[ "$failures" -eq 0 ] && echo "the package test passed in $SECONDS s"
exit $((failures > 0))
