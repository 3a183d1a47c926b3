#!/usr/bin/env bash
# Builds the Debian package (scripts/build-package.sh) and checks it without
# installing it: its control
# data, its file list against `cmake --install`, lintian, the desktop entry, the
# AppStream metadata and the MIME type with their validators, the maintainer
# scripts, a headless start of the packaged program from an unpacked copy, where
# it must find its languages and reports, and that a second build of the same
# sources in another folder gives the same bytes. scripts/install-deps.sh
# installs every tool it uses.
#
# With KSD_PACKAGE_INSTALL_TEST=1, and only as root on a throw-away machine, it
# then installs the package with apt, starts /usr/bin/ksd-devo --simulate
# headless and removes the package again.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-package: FAILED: $*" >&2
  exit 1
}
step() { echo "check-package: $*"; }

for tool in lintian desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" >/dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done

work=$(mktemp -d)
# The second build lies beside the first, so that ccache finds the first
# build's objects under the same relative paths.
build=build-package
repro=build-repro
trap 'rm -rf "$work" "$repro"' EXIT

bash scripts/build-package.sh "$build"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$build/packages/ksd-devo_${version}_${arch}.deb"
[ -f "$deb" ] || fail "$deb was not made"
step "built $deb"

# --- control data ---
dpkg-deb --info "$deb"
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = ksd-devo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Recommends)" = qt6-translations-l10n ] || fail "Recommends is '$(field Recommends)'"
depends=$(field Depends)
for library in libhidapi-hidraw0 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
step "control data: ksd-devo $version $arch, Depends: $depends"
# apt must be able to bring in every dependency (a simulation; nothing is installed).
apt-get --simulate --quiet install "./$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt cannot install the package"; }
grep -q '^Inst ksd-devo ' "$work/apt.log" || { cat "$work/apt.log" >&2; fail "apt would not install ksd-devo"; }
step "apt resolves the dependencies"

# --- maintainer scripts ---
dpkg-deb --control "$deb" "$work/control"
for script in postinst postrm; do
  [ -x "$work/control/$script" ] || fail "$script missing or not executable"
  sh -n "$work/control/$script" || fail "$script is not valid sh"
  grep -q 'command -v udevadm' "$work/control/$script" || fail "$script does not check for udevadm"
done
step "maintainer scripts: postinst, postrm"

# --- file list: what the package holds is what cmake --install installs ---
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/package.files"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/stage" && find . ! -type d | sed 's|^\./|/|' | sort) >"$work/install.files"
diff -u "$work/install.files" "$work/package.files" || fail "package and cmake --install differ"
required=(
  /usr/bin/ksd-devo
  /usr/share/ksd-devo/languages/ksd-devo.de.po
  /usr/share/ksd-devo/languages/ksd-devo.en.po
  /usr/share/ksd-devo/languages/de.bmp
  /usr/share/ksd-devo/reports/devo_de.lrf
  /usr/share/ksd-devo/handbuch/handbuch.de.md
  /usr/share/ksd-devo/handbuch/handbuch.en.md
  /usr/share/ksd-devo/handbuch/bilder/de/hauptfenster.png
  /usr/share/ksd-devo/handbuch/bilder/en/hauptfenster.png
  /usr/lib/udev/rules.d/70-ksd-devo.rules
  /usr/share/applications/ksd-devo.desktop
  /usr/share/icons/hicolor/scalable/apps/ksd-devo.svg
  /usr/share/mime/packages/ksd-devo.xml
  /usr/share/doc/ksd-devo/copyright
  /usr/share/doc/ksd-devo/changelog.gz
  /usr/share/man/man1/ksd-devo.1.gz
)
[ -x "$build/src/cli/ksdctl" ] && required+=(/usr/bin/ksdctl /usr/share/man/man1/ksdctl.1.gz)
for file in "${required[@]}"; do
  grep -qx "$file" "$work/package.files" || fail "package lacks $file"
done
step "file list: $(wc -l <"$work/package.files") files, same as cmake --install"

# --- lintian: no error and no warning; information and pedantic notes are shown ---
lintian --pedantic --display-info --fail-on error,warning "$deb" || fail "lintian"
step "lintian: no errors or warnings"

# --- desktop entry, MIME type, metainfo ---
dpkg-deb -x "$deb" "$work/root"
[ "$(zcat "$work/root/usr/share/doc/ksd-devo/changelog.gz" 2>/dev/null | head -1 | sed -n 's/^ksd-devo (\([^)]*\)).*/\1/p')" = "$version" ] ||
  fail "the changelog's latest entry is not $version (packaging/debian/changelog.in)"
share="$work/root/usr/share"
desktop="$share/applications/ksd-devo.desktop"
mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/ksd-devo.xml")
grep -qx "MimeType=$mime_type;" "$desktop" || fail "desktop entry does not open $mime_type"
for key in 'Name' 'Name\[de\]' 'Comment' 'Comment\[de\]'; do
  grep -q "^$key=" "$desktop" || fail "desktop entry lacks $key"
done
desktop-file-validate "$desktop" || fail "desktop-file-validate"
step "desktop entry valid"
metainfo=$(find "$share/metainfo" -name '*.metainfo.xml')
[ "$(wc -l <<<"$metainfo")" -eq 1 ] || fail "not one metainfo file: $metainfo"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
step "metainfo valid: $(basename "$metainfo")"
# Dated by the commit, not by the build.
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
grep -q "<release version=\"$version\" date=\"$(date -u -d "@$epoch" +%F)\"/>" "$metainfo" ||
  fail "the metainfo's release is not $version of $(date -u -d "@$epoch" +%F)"
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/ksd-devo.xml" "$work/mime/packages/"
update-mime-database "$work/mime" 2>/dev/null
grep -q "^[0-9]*:$mime_type:\*\.vek$" "$work/mime/globs2" || fail "*.vek is not $mime_type"
step "MIME type: *.vek is $mime_type"

# --- the packaged program starts from the unpacked tree and finds its data ---
start_headless() {
  local program=$1 home="$work/home"
  mkdir -p -m 700 "$home"
  # Headless, and with preferences in a folder of its own rather than the user's.
  local environment=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen)
  env "${environment[@]}" "$program" --version | grep -q "$version" || fail "$program --version does not say $version"
  env "${environment[@]}" "$program" --simulate >"$work/run.log" 2>&1 &
  local pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || true
    cat "$work/run.log" >&2
    fail "$program --simulate ended by itself"
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
[ -d "$work/root/usr/bin/../share/ksd-devo/languages" ] || fail "no share/ksd-devo beside bin/"
start_headless "$work/root/usr/bin/ksd-devo"
step "unpacked program starts with --simulate"

# --- reproducible: the same sources built in another folder give the same bytes ---
# With ccache that costs little more than linking.
rm -rf "$repro"
bash scripts/build-package.sh "$repro" >"$work/repro.log" 2>&1 || {
  cat "$work/repro.log" >&2
  fail "second build in $repro"
}
second="$repro/packages/$(basename "$deb")"
if ! cmp "$deb" "$second"; then
  mkdir -p "$work/a" "$work/b"
  dpkg-deb -R "$deb" "$work/a"
  dpkg-deb -R "$second" "$work/b"
  diff -r "$work/a" "$work/b" >&2 || true
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$second") >&2 || true
  fail "two builds of the same sources differ: $deb and $second"
fi
step "reproducible: a second build in $repro gives the same $(basename "$deb") ($(sha256sum <"$deb" | cut -c1-16))"

# --- install, only where asked and allowed ---
if [ "${KSD_PACKAGE_INSTALL_TEST:-}" != 1 ]; then
  step "done (install test skipped; KSD_PACKAGE_INSTALL_TEST=1 as root on a throw-away machine runs it)"
  exit 0
fi
[ "$(id -u)" -eq 0 ] || fail "the install test needs root"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y "./$deb"
[ -f /usr/lib/udev/rules.d/70-ksd-devo.rules ] || fail "udev rule not installed"
start_headless /usr/bin/ksd-devo
step "installed program starts with --simulate"
apt-get purge -y ksd-devo
[ ! -e /usr/bin/ksd-devo ] || fail "/usr/bin/ksd-devo left after purge"
step "done, with install test"
