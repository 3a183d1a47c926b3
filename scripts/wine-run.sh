#!/usr/bin/env bash
# Runs one cross-built Windows program under Wine the way the tests need it; the
# Windows build's ctest calls it for every test (CMAKE_CROSSCOMPILING_EMULATOR).
#
#   scripts/wine-run.sh [--dll-dir DIR]... [--] program.exe [arguments]
#
# - DLLs are looked up in the given folders (WINEPATH).
# - Wine hands no Unix QT_* variable to a Windows program, but passes WINEQT_x
#   on as QT_x: every QT_* variable of the caller is passed on that way.
# - Qt Test writes nothing to a pipe unless told to (QT_FORCE_STDERR_LOGGING).
# - Qt's offscreen platform on Windows finds fonts only through QT_QPA_FONTDIR.
# - A program that hangs is ended after KSD_WINE_TIMEOUT seconds (default 900),
#   with a message, instead of holding up the caller.
#
# WINEPREFIX names the Wine prefix; without it a prefix of our own in the user's
# cache folder is used, and made on first use.
set -euo pipefail

dll_dirs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --dll-dir) dll_dirs+=("$2"); shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: wine-run.sh [--dll-dir DIR]... [--] program.exe [arguments]" >&2
  exit 2
fi

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/ksd-devo/wine
fi

# A Unix path as Wine's drive Z: shows it.
windows_path() { local p=${1//\//\\}; printf 'Z:%s' "$p"; }

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      timeout 300 wineboot -i >/dev/null 2>&1 || true
      timeout 120 wineserver -w || true
    fi
  ) 8>"$WINEPREFIX.lock"
fi

winepath=
for dir in "${dll_dirs[@]}"; do
  winepath+="$(windows_path "$dir");"
done
export WINEPATH="${winepath}${WINEPATH:-}"

export QT_FORCE_STDERR_LOGGING=${QT_FORCE_STDERR_LOGGING:-1}
if [ -z "${QT_QPA_FONTDIR:-}" ]; then
  if [ -d "$WINEPREFIX/drive_c/windows/Fonts" ] && compgen -G "$WINEPREFIX/drive_c/windows/Fonts/*.ttf" >/dev/null; then
    QT_QPA_FONTDIR=$(windows_path "$WINEPREFIX/drive_c/windows/Fonts")
  else
    QT_QPA_FONTDIR=$(windows_path /usr/share/wine/fonts)
  fi
  export QT_QPA_FONTDIR
fi
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_' || true)

limit=${KSD_WINE_TIMEOUT:-900}
status=0
timeout --kill-after=10 "$limit" wine "$@" || status=$?
if [ $status -eq 124 ] || [ $status -eq 137 ]; then
  echo "wine-run.sh: $1 did not end within $limit s under Wine and was stopped" >&2
fi
exit $status
