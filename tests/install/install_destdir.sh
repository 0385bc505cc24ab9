#!/usr/bin/env bash
# install_destdir.sh CMAKE BUILD_DIR SOURCE_DIR: installs the build into a scratch DESTDIR with
# the default prefix, checks every file is there, runs both programs from there (the reader on
# the offscreen platform, in German), then uninstalls and checks nothing is left.
set -uo pipefail
cmake=$1 build=$2 source=$3
here=$(dirname "$0")
prefix=/usr/local
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The test's own manifest (a component install), so the build's install_manifest.txt of a real
# `make install` stays that installation's.
manifest=$build/install_manifest_Unspecified.txt
if ! DESTDIR=$root "$cmake" --install "$build" --prefix "$prefix" --component Unspecified \
  >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  echo "FAIL: the installation failed"
  exit 1
fi

while read -r file; do
  case $file in '#'* | '') continue ;; /*) path=$root$file ;; *) path=$root$prefix/$file ;; esac
  [ -f "$path" ] || fail "not installed: $file"
done <"$here/expected_files.txt"
grep -q "^\"DLLPathEx\"=\"$prefix/lib/quorlex-inkvault/libmapi32.so\"" \
  "$root/etc/xdg/quorlex-inkvault/registry.reg" ||
  fail "the registry file does not name the installed provider"

bin=$root$prefix/bin
"$bin/inkvault" --help | grep -q "inkvault recipients" || fail "inkvault --help"
[ "$("$bin/inkvault" recipients "$source/examples/welcome.qlxivl" | head -1)" = reader@example.com ] ||
  fail "inkvault recipients from the installation"

QT_QPA_PLATFORM=offscreen "$bin/inkvault-reader" --version 2>/dev/null |
  grep -q "^inkvault-reader [0-9]" || fail "inkvault-reader --version from the installation"

# Nothing run from the installation may touch the real home: every per-user folder is in the
# scratch directory.
home=$scratch/home
mkdir -p "$home" && mkdir -m 0700 "$scratch/run"
in_home=(HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$scratch/run")

# inkvault pdf finds its helper in the installed lib/quorlex-inkvault.
env "${in_home[@]}" "$bin/inkvault" pdf --eml "$source/examples/welcome.eml" \
  -o "$scratch/welcome.pdf" >"$scratch/pdf.log" 2>&1 ||
  { cat "$scratch/pdf.log"; fail "inkvault pdf from the installation"; }
[ "$(head -c 5 "$scratch/welcome.pdf" 2>/dev/null)" = "%PDF-" ] || fail "inkvault pdf wrote no PDF"

# The reader reads the German catalog from share/quorlex-inkvault/locale.
catalog=$root$prefix/share/quorlex-inkvault/locale/de/LC_MESSAGES/default.mo
if ! env -u LANGUAGE -u LC_ALL -u LC_MESSAGES "${in_home[@]}" XDG_CONFIG_DIRS="$root/etc/xdg" \
  LANG=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox" \
  "$here/wait_for_read.py" "$catalog" 120 "$bin/inkvault-reader"; then
  fail "the installed reader did not read its German catalog"
fi

if ! DESTDIR=$root "$cmake" -DMANIFEST="$manifest" -P "$source/cmake/Uninstall.cmake" \
  >"$scratch/uninstall.log" 2>&1; then
  cat "$scratch/uninstall.log"
  fail "the uninstallation failed"
fi
rm -f "$manifest"
left=$(find "$root" -type f)
[ -z "$left" ] || fail "left after uninstalling: $left"
[ ! -e "$root$prefix/share/quorlex-inkvault" ] || fail "share/quorlex-inkvault is left"

[ "$failures" -eq 0 ] && echo "install into DESTDIR: all checks passed"
exit $((failures > 0))
