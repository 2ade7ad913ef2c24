#!/usr/bin/env bash
# Compiles the help pages of res/help into res/help.chm with chmcmd (Debian package
# fp-utils-3.2.2). The compiled file is kept in the repository, so building and running
# the program never needs that large package: run this after changing a page and commit
# the pages and help.chm together (the help test checks that they agree).
#
# The contents file help.hhc and the project file help.hhp are GBK-encoded: the project
# names the Chinese (PRC) language, and CHM viewers read the contents in its code page.
# Edit them with, for example, `iconv -f GBK -t UTF-8 help.hhc`, then convert back.
#
# units.html is written by the build from the program's table of units
# (dialogs/help/units.html in the build folder): name the build folder, as in
# `res/make_help_chm.sh build`, to take that page into res/help first.
set -euo pipefail

res=$(cd "$(dirname "$0")" && pwd)
src=$res/help

if [[ $# -ge 1 ]]; then
    cp "$1/dialogs/help/units.html" "$src/units.html"
fi

command -v chmcmd >/dev/null || {
    echo "chmcmd is missing: apt-get install fp-utils-3.2.2" >&2
    exit 1
}

# A contents file saved as UTF-8 by mistake would compile into a garbled contents tree.
for f in help.hhc help.hhp; do
    if ! iconv -f GBK -t UTF-16 "$src/$f" >/dev/null 2>&1; then
        echo "$f is not GBK text" >&2
        exit 1
    fi
    if LC_ALL=C grep -q '[^[:print:][:space:]]' "$src/$f" && iconv -f UTF-8 -t UTF-16 "$src/$f" >/dev/null 2>&1; then
        echo "$f looks like UTF-8; it must be GBK" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/*.html "$src"/*.css "$src/help.hhc" "$src/help.hhp" "$work/"
(cd "$work" && chmcmd --no-html-scan help.hhp >"$work/chmcmd.log" 2>&1) || {
    cat "$work/chmcmd.log" >&2
    exit 1
}
# chmcmd stamps the time of compiling into the file header (4 bytes at offset 16) and into
# the #SYSTEM record of code 10 (4 bytes, just before the record of code 9 that names the
# "HHA Version"). Both are set to zero, so that the same pages always give the same bytes.
chm=$work/help.chm
zero_at() { printf '\0\0\0\0' | dd of="$chm" bs=1 seek="$1" count=4 conv=notrunc status=none; }
hha=$(grep -obUa 'HHA Version' "$chm" | head -1 | cut -d: -f1)
record=$((hha - 12))
if [[ -z $hha || $(od -An -tx1 -j "$record" -N 4 "$chm" | tr -d ' ') != 0a000400 ]]; then
    echo "help.chm: no time stamp found where chmcmd 3.2.2 puts it" >&2
    exit 1
fi
zero_at 16
zero_at $((record + 4))
cp "$chm" "$res/help.chm"
echo "wrote $res/help.chm"
