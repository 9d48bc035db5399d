#!/usr/bin/env bash
# Configures the tree as on a machine without CLI11 and without pkg-config's modules (tinfo,
# libmicrohttpd, libmosquitto): CMake must stop with one line for each, naming its Debian
# package, and the line that installs them all, before any raw search text of a directory's own
# look-up.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if PKG_CONFIG_LIBDIR=$work/none cmake -S "$source" -B "$work/build" \
    -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON >"$work/out" 2>&1; then
    echo "dependencies: the configuration went through without CLI11" >&2
    exit 1
fi
# shellcheck disable=SC2016 # the backticks are part of the messages
expected='CLI11 not found: install it with `apt-get install libcli11-dev`
tinfo not found: install it with `apt-get install libncurses-dev`
libmicrohttpd not found: install it with `apt-get install libmicrohttpd-dev`
libmosquitto not found: install it with `apt-get install libmosquitto-dev`
Install them all with `apt-get install libcli11-dev libncurses-dev libmicrohttpd-dev libmosquitto-dev`'
found=$(grep 'not found: \|^Install them all' "$work/out" || true)
if [ "$found" != "$expected" ] || grep -q 'Could not find\|package configuration file' "$work/out"; then
    echo "dependencies: CMake said:" >&2
    cat "$work/out" >&2
    exit 1
fi
