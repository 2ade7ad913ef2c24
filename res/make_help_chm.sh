#!/usr/bin/env bash
# Compiles the help pages of res/help into res/help.chm with chmcmd (Debian package
# fp-utils-3.2.2). The compiled file is kept in the repository, so building and running
# the program never needs that large package: run this after changing a page and commit
# the pages and help.chm together (the help test checks that they agree).
#
# The contents file help.hhc and the project file help.hhp are GBK-encoded: the project
# names the Chinese (PRC) language, and CHM viewers read the contents in its code page.
# Edit them with, for example, `iconv -f GBK -t UTF-8 help.hhc`, then convert back.
set -euo pipefail

res=$(cd "$(dirname "$0")" && pwd)
src=$res/help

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
cp "$work/help.chm" "$res/help.chm"
echo "wrote $res/help.chm"
