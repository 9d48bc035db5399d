#!/usr/bin/env bash
# Installs the built library into a fresh prefix and builds a small program against it, once
# through CMake's find_package and once through pkg-config, then runs both.
set -euo pipefail
build=$1 consumer=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Installed in one place, used from another: nothing may point back to where it was put.
cmake --install "$build" --prefix "$work/installed" >/dev/null
prefix=$work/moved/prefix
mkdir -p "$work/moved"
mv "$work/installed" "$prefix"

cmake -S "$consumer" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer"

flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs tavrel)
"$cxx" -std=c++17 -o "$work/pc-consumer" "$consumer/consumer.cpp" $flags
"$work/pc-consumer"
