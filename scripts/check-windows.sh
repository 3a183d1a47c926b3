#!/usr/bin/env bash
# Checks the Windows build of scripts/build-windows.sh under Wine, in a Wine
# prefix of its own made afresh for each run (build-windows/check/wine):
#
#  1. the whole Qt Test suite, cross-built, offscreen (ctest --preset windows);
#  2. the zip's ksd-devo.exe --simulate on a virtual X server with Qt's windows
#     platform: it shows a reading and takes its picture (kept as
#     build-windows/windows-screenshot.png, beside the screen as Wine drew it,
#     build-windows/windows-screen.png); closed like a Windows user closes it,
#     it stores "lang" as a DWORD under HKCU\Software\VEK\KSD-Devo; with
#     "intern"=1 set there it starts in the service view (picture kept too);
#  3. ksdctl.exe: the version from its resource (doctor), --simulate=3 write
#     --all, and list without a device (Wine's hid_init fails: a clear
#     message, no crash);
#  4. the installer: silent install, the installed program starts, the silent
#     uninstall removes it and leaves the user's preferences.
#
# Every Wine call has a time limit, so that a hang fails the check with a
# message instead of holding up CI.
#
#   scripts/check-windows.sh              all of it
#   scripts/check-windows.sh --no-suite   2 to 4 only
# KSD_WINDOWS_CHECK_DIR chooses another folder than build-windows/check.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
build=$repo/build-windows
started=$(date +%s)
suite=1
for arg in "$@"; do
  case "$arg" in
    --no-suite) suite=0 ;;
    *) echo "check-windows.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

say() { printf '[check-windows %s] %s\n' "$(date +%H:%M:%S)" "$*"; }
fail() {
  printf '[check-windows] FAILED: %s\n' "$*" >&2
  exit 1
}

if [ ! -f "$build/CMakeCache.txt" ] || [ ! -d "$build/dist" ]; then
  fail "no Windows build in $build: run scripts/build-windows.sh first"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
name=ksd-devo-$version-win64
zip=$build/dist/$name.zip
setup=$build/dist/ksd-devo-$version-setup.exe
[ -f "$zip" ] || fail "$zip is missing"
[ -f "$setup" ] || fail "$setup is missing"

check=${KSD_WINDOWS_CHECK_DIR:-$build/check}
export WINEPREFIX=$check/wine
export WINEDEBUG=-all
# No Mono or Gecko download prompts while the prefix is made; a crash ends the
# program at once instead of waiting in Wine's debugger.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
unset QT_QPA_PLATFORM

# wine_run SECONDS program [arguments]: one Windows program, ended after SECONDS.
wine_run() {
  local limit=$1
  shift
  local status=0
  timeout --kill-after=10 "$limit" wine "$@" || status=$?
  if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    fail "$(basename "$1") did not end within $limit s under Wine"
  fi
  return $status
}
wine_wait() { timeout 120 wineserver -w || fail "Wine's server did not settle within 120 s"; }
reg_query() { timeout 60 wine reg query "$@" 2>/dev/null | tr -d '\r'; }
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

# A virtual X server of our own, on the first free display from :91 on.
display=91
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  timeout 30 wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$display" ] || fail "the virtual X server did not start"
export DISPLAY=:$display

say "making a fresh Wine prefix in $WINEPREFIX"
timeout 30 wineserver -k >/dev/null 2>&1 || true
rm -rf "$check"
mkdir -p "$check"
timeout 300 wineboot -i >/dev/null 2>&1 || fail "wineboot -i failed or took longer than 300 s"
wine_wait
# Windows' UI font; without it Wine's windows come out in a serif font.
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
prefs_key='HKCU\Software\VEK\KSD-Devo'

# 1. The suite.
if [ $suite = 1 ]; then
  say "1. Qt Test suite under Wine (offscreen)"
  t0=$(date +%s)
  ctest --preset windows --parallel "$(nproc)" --timeout 600
  wine_wait
  say "suite: $(($(date +%s) - t0)) s"
fi

# 2. The program from the zip, on the virtual screen.
say "2. ksd-devo.exe --simulate from $name.zip"
unzip -q "$zip" -d "$check/zip"
exe=$check/zip/$name/ksd-devo.exe
[ -f "$exe" ] || fail "the zip holds no $name/ksd-devo.exe"
if reg_query "$prefs_key" >/dev/null; then
  fail "the fresh prefix already has $prefs_key"
fi
wine_run 120 "$exe" --simulate --screenshot "$(windows_path "$build/windows-screenshot.png")" ||
  fail "ksd-devo.exe --simulate --screenshot ended with an error"
[ -s "$build/windows-screenshot.png" ] || fail "ksd-devo.exe wrote no screenshot"

# Started again and closed as a user closes it (WM_CLOSE): it stores "lang".
timeout --kill-after=10 120 wine "$exe" --simulate >"$check/ksd-devo.log" 2>&1 &
program=$!
sleep 12
kill -0 "$program" 2>/dev/null || fail "ksd-devo.exe --simulate ended by itself: $(cat "$check/ksd-devo.log")"
xwd -root -silent -display ":$display" | xwdtopnm 2>/dev/null | pnmtopng >"$build/windows-screen.png" 2>/dev/null ||
  fail "no picture of the virtual screen"
timeout 60 wine taskkill /IM ksd-devo.exe >/dev/null 2>&1 || fail "taskkill could not ask ksd-devo.exe to close"
status=0
wait "$program" || status=$?
[ $status -eq 0 ] || fail "ksd-devo.exe ended with status $status after being closed"
wine_wait
lang=$(reg_query "$prefs_key" /v lang) || fail "closing stored no \"lang\" under $prefs_key"
grep -Eq 'lang[[:space:]]+REG_DWORD[[:space:]]+0x0' <<<"$lang" ||
  fail "\"lang\" is not the DWORD 0: $lang"
if reg_query "$prefs_key" /v intern >/dev/null; then
  fail "the program wrote \"intern\""
fi
say "\"lang\" stored as REG_DWORD 0; \"intern\" not written"

# "intern" = 1 (REG_DWORD): the service view. Its picture is kept beside the other.
timeout 60 wine reg add "$prefs_key" /v intern /t REG_DWORD /d 1 /f >/dev/null 2>&1 || fail "reg add failed"
wine_wait
wine_run 120 "$exe" --simulate --screenshot "$(windows_path "$build/windows-service-view.png")" ||
  fail "ksd-devo.exe in the service view ended with an error"
[ -s "$build/windows-service-view.png" ] || fail "no screenshot of the service view"
reg_query "$prefs_key" /v intern | grep -Eq 'intern[[:space:]]+REG_DWORD[[:space:]]+0x1' ||
  fail "\"intern\" changed"
say "service view started with \"intern\"=1 (picture: build-windows/windows-service-view.png)"

# 3. ksdctl.
say "3. ksdctl.exe"
ksdctl=$check/zip/$name/ksdctl.exe
(
  cd "$check"
  # The connection check names the version the program reads from its resource.
  wine_run 60 "$ksdctl" --simulate doctor >"$check/ksdctl-doctor.log" 2>&1 ||
    fail "ksdctl.exe --simulate doctor failed: $(cat "$check/ksdctl-doctor.log")"
  grep -q "ksd-devo $version" "$check/ksdctl-doctor.log" ||
    fail "ksdctl.exe does not show the version $version of its resource: $(cat "$check/ksdctl-doctor.log")"
  wine_run 60 "$ksdctl" --simulate read -o anlage.vek >/dev/null || fail "ksdctl.exe --simulate read -o failed"
  [ -s anlage.vek ] || fail "ksdctl.exe read -o wrote no anlage.vek"
  wine_run 120 "$ksdctl" --simulate=3 write --all anlage.vek >"$check/ksdctl-write.log" 2>&1 ||
    fail "ksdctl.exe --simulate=3 write --all anlage.vek failed: $(cat "$check/ksdctl-write.log")"
  status=0
  wine_run 60 "$ksdctl" list >"$check/ksdctl-list.log" 2>&1 || status=$?
  # 0: a device list (a real Windows); otherwise one of ksdctl's own exit codes
  # and a message, never a crash.
  if [ $status -ne 0 ]; then
    [ $status -lt 64 ] || fail "ksdctl.exe list crashed (status $status): $(cat "$check/ksdctl-list.log")"
    [ -s "$check/ksdctl-list.log" ] || fail "ksdctl.exe list failed without a message"
  fi
  say "ksdctl.exe list: status $status, $(tr -d '\r' <"$check/ksdctl-list.log" | head -n 1)"
)

# 4. The installer.
say "4. $(basename "$setup") /S"
wine_run 300 "$setup" /S || fail "the silent install failed"
wine_wait
installed=
for dir in "$WINEPREFIX/drive_c/Program Files/KSD-Devo" \
  "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/Programs/KSD-Devo"; do
  [ -f "$dir/ksd-devo.exe" ] && installed=$dir
done
[ -n "$installed" ] || fail "the installer put no ksd-devo.exe where it should"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller in $installed"
[ -f "$installed/languages/ksd-devo.de.po" ] || [ -n "$(ls "$installed/languages"/*.po 2>/dev/null)" ] ||
  fail "no language catalogues in $installed/languages"
reg_query 'HKCR\.vek' | grep -q 'VEK.KSD-Devo.vek' || fail ".vek is not registered"
wine_run 120 "$installed/ksd-devo.exe" --simulate --screenshot "$(windows_path "$check/installed.png")" ||
  fail "the installed program did not start"
[ -s "$check/installed.png" ] || fail "the installed program took no screenshot"
say "installed in ${installed#"$WINEPREFIX"/}; it starts"

wine_run 120 "$installed/uninstall.exe" /S || fail "the silent uninstall failed"
# The uninstaller goes on in a copy of itself; wait until the folder is gone.
for _ in $(seq 1 60); do
  [ -e "$installed/ksd-devo.exe" ] || break
  sleep 1
done
wine_wait
[ ! -e "$installed" ] || fail "the uninstaller left $(find "$installed" | head -n 5 | tr '\n' ' ')"
if reg_query 'HKCR\.vek' >/dev/null; then
  fail "the uninstaller left the .vek file type"
fi
reg_query "$prefs_key" /v lang | grep -q REG_DWORD || fail "the uninstaller removed the user's preferences"
say "uninstalled; the preferences stayed"

say "all Windows checks passed in $(($(date +%s) - started)) s"
