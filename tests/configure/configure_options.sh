#!/usr/bin/env bash
# configure_options.sh CMAKE SOURCE_DIR: configures SOURCE_DIR in scratch directories with
# dependencies hidden or parts switched off, and checks what the configuration says and builds.
set -uo pipefail
cmake=$1 source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# configure NAME [VAR=VALUE ...] -- [CMAKE ARGUMENTS ...]: the exit status; output in NAME.log.
configure() {
  local name=$1 env=()
  shift
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  env "${env[@]}" "$cmake" -S "$source" -B "$scratch/$name" -G Ninja -DQLX_TESTS=OFF \
    -DQLX_BENCH=OFF "$@" >"$scratch/$name.log" 2>&1
}

# A table: name, environment, arguments, the packages the error must name.
check_error() {
  local name=$1 env=$2 args=$3 packages=$4
  # shellcheck disable=SC2086
  if configure "$name" $env -- $args; then
    fail "$name: configuration succeeded without its dependency"
    return
  fi
  for package in $packages; do
    grep -q -- "$package" "$scratch/$name.log" || fail "$name: the error does not name $package"
  done
}
check_error no-qt "" "-DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON" "qt6-base-dev qt6-webengine-dev -DQLX_GUI=OFF"
check_error no-gio "PKG_CONFIG_LIBDIR=$scratch/none" "-DQLX_PROVIDER=OFF" "libglib2.0-dev -DQLX_GUI=OFF"
check_error no-gmime "PKG_CONFIG_LIBDIR=$scratch/none" "-DQLX_GUI=OFF" \
  "libgmime-3.0-dev -DQLX_PROVIDER=OFF"

# Both off on purpose: configures without Qt or GMime and has neither target.
if configure off PKG_CONFIG_LIBDIR="$scratch/none" -- -DQLX_GUI=OFF -DQLX_PROVIDER=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON; then
  targets=$(ninja -C "$scratch/off" -t targets all)
  for target in inkvault-reader qlx_maildir_provider; do
    grep -q "^$target:" <<<"$targets" && fail "off: $target is still built"
  done
  grep -q "^inkvault:" <<<"$targets" || fail "off: inkvault is not built"
else
  fail "off: configuration failed"; cat "$scratch/off.log"
fi

# Defaults: both parts are there.
if configure defaults -- ; then
  targets=$(ninja -C "$scratch/defaults" -t targets all)
  for target in inkvault-reader qlx_maildir_provider inkvault; do
    grep -q "^$target:" <<<"$targets" || fail "defaults: $target is not built"
  done
else
  fail "defaults: configuration failed"; cat "$scratch/defaults.log"
fi
[ "$failures" -eq 0 ] && echo "configure options: all cases passed"
exit $((failures > 0))
