# SPDX-License-Identifier: MIT
# Shared by scripts/run, scripts/test and scripts/release: installs the Debian packages the build needs.

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs those of the given packages that are missing, with one apt-get run.
install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get -o DPkg::Lock::Timeout=900 update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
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
# A release: the Windows installer (wixl), the signatures (osslsigncode), the .deb (dpkg-dev), the
# commit's time (git).
release_packages=(wixl osslsigncode dpkg-dev git)
# What the tests and benchmarks add. xdg-utils and libfile-mimeinfo-perl: the opener benchmark's
# comparison with xdg-open. The release's tests read installers back (msitools), name differing
# bytes (diffoscope) and make a throwaway signing certificate (openssl). strace: the test that a
# press opens its document once. libxtst-dev: the opener benchmark's press of the program's button.
# libglib2.0-bin: `gio open`, against which the field codes of a desktop entry are compared.
# sway and wtype: the compositor with the activation protocol, and a keyboard that presses there.
# qt6-translations-l10n: Qt's own words (qtbase_ru.qm), which the notice's standard button takes
# where the system has them; locales: the notice's tests build ru_RU.UTF-8, kk_KZ.UTF-8 and
# de_DE.UTF-8 with localedef into a folder of their own.
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils libreoffice-writer-nogui
  desktop-file-utils appstream lintian weston qt6-wayland dbus-daemon at-spi2-core mmdebstrap xdg-utils
  libfile-mimeinfo-perl "${release_packages[@]}" msitools diffoscope openssl strace libxtst-dev
  libglib2.0-bin sway wtype qt6-translations-l10n locales)
# The 32-bit Windows build and its tests under Wine: wine32 alone gives a 32-bit prefix, which is
# all a 32-bit program needs. fonts-wine (only recommended) holds Wine's Tahoma, MS Sans Serif and
# Marlett (the caption buttons); Wine does not look for them there, so a test prefix needs copies in
# C:\windows\Fonts. locales lets a test build ru_RU.UTF-8 (code page 1251) with localedef into a
# folder of its own. libstb-dev holds the JPEG decoder the Windows program compiles in. Xvfb,
# xdotool and the GoogleTest sources come with the packages above.
windows_packages=(g++-mingw-w64-i686 wine wine32:i386 fonts-wine icoutils locales libstb-dev)

jobs=$(nproc)
