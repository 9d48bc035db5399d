#!/usr/bin/env bash
# Builds the Debian package with tools/package, checks its fields and contents, unpacks it into
# a temporary root and uses it from there: the programs find the library through the package's
# own layout, the man pages render without warnings, and a consumer builds against the
# unpacked headers and CMake package. man, the fourth argument, renders the pages (FALSE: the
# pages are only looked for, on a machine without man-db).
set -euo pipefail
source=$1 consumer=$2 cxx=$3 man=${4:-/usr/bin/man}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }
quiet() { "$@" >"$work/log" 2>&1 || { cat "$work/log" >&2; return 1; }; }

echo "== tools/package"
CXX=$cxx quiet "$source/tools/package" "$work/build"
deb=$(tail -n 1 "$work/log")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(basename "$deb")" = "tavrel_$(field Version)_$(field Architecture).deb" ] ||
    fail "$deb is not named tavrel_VERSION_ARCH.deb"

echo "== fields"
for name in Package Version Architecture Maintainer Description Section Homepage Depends; do
    [ -n "$(field "$name")" ] || fail "no $name field"
done
depends=$(field Depends)
names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for library in libc6 libstdc++6 libpng16-16 libtinfo6; do
    grep -qxF "$library" <<<"$names" || fail "Depends lacks $library: $depends"
done
! grep -q -- '-dev' <<<"$depends" || fail "Depends names a build package: $depends"

echo "== contents"
lib=usr/lib/$(dpkg-architecture --query DEB_HOST_MULTIARCH)
dpkg-deb --contents "$deb" >"$work/contents"
for path in usr/bin/heatmap usr/bin/heatmap-demo usr/bin/heatmap-sim usr/bin/tavrel-ports \
    "$lib/libtavrel.so.1 -> libtavrel.so.1.0.0" "$lib/libtavrel.so -> libtavrel.so.1" \
    usr/include/Tavrel/SerialPort.hpp "$lib/cmake/Tavrel/TavrelConfig.cmake" \
    "$lib/pkgconfig/tavrel.pc" usr/share/doc/tavrel/README.md; do
    grep -q " \./$path\$" "$work/contents" || fail "the package lacks $path"
done

echo "== unpacked"
root=$work/root
dpkg -x "$deb" "$root"
soname=$(readelf -d "$root/$lib/libtavrel.so.1.0.0" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libtavrel.so.1 ] || fail "SONAME is '$soname', not libtavrel.so.1"
for program in heatmap heatmap-demo heatmap-sim tavrel-ports; do
    ! readelf -d "$root/usr/bin/$program" | grep -Eq 'R(UN)?PATH' ||
        fail "$program carries a run path; the package's must come from /usr"
done
export LD_LIBRARY_PATH=$root/$lib
version=$("$root/usr/bin/heatmap" --version)
[ "$version" = "heatmap $(field Version)" ] || fail "heatmap --version says '$version'"
help=$("$root/usr/bin/tavrel-ports" --help)
grep -q '^Usage: tavrel-ports' <<<"$help" || fail "tavrel-ports --help shows no usage: $help"

echo "== man pages"
for program in heatmap heatmap-demo heatmap-sim tavrel-ports; do
    page=$root/usr/share/man/man1/$program.1.gz
    [ -f "$page" ] || fail "no man page $program(1)"
    [ "$man" != FALSE ] || continue
    warnings=$(MANWIDTH=80 "$man" --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program(1) renders with warnings: $warnings"
    text=$(MANWIDTH=80 "$man" -l "$page" 2>/dev/null)
    grep -q '^EXIT STATUS' <<<"$text" ||
        fail "$program(1) lacks its hand-written part"
done

echo "== consumer of the unpacked package"
cp -r "$consumer" "$work/consumer"
quiet cmake -S "$work/consumer" -B "$work/consumer/build" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$root/usr"
quiet cmake --build "$work/consumer/build"
"$work/consumer/build/consumer"
