#!/usr/bin/env bash
# Checks the Debian package: builds it with scripts/package.sh (or takes the .deb given),
# runs lintian, which must report no error, and compares the package's name, fields, file
# list and Depends with the tables below.
#
# usage: check_package.sh [PACKAGE.deb]

# ok never fails, so "CHECK && ok ... || flunk ..." reads as an if.
# shellcheck disable=SC2015
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

passed=0 failed=0
ok() {
    echo "ok - $*"
    passed=$((passed + 1))
}
flunk() {
    echo "FAIL: $*"
    failed=$((failed + 1))
}
for tool in dpkg-deb lintian; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh test)"; exit 1; }
done

if [[ $# -ge 1 ]]; then
    deb=$1
else
    deb=$("$root/scripts/package.sh" | tail -n 1)
fi
[[ -f $deb ]] || { echo "FAIL: no package at $deb"; exit 1; }

# The one version number, as CMakeLists.txt gives it to project().
version=$(sed -nE 's/^project\(Quorvale VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")
[[ $(basename "$deb") == "quorvale_${version}_amd64.deb" ]] &&
    ok "named quorvale_${version}_amd64.deb" || flunk "named $(basename "$deb"), not quorvale_${version}_amd64.deb"

fields=("Package quorvale" "Version $version" "Architecture amd64" "Section education")
for pair in "${fields[@]}"; do
    read -r field want <<<"$pair"
    got=$(dpkg-deb -f "$deb" "$field")
    [[ $got == "$want" ]] && ok "$field: $want" || flunk "$field is '$got', not '$want'"
done

# --- lintian ---------------------------------------------------------------------------
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
lintian "$deb" >"$log" 2>&1 || status=$?
grep -E '^[EW]: ' "$log" || true
errors=$(grep -c '^E: ' "$log" || true)
if [[ $errors -gt 0 ]]; then
    flunk "lintian reports $errors error(s)"
elif [[ $status -ne 0 ]]; then
    flunk "lintian failed with exit status $status: $(tail -n 3 "$log")"
else
    ok "lintian reports no error"
fi

# --- files ---------------------------------------------------------------------------
# One line per entry: its kind (d folder, x executable file, f other file, l link) and
# its path, a link followed by "-> target".
listing=$(dpkg-deb -c "$deb" | awk '{
    kind = substr($1, 1, 1)
    if (kind == "-") kind = (substr($1, 10, 1) == "x") ? "x" : "f"
    line = kind
    for (i = 6; i <= NF; i++) line = line " " $i
    print line }')

usr=./usr
program=$usr/lib/quorvale
required=(
    "x $program/quorvale"
    "l $usr/bin/quorvale -> ../lib/quorvale/quorvale"
    "f $program/Rizadu.mp3"
    "f $program/libquorvale_media_device.so"
    "f $program/libquorvale_commands.so"
    "f $program/libquorvale_windows.so"
    "f $program/help.chm"
    "f $program/background/main.jpg"
    "f $usr/share/applications/quorvale.desktop"
    "f $usr/share/metainfo/org.quorvale.Quorvale.metainfo.xml"
    "f $usr/share/man/man1/quorvale.1.gz"
    "x $usr/bin/quorvale-classroom"
    "f $usr/share/man/man1/quorvale-classroom.1.gz"
    "f $usr/share/doc/quorvale/copyright"
    "f $usr/share/doc/quorvale/changelog.gz"
)
for n in 0 1 2 3 4 5 6 7 8 9; do required+=("f $program/background/$n.jpg"); done
for size in 48 64 128 256; do required+=("f $usr/share/icons/hicolor/${size}x$size/apps/quorvale.png"); done
for entry in "${required[@]}"; do
    grep -qxF "$entry" <<<"$listing" && ok "holds $entry" || flunk "lacks $entry"
done

outside=$(awk '$2 != "./" && index($2, "./usr/") != 1 { print $2 }' <<<"$listing")
[[ -z $outside ]] && ok "every file is under /usr" || flunk "files outside /usr: $outside"

# A file of the package; empty when it has none.
member() { dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "$1" 2>/dev/null || true; }

# The menu starts the program by its full path.
exec_line=$(member ./usr/share/applications/quorvale.desktop | grep '^Exec=' || true)
[[ $exec_line == "Exec=/usr/bin/quorvale" ]] && ok "the desktop entry runs /usr/bin/quorvale" ||
    flunk "the desktop entry's line is '$exec_line'"
format=$(member ./usr/share/doc/quorvale/copyright | head -n 1)
[[ $format == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] &&
    ok "the copyright file is machine-readable" || flunk "the copyright file begins '$format'"

# --- Depends -------------------------------------------------------------------------
# What the program loads at run time without linking it, then what dpkg-shlibdeps finds.
depends=(gstreamer1.0-plugins-base gstreamer1.0-plugins-good fonts-arphic-uming
         fonts-arphic-gkai00mp fonts-wqy-microhei qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql
         libqt6widgets6 libqt6gui6 libqt6core6 libqt6multimedia6 libc6 libstdc++6)
names=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n' | awk '{ print $1 }')
for package in "${depends[@]}"; do
    grep -qxF "$package" <<<"$names" && ok "depends on $package" || flunk "does not depend on $package"
done

echo "package: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
