#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian 12 packages Tarvelo needs to build, test and run,
# skipping those already present. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format-14 libclang-rt-14-dev
  # running and testing the window
  qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
  xvfb openbox xdotool wmctrl x11-utils imagemagick poppler-utils
  at-spi2-core python3-pyatspi dbus-x11
  # the reference model's values at high precision, for its tests
  python3-mpmath
  # installing: man pages from --help, the PNG icon, the checks of the
  # installed files, the AppStream data a software centre reads
  help2man librsvg2-bin desktop-file-utils appstream appstream-compose man-db groff-base
  file bash-completion
  # the Debian packages (debian/, scripts/package), their checks and the
  # comparison of two builds; the window's tests of the package build run on
  # a virtual display (xvfb-run)
  dpkg-dev debhelper lintian diffoscope-minimal xauth git xz-utils
  # the help's plots, drawn at build time from tarvelo-calc's output
  gnuplot-nox
  # a Russian locale for the tests, built with localedef
  locales
  # the Windows build of the engine and tarvelo-calc, and running it (Wine)
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing Debian packages: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold the dpkg lock for a while: wait for it.
apt_get() {
  local tries=0
  until "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=120 "$@"; do
    tries=$((tries + 1))
    [ $tries -ge 5 ] && return 1
    echo "apt-get $1 failed; trying again in 15 s" >&2
    sleep 15
  done
}
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
