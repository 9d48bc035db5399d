#!/usr/bin/env bash
# Builds a small program against the library in every way docs/library.md offers and runs it:
# the installed build through find_package and through pkg-config, the source tree through
# add_subdirectory and through FetchContent from a git repository, and once a shared build;
# and it compiles the README's example.
set -euo pipefail
build=$1 source=$2 consumer=$3 cxx=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; return 1; }; }

# Configures, builds and runs the consumer in $1, with the remaining arguments for CMake.
consume() {
    local tree=$1
    shift
    quiet cmake -S "$tree" -B "$tree/build" -DCMAKE_CXX_COMPILER="$cxx" "$@"
    quiet cmake --build "$tree/build" -j 4
    "$tree/build/consumer"
}

# Installed in one place, used from another: nothing may point back to where it was put.
quiet cmake --install "$build" --prefix "$work/installed"
prefix=$work/moved/prefix
mkdir -p "$work/moved"
mv "$work/installed" "$prefix"

echo "== find_package"
cp -r "$consumer" "$work/find"
consume "$work/find" -DCMAKE_PREFIX_PATH="$prefix"

echo "== pkg-config"
flags=$(PKG_CONFIG_PATH="$prefix/lib/pkgconfig" pkg-config --cflags --libs tavrel)
"$cxx" -std=c++17 -o "$work/pc-consumer" "$consumer/consumer.cpp" $flags
"$work/pc-consumer"

echo "== the README's example, built as the README says"
sed -n '/^```cpp$/,/^```$/{/^```/d;p}' "$source/README.md" >"$work/app.cpp"
[ -s "$work/app.cpp" ] || { echo "the README shows no C++ example" >&2; exit 1; }
"$cxx" -std=c++17 -Wall -Wextra -Werror -o "$work/app" "$work/app.cpp" $flags

# The tree as it stands, uncommitted work included, becomes one commit of a throwaway
# repository, so what is tested is what is on disk.
snapshot=$work/snapshot
mkdir -p "$snapshot"
tar -C "$source" --exclude-vcs --exclude='./build*' --exclude=./out -cf - . |
    tar -C "$snapshot" -xf -
git -C "$snapshot" init -q
git -C "$snapshot" add -A
git -C "$snapshot" -c user.name=install-test -c user.email=install-test@localhost \
    commit -q -m "tree under test"
commit=$(git -C "$snapshot" rev-parse HEAD)

echo "== add_subdirectory"
cp -r "$consumer" "$work/parent"
git clone -q "$snapshot" "$work/parent/tavrel"
consume "$work/parent" -DTAVREL_VIA=subdirectory

echo "== FetchContent"
cp -r "$consumer" "$work/fetch"
consume "$work/fetch" -DTAVREL_VIA=fetchcontent -DTAVREL_GIT_REPOSITORY="$snapshot" \
    -DTAVREL_GIT_TAG="$commit"

echo "== shared library"
quiet cmake -S "$snapshot" -B "$work/shared-build" -DCMAKE_CXX_COMPILER="$cxx" \
    -DBUILD_SHARED_LIBS=ON -DTAVREL_BUILD_EXTRAS=OFF
quiet cmake --build "$work/shared-build" -j 4
quiet cmake --install "$work/shared-build" --prefix "$work/shared"
library=$work/shared/lib/libtavrel.so
soname=$(readelf -d "$library.1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libtavrel.so.1 ] || { echo "SONAME is '$soname', not libtavrel.so.1" >&2; exit 1; }
[ "$(readlink "$library")" = libtavrel.so.1 ] || { echo "no libtavrel.so link" >&2; exit 1; }
[ "$(readlink "$library.1")" = libtavrel.so.1.0.0 ] || { echo "no .so.1 link" >&2; exit 1; }
cp -r "$consumer" "$work/shared-consumer"
consume "$work/shared-consumer" -DCMAKE_PREFIX_PATH="$work/shared"
readelf -d "$work/shared-consumer/build/consumer" | grep -q 'NEEDED.*\[libtavrel\.so\.1\]' ||
    { echo "the consumer does not need libtavrel.so.1" >&2; exit 1; }
