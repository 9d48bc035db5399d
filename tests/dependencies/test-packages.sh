#!/usr/bin/env bash
# Configures the tree once for each package only the tests need (tools/packages-test and
# tools/packages-package), with that package's look-up made to fail: the configuration must go
# through, say so in one line naming the package, and leave out exactly the tests that need it
# (a target, a test, or a suite filtered out of a test program). Exits 77 (skipped) on a machine
# that lacks one of them already.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PACKAGE: what goes without it. target:T (T is no longer a target), test:T (no test T),
# filter:T:F (test program T discovers its tests with the filter F), nothing (no look-up: a
# tool of tools/test's own, or part of every Debian).
declare -A leaves=(
    [libgtest-dev]="target:tavrel_tests test:missing_dependencies"
    [libbenchmark-dev]="target:viewer_bench"
    [libcpp-httplib-dev]="target:serve_tests target:fleet_program_tests"
    [python3]="test:folder_graph test:folders_include_one_way test:serve_page_in_browser
               test:fleet_page_in_browser"
    [chromium]="test:serve_page_in_browser test:fleet_page_in_browser"
    [tmux]="target:live_view_tests filter:fleet_program_tests:-Fleet.TilesInATerminal*"
    [mosquitto]="filter:mqtt_program_tests:-MqttPublish.*:MqttSubscribe.*:CredentialBrokers.*
                 filter:mqtt_tests:-SubscribedReplies.* filter:fleet_program_tests:-Fleet.*
                 test:fleet_page_in_browser"
    [mosquitto-clients]="filter:mqtt_program_tests:-MqttPublish.*:MqttSubscribe.*:CredentialBrokers.*
                         filter:mqtt_tests:-SubscribedReplies.* filter:fleet_program_tests:-Fleet.*"
    [openssl]="filter:mqtt_program_tests:-CredentialBrokers.*"
    [git]="test:install_and_consume"
    [man-db]="command:debian_package:FALSE"
    [dpkg-dev]="test:debian_package"
    [file]="test:debian_package"
    [help2man]="test:debian_package"
    [clang]="nothing" [libclang-rt-14-dev]="nothing" [clang-format]="nothing"
    [util-linux]="nothing"
)

configure() {  # BUILD_DIR [MISSING]
    cmake -S "$source" -B "$1" -DTAVREL_TEST_PACKAGES_MISSING="${2:-}" >"$1.out" 2>&1
}
# Whole outputs, not a pipe a grep -q would break.
has_target() { grep -qx "\.\.\. $2" <<<"$(cmake --build "$1" --target help)"; }
has_test() { grep -q "Test *#[0-9]*: $2\$" <<<"$(ctest --test-dir "$1" -N)"; }
test_command() {
    ctest --test-dir "$1" --show-only=json-v1 |
        /usr/bin/python3 -c 'import json,sys; print(" ".join(next(t["command"] for t in json.load(sys.stdin)["tests"] if t["name"] == sys.argv[1])))' "$2"
}
has_filter() {  # BUILD_DIR TARGET FILTER
    grep -rqF -- "TEST_FILTER=$3" "$1"/tests/*/CMakeFiles/"$2".dir/build.make
}

# Whether what $package leaves out is there in BUILD_DIR (yes) or gone (no).
expect() {  # BUILD_DIR yes|no PACKAGE
    local build=$1 want=$2 package=$3 item kind name rest there
    for item in ${leaves[$package]}; do
        kind=${item%%:*} rest=${item#*:} name=${rest%%:*}
        case $kind in
            nothing) continue ;;
            target) has_target "$build" "$name" && there=yes || there=no ;;
            test) has_test "$build" "$name" && there=yes || there=no ;;
            filter) has_filter "$build" "$name" "${rest#*:}" && there=no || there=yes ;;
            command) [[ $(test_command "$build" "$name") == *" ${rest#*:}" ]] && there=no ||
                         there=yes ;;
        esac
        if [ "$there" != "$want" ]; then
            echo "test-packages: without $package, $item should be $([ "$want" = yes ] &&
                echo there || echo gone)" >&2
            return 1
        fi
    done
}

configure "$work/all"
if grep -q '^Test package\|help2man not found' "$work/all.out"; then
    echo "this machine lacks test packages already:"
    grep '^Test package\|help2man not found' "$work/all.out"
    exit 77
fi
read -r -a packages <<<"$(cat "$source/tools/packages-test" "$source/tools/packages-package" | tr '\n' ' ')"
[ ${#packages[@]} -gt 0 ] || { echo "test-packages: no packages listed" >&2; exit 1; }
failed=0
for package in "${packages[@]}"; do
    [ -n "${leaves[$package]:-}" ] || { echo "test-packages: $package is not in the table" >&2; failed=1; continue; }
    expect "$work/all" yes "$package" || failed=1
    build=$work/without-$package
    if ! configure "$build" "$package"; then
        echo "test-packages: the configuration failed without $package:" >&2
        tail -n 20 "$build.out" >&2
        failed=1
        continue
    fi
    said=$(grep '^Test package\|not found' "$build.out" || true)
    if [ "${leaves[$package]}" = nothing ]; then
        [ -z "$said" ] || { echo "test-packages: without $package CMake said: $said" >&2; failed=1; }
    elif [ "$(wc -l <<<"$said")" -ne 1 ] || ! grep -qw -- "$package" <<<"$said"; then
        echo "test-packages: without $package, not one line naming it: $said" >&2
        failed=1
    fi
    expect "$build" no "$package" || failed=1
    rm -rf "$build"
done
[ "$failed" -eq 0 ] && echo "test-packages: each of ${#packages[@]} packages missing alone: passed"
exit "$failed"
