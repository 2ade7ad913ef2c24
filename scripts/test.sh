#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a plain build
# and once under AddressSanitizer and UndefinedBehaviorSanitizer, the leak checker on;
# then builds the Debian package and checks it.
# --werror makes every compiler warning an error (CI passes it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

werror=OFF
for arg in "$@"; do
    case $arg in
        --werror) werror=ON ;;
        *) echo "usage: $0 [--werror]" >&2; exit 2 ;;
    esac
done

"$root/scripts/install-deps.sh" test
jobs=$(nproc)

run_suite() {
    local dir=$1; shift
    cmake -S "$root" -B "$dir" -DQUORVALE_WERROR=$werror "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure --no-tests=error -j"$jobs")
}

echo "== tests =="
run_suite "$root/build" -DQUORVALE_BUILD_TESTS=ON -DQUORVALE_SANITIZE=OFF
echo "== tests under the sanitizers =="
run_suite "$root/build-asan" -DQUORVALE_SANITIZE=ON -DQUORVALE_BUILD_TESTS=ON -DQUORVALE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug

# The Debian package: a release build of the program, lintian and the package's contents.
if command -v dpkg-deb >/dev/null && command -v lintian >/dev/null; then
    echo "== Debian package =="
    "$root/tests/package/check_package.sh"
fi
