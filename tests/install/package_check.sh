#!/usr/bin/env bash
# package_check.sh BUILD_DIR SOURCE_DIR: builds the Debian package with CPack into a scratch
# directory and checks it: every installed file inside, dependencies from the shared
# libraries, maintainer scripts, the registry file as a conffile naming /usr, and lintian clean
# of errors and warnings.
set -uo pipefail
build=$1 source=$2
here=$(dirname "$0")
scratch=$(mktemp -d)
manifest=$build/install_manifest.txt
# CPack's installation rewrites the build's manifest; keep that of the user's `make install`.
[ -f "$manifest" ] && cp "$manifest" "$scratch/manifest"
restore() {
  if [ -f "$scratch/manifest" ]; then cp "$scratch/manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap restore EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack"
  exit 1
fi
deb=$(ls "$scratch"/out/*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
while read -r file; do
  case $file in '#'* | '') continue ;; /*) path=$file ;; *) path=/usr/$file ;; esac
  grep -qxF "$path" <<<"$contents" || fail "not in the package: $path"
done <"$here/expected_files.txt"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6webenginewidgets6 libgmime-3.0-0 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
mkdir "$scratch/control" "$scratch/files"
dpkg-deb -e "$deb" "$scratch/control"
dpkg-deb -x "$deb" "$scratch/files"
for script in postinst postrm; do
  grep -q update-mime-database "$scratch/control/$script" &&
    grep -q update-desktop-database "$scratch/control/$script" &&
    grep -q gtk-update-icon-cache "$scratch/control/$script" ||
    fail "$script does not update the MIME, desktop and icon caches"
done
grep -qxF /etc/xdg/quorlex-inkvault/registry.reg "$scratch/control/conffiles" ||
  fail "the registry file is no conffile"
grep -q '^"DLLPathEx"="/usr/lib/quorlex-inkvault/libmapi32.so"' \
  "$scratch/files/etc/xdg/quorlex-inkvault/registry.reg" ||
  fail "the packaged registry file does not name /usr/lib/quorlex-inkvault/libmapi32.so"

# Errors and warnings fail; informational tags (hardening notes) are reported only.
lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || lintian_failed=1
grep -v "running with root privileges" "$scratch/lintian.log"
[ -z "${lintian_failed:-}" ] || fail "lintian reports errors or warnings"
[ "$failures" -eq 0 ] && echo "package: all checks passed"
exit $((failures > 0))
