#!/usr/bin/env bash
# Builds the program for release and packs it with CPack as dist/quorvale_<version>_amd64.deb,
# for `sudo apt-get install ./dist/quorvale_<version>_amd64.deb`. The build folder
# (build-package/, or $QUORVALE_PACKAGE_BUILD) is kept, so a second run rebuilds only
# what changed. Prints the package's path as its last line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUORVALE_PACKAGE_BUILD:-$root/build-package}
dist=$root/dist
"$root/scripts/install-deps.sh" package

# Debian's hardening flags, less -g and the source-path map: the package is stripped and
# holds no source paths, so both would only cost build time and ccache hits from checkouts
# in other folders.
flags() {
    DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath" \
        DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get "$1"
}
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
fi
# The release date in the changelog is the last commit's, so the same commit packs the same.
if [[ -z ${SOURCE_DATE_EPOCH:-} ]] && epoch=$(git -C "$root" log -1 --format=%ct 2>/dev/null); then
    export SOURCE_DATE_EPOCH=$epoch
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DQUORVALE_BUILD_TESTS=OFF -DQUORVALE_BUILD_BENCH=OFF "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
# The program's target brings its pictures, tune, icons, help and manual pages; the
# classroom's administrator tool is installed beside it.
cmake --build "$build" -j"$(nproc)" --target quorvale quorvale-classroom

rm -f "$build"/quorvale_*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/quorvale_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "cpack made no quorvale_*_amd64.deb" >&2; exit 1; }
mkdir -p "$dist"
mv "${debs[0]}" "$dist/"
echo "$dist/$(basename "${debs[0]}")"
