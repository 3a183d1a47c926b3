#!/usr/bin/env bash
# Cross-builds the Windows version of ksd-devo on Debian: ksd-devo.exe, ksdctl.exe
# and the test programs (preset "windows", in build-windows/), then the portable
# zip and the NSIS installer in build-windows/dist/.
#
# Qt for Windows is built once from Debian's own qt6-base source package (the
# same 6.4.2 as the host's Qt tools) into a cache folder outside the checkout,
# keyed by the Qt version and the configure options:
#   ${KSD_WINDOWS_CACHE:-~/.cache/ksd-devo}/qt-<version>-win64-<hash>
# That first build takes about 25 minutes on two idle cores; with the cache
# present the whole script takes a few minutes. hidapi's Windows backend is
# compiled from Debian's hidapi source package as part of the program's build.
#
#   scripts/build-windows.sh            everything
#   scripts/build-windows.sh --qt-only  only make sure the Qt cache exists
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

qt_only=0
for arg in "$@"; do
  case "$arg" in
    --qt-only) qt_only=1 ;;
    *) echo "build-windows.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

say() { printf '[build-windows %s] %s\n' "$(date +%H:%M:%S)" "$*"; }
started=$(date +%s)

bash scripts/install-deps.sh --windows

home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
cache=${KSD_WINDOWS_CACHE:-$home/.cache/ksd-devo}
sources=$cache/src
mkdir -p "$cache" "$sources"

toolchain=$repo/cmake/mingw-w64-x86_64.cmake
host_qt_version=$(dpkg-query -W -f='${Version}' libqt6core6)   # e.g. 6.4.2+dfsg-10
qt_version=${host_qt_version%%+*}
qt_version=${qt_version%%-*}
hidapi_version=$(dpkg-query -W -f='${Version}' libhidapi-dev)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Only what the program needs: Core, Gui, Widgets, PrintSupport and Test, the
# windows/offscreen/minimal platform plugins and the Windows style. Kept:
# direct2d (without it print support and the windows plugin do not link in
# 6.4.2). Off: tablet events (Debian's source drops the header they need).
qt_options=(
  -release -shared -nomake examples -nomake tests
  -no-opengl -no-dbus -no-feature-vulkan -no-feature-network -no-feature-sql
  -no-feature-xml -no-feature-concurrent -no-feature-tabletevent
  -no-feature-direct2d1_1
  -qt-zlib -qt-pcre -qt-harfbuzz -qt-freetype -qt-libpng -qt-libjpeg
)
qt_key=$(printf '%s\n' "$host_qt_version" "${qt_options[@]}" | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-$qt_version-win64-$qt_key

# apt-get source needs a deb-src line for the archive the host's Qt came from.
# It goes into a file of its own, built from the machine's own apt sources.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/ksd-devo-deb-src.sources
  if apt-get source --print-uris qt6-base="$host_qt_version" >/dev/null 2>&1 \
    && apt-get source --print-uris hidapi="$hidapi_version" >/dev/null 2>&1; then
    return 0
  fi
  # "500 http://archive/debian bookworm/main amd64 Packages" for the installed
  # version of the host's Qt names the archive, suite and component.
  local line uri suite comp signed=""
  line=$(apt-cache policy libqt6core6 | awk -v v="$host_qt_version" '
    $1 == "***" || $1 == v { found = ($2 == v || $1 == v) } 
    found && $NF == "Packages" && $2 ~ /:\/\// { print $2, $3; exit }')
  if [ -z "$line" ]; then
    echo "build-windows.sh: cannot tell which archive libqt6core6 $host_qt_version comes from" >&2
    exit 1
  fi
  uri=${line%% *}
  suite=${line#* }
  comp=${suite#*/}
  suite=${suite%%/*}
  # Keep the key the existing entry for that archive names, if any.
  signed=$(grep -rhs -A8 -e "$uri" /etc/apt/sources.list.d/*.sources 2>/dev/null \
    | awk -F': *' '$1 == "Signed-By" { print $2; exit }' || true)
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-windows.sh: a deb-src entry for $uri is needed; run this script as root once" >&2
    exit 1
  fi
  say "adding deb-src for $uri $suite $comp in $list"
  {
    echo "# Added by ksd-devo's scripts/build-windows.sh: the source packages of"
    echo "# Qt and hidapi, from the archive the installed packages come from."
    echo "Types: deb-src"
    echo "URIs: $uri"
    echo "Suites: $suite"
    echo "Components: $comp"
    [ -z "$signed" ] || echo "Signed-By: $signed"
  } >"$list"
  apt-get update -qq
}

# Unpacks a Debian source package (with Debian's patches applied) once.
fetch_source() {
  local package=$1 version=$2 dir
  dir=$(find "$sources" -maxdepth 1 -type d -name "$package-*" | head -n1)
  if [ -n "$dir" ] && [ -f "$sources/.$package-$version.done" ]; then
    echo "$dir"
    return
  fi
  ensure_deb_src >&2
  rm -rf "${sources:?}/$package"-* "$sources/${package}_"*
  (cd "$sources" && apt-get source -q "$package=$version" >&2)
  touch "$sources/.$package-$version.done"
  find "$sources" -maxdepth 1 -type d -name "$package-*" | head -n1
}

build_qt() {
  if [ -f "$qt_prefix/.complete" ]; then
    say "Qt $qt_version for Windows: cached in $qt_prefix"
    return
  fi
  local t0 src build
  t0=$(date +%s)
  say "Qt $qt_version for Windows: not cached, building it into $qt_prefix (about 25 minutes on two idle cores)"
  src=$(fetch_source qt6-base "$host_qt_version")
  build=$cache/build-qt-$qt_version-win64-$qt_key
  rm -rf "$qt_prefix"
  mkdir -p "$build"
  (
    cd "$build"
    if [ ! -f build.ninja ]; then
      "$src/configure" -xplatform win32-g++ -qt-host-path /usr -prefix "$qt_prefix" \
        "${qt_options[@]}" -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake"
    fi
    cmake --build . --parallel "$(nproc)"
    cmake --install .
  )
  touch "$qt_prefix/.complete"
  rm -rf "$build"
  say "Qt $qt_version for Windows built in $(($(date +%s) - t0)) s"
}

# Takes the build lock so that two runs never build the same cache at once.
exec 9>"$cache/.lock"
flock 9
build_qt
if [ $qt_only = 1 ]; then
  exit 0
fi
hidapi_src=$(fetch_source hidapi "$hidapi_version")
flock -u 9

# The program, ksdctl and the test programs (preset "windows"); ccache keeps
# rebuilds short.
export KSD_WINDOWS_QT=$qt_prefix KSD_HIDAPI_SOURCE_DIR=$hidapi_src
export KSD_QT_HOST_CMAKE_DIR=/usr/lib/$multiarch/cmake
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR=$repo CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
t0=$(date +%s)
cmake --preset windows "${launcher[@]}" >/dev/null
cmake --build --preset windows --parallel "$(nproc)"
say "programs and tests built in $(($(date +%s) - t0)) s"

build=$repo/build-windows
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
product=$(sed -n 's/^set(KSD_PRODUCT_NAME "\(.*\)")$/\1/p' CMakeLists.txt)
publisher=$(sed -n 's/^set(KSD_COPYRIGHT_HOLDER "\(.*\)")$/\1/p' CMakeLists.txt)
name=ksd-devo-$version-win64
dist=$build/dist

# The portable folder: whatever the install rules put beside the program (data
# folders included), with Qt's DLLs stripped of their symbols.
stage_root=$build/stage
rm -rf "$stage_root" "$dist"
cmake --install "$build" --prefix "$stage_root" >/dev/null
stage=$stage_root/bin
# On Windows everything belongs beside the program; an install rule that puts a
# file elsewhere would leave it out of the zip and the installer.
strays=$(find "$stage_root" -mindepth 1 -maxdepth 1 ! -name bin)
if [ -n "$strays" ]; then
  echo "build-windows.sh: install rules put files outside bin/, where the Windows program does not look:" >&2
  echo "$strays" >&2
fi
find "$stage" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
mkdir -p "$dist"
(
  cd "$stage_root"
  rm -rf "$name"
  cp -a bin "$name"
  # The same bytes for the same files: sorted names, no extra attributes.
  find "$name" -exec touch -h -d "@$(git -C "$repo" log -1 --format=%ct 2>/dev/null || date +%s)" {} +
  find "$name" -print | LC_ALL=C sort | zip -q -X -9 "$dist/$name.zip" -@
  rm -rf "$name"
)
say "portable archive: $dist/$name.zip ($(du -k "$dist/$name.zip" | cut -f1) KiB)"

# The installer, with an uninstall list of exactly the files it installs.
files=$stage_root/uninstall-files.nsh
{
  (cd "$stage" && find . -type f | LC_ALL=C sort) | while IFS= read -r f; do
    f=${f#./}
    printf 'Delete "$INSTDIR\\%s"\n' "${f//\//\\}"
  done
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while IFS= read -r d; do
    d=${d#./}
    printf 'RMDir "$INSTDIR\\%s"\n' "${d//\//\\}"
  done
} >"$files"
makensis -V2 -NOCD \
  -DVERSION="$version" -DPRODUCT="$product" -DPUBLISHER="$publisher" \
  -DSTAGE="$stage" -DFILES="$files" -DICON="$build/src/app/ksd-devo.ico" \
  -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
  -DOUTFILE="$dist/ksd-devo-$version-setup.exe" \
  packaging/windows/installer.nsi
say "installer: $dist/ksd-devo-$version-setup.exe ($(du -k "$dist/ksd-devo-$version-setup.exe" | cut -f1) KiB)"

say "done in $(($(date +%s) - started)) s"
