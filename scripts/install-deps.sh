#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs to build and run ("run"), to build
# its Debian package ("package") or to build and pass its tests ("test"). Only missing
# packages are fetched.
set -euo pipefail

mode=${1:-run}

# lame is a build tool: the background tune is synthesised and encoded at build time.
runtime=(cmake g++ make qt6-base-dev qt6-multimedia-dev libgl-dev libfontconfig-dev
         gstreamer1.0-plugins-base gstreamer1.0-plugins-good
         fonts-arphic-uming fonts-arphic-ukai fonts-arphic-gkai00mp fonts-wqy-microhei
         qt6-translations-l10n xdg-utils lame
         libqt6sql6-sqlite qt6-charts-dev libqt6opengl6-dev
         libqt6sql6-psql qtkeychain-qt6-dev)
testing=(xvfb xauth xdotool x11-apps x11-utils imagemagick libx11-dev locales libbenchmark-dev
         openbox libchm-bin desktop-file-utils appstream gstreamer1.0-tools file
         poppler-utils dpkg-dev lintian clang-format
         python3 e2fsprogs unzip postgresql-15 valgrind git)
# CPack's Debian generator finds the package's library dependencies with dpkg-shlibdeps.
packaging=(dpkg-dev)

packages=("${runtime[@]}")
[ "$mode" = package ] && packages+=("${packaging[@]}")
[ "$mode" = test ] && packages+=("${testing[@]}")

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests check that numbers keep their decimal point under a comma-decimal locale.
if [ "$mode" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
fi
