# SPDX-License-Identifier: MIT
# Shared by scripts/run, scripts/test and scripts/release: installs the Debian packages the build needs.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the given packages that are missing, with one apt-get run. NAME=VERSION (the
# version a glob, as apt-get takes it) also replaces another version installed, a newer one too.
install_missing() {
  local missing=()
  local package name version installed
  for package in "$@"; do
    name=${package%%=*} version=
    [ "$name" = "$package" ] || version=${package#*=}
    installed=$(dpkg-query -W -f='${Status} ${Version}' "$name" 2>/dev/null) || installed=
    # shellcheck disable=SC2053 # the version is a glob
    [[ $installed == "install ok installed "* ]] && [[ -z $version || ${installed##* } == $version ]] \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends --allow-downgrades "${missing[@]}"
}

# Wine's 32-bit half is built for i386, which a fresh amd64 Debian does not know yet.
enable_i386() {
  dpkg --print-foreign-architectures | grep -qx i386 && return 0
  echo "Enabling the i386 architecture"
  as_root dpkg --add-architecture i386 || return 1
  as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# What building and running the program need: scripts/run installs these alone.
# Qt's private headers and the Wayland client library with the activation protocol's description
# (wayland-protocols) ask the compositor for an activation token. qt6-l10n-tools: lrelease, which
# makes the notice's translations at build time.
build_packages=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
  qt6-l10n-tools libwayland-dev wayland-protocols libjpeg-dev libglib2.0-dev fonts-dejavu-core
  shared-mime-info)
# A release: the Windows installer (wixl), the signatures (osslsigncode), the check of the signing
# certificate (openssl), the .deb (dpkg-dev), the commit's time (git). osslsigncode is Debian 12's
# own 2.5, whatever a machine had installed (a backport's 2.9): the version the release and its
# tests are made and checked with.
release_osslsigncode_version=2.5
release_packages=(wixl "osslsigncode=$release_osslsigncode_version-*" openssl dpkg-dev git)
# scripts/check-release adds what reads an installer's tables and files back.
release_check_packages=(msitools)
# What the tests and benchmarks add. xdg-utils and libfile-mimeinfo-perl: the opener benchmark's
# comparison with xdg-open. The release's tests name differing bytes (diffoscope) and make
# throwaway signing certificates (openssl) and a timestamp authority on the loopback address
# (python3's HTTP server in front of openssl ts). strace: the test that a press opens its document
# once. libxtst-dev: the opener benchmark's press of the program's button. libglib2.0-bin:
# `gio open`, against which the field codes of a desktop entry are compared. sway and wtype: the
# compositor with the activation protocol, and a keyboard that presses there.
# qt6-translations-l10n: Qt's own words (qtbase_ru.qm), which the notice's standard button takes
# where the system has them; locales: the notice's tests build ru_RU.UTF-8, kk_KZ.UTF-8 and
# de_DE.UTF-8 with localedef into a folder of their own.
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils libreoffice-writer-nogui
  desktop-file-utils appstream lintian weston qt6-wayland dbus-daemon at-spi2-core mmdebstrap xdg-utils
  libfile-mimeinfo-perl "${release_packages[@]}" "${release_check_packages[@]}" diffoscope openssl
  python3 strace libxtst-dev libglib2.0-bin sway wtype qt6-translations-l10n locales)
# The 32-bit Windows build and its tests under Wine: wine32 alone gives a 32-bit prefix, which is
# all a 32-bit program needs. fonts-wine (only recommended) holds Wine's Tahoma, MS Sans Serif and
# Marlett (the caption buttons); Wine does not look for them there, so a test prefix needs copies in
# C:\windows\Fonts. locales lets a test build ru_RU.UTF-8 (code page 1251) with localedef into a
# folder of its own. libstb-dev holds the JPEG decoder the Windows program compiles in. Xvfb,
# xdotool and the GoogleTest sources come with the packages above.
windows_packages=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine icoutils locales libstb-dev)

jobs=$(nproc)
