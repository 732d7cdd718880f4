#!/usr/bin/env bash
# Builds the Debian package in the build folder scripts/test.sh used (only
# what is missing is built), checks the files it holds, runs lintian and
# desktop-file-validate, installs it with apt-get, runs the installed
# programs, and removes it again.
#
#   BUILD_DIR   build folder (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_DIR=${BUILD_DIR:-build}

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
APT=(env DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=300)

# Tools for building and checking the package only, as fuzz.sh does for clang.
missing=()
for p in dpkg-dev file lintian desktop-file-utils man-db; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  "${APT[@]}" update
  "${APT[@]}" install -y --no-install-recommends "${missing[@]}"
fi

fail() {
  echo "package: $*" >&2
  exit 1
}

# cpack installs what `all` builds, so build it here with every core rather
# than inside cpack with one.
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)"

VERSION=$(sed -n 's/^project(Chronalis VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$VERSION" ] || fail "no version in CMakeLists.txt"
DEB="$PWD/$BUILD_DIR/chronalis_${VERSION}_$(dpkg --print-architecture).deb"
rm -f "$DEB"
(cd "$BUILD_DIR" && cpack -G DEB)
[ -f "$DEB" ] || fail "cpack made no $DEB"

echo "== files"
expected=(
  ./usr/bin/chronalis
  ./usr/bin/chronalis-export
  ./usr/share/applications/chronalis.desktop
  ./usr/share/icons/hicolor/scalable/apps/chronalis.svg
  ./usr/share/man/man1/chronalis.1.gz
  ./usr/share/man/man1/chronalis-export.1.gz
  ./usr/share/bash-completion/completions/chronalis-export
  ./usr/share/doc/chronalis/copyright
  ./usr/share/doc/chronalis/changelog.gz
  ./usr/share/doc/chronalis/examples/example.txt
  ./usr/share/doc/chronalis/examples/example.toml
)
# Files only (directories end in /), one path a line.
files=$(dpkg-deb -c "$DEB" | awk '{ print $6 }' | grep -v '/$' | sort)
for f in "${expected[@]}"; do
  grep -qxF "$f" <<<"$files" || fail "$f is missing from the package"
done
unexpected=$(comm -23 <(echo "$files") <(printf '%s\n' "${expected[@]}" | sort))
[ -z "$unexpected" ] || fail "the package holds files nobody listed: $unexpected"
echo "$files"

echo "== control"
for field in Package Version Maintainer Section Description Depends; do
  [ -n "$(dpkg-deb -f "$DEB" "$field")" ] || fail "the control field $field is empty"
done
[ "$(dpkg-deb -f "$DEB" Version)" = "$VERSION" ] || fail "package version is not $VERSION"
# dpkg-shlibdeps found the libraries the programs link.
dpkg-deb -f "$DEB" Depends | grep -q 'libqt6widgets6' || fail "Depends lacks the Qt libraries"
dpkg-deb -f "$DEB" Depends

echo "== lintian"
lintian --fail-on error --display-info "$DEB"
echo "== desktop-file-validate"
desktop-file-validate res/chronalis.desktop

echo "== man pages list every option of --help"
for program in chronalis chronalis-export; do
  page=$(MANWIDTH=200 LC_ALL=C man -l "$BUILD_DIR/packaging/man/$program.1" 2>/dev/null | col -b)
  options=$("$BUILD_DIR/$program" --help | sed -n 's/^ \{1,\}\(-[-A-Za-z0-9]*\).*/\1/p')
  [ -n "$options" ] || fail "$program --help lists no options"
  for option in $options; do
    grep -qe "$option" <<<"$page" || fail "the man page $program(1) lacks $option"
  done
done

echo "== install"
# A path with a slash makes apt-get take the file rather than a package name.
"${APT[@]}" install -y "$DEB"
trap '"${APT[@]}" remove -y chronalis >/dev/null' EXIT

line=$(/usr/bin/chronalis-export --version | head -1)
[ "$line" = "chronalis-export (Chronalis) $VERSION" ] || fail "installed chronalis-export --version: $line"
line=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 /usr/bin/chronalis --version | head -1)
[ "$line" = "chronalis (Chronalis) $VERSION" ] || fail "installed chronalis --version: $line"
echo "$line"
/usr/bin/chronalis-export --events tasks/example.txt > "$BUILD_DIR/package-events.txt"
"$BUILD_DIR/chronalis-export" --events tasks/example.txt | cmp - "$BUILD_DIR/package-events.txt" ||
  fail "the installed chronalis-export --events differs from the build's"
head -3 "$BUILD_DIR/package-events.txt"
[ "$(man -w chronalis-export)" = /usr/share/man/man1/chronalis-export.1.gz ] || fail "man does not find chronalis-export(1)"
bash --norc -c 'source /usr/share/bash-completion/completions/chronalis-export && complete -p chronalis-export' ||
  fail "the installed completion does not load"

echo "== remove"
trap - EXIT
"${APT[@]}" remove -y chronalis
[ ! -e /usr/bin/chronalis ] || fail "apt-get remove left /usr/bin/chronalis"
echo "Package $DEB: contents, lintian, installation and removal are fine."
