# SPDX-License-Identifier: MIT
# Shared by scripts/run and scripts/test: installs the Debian packages the build needs.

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

build_packages=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libjpeg-dev fonts-dejavu-core
  xdg-utils shared-mime-info libfile-mimeinfo-perl)
test_packages=(libgtest-dev libbenchmark-dev xvfb xauth xdotool libreoffice-writer-nogui dpkg-dev
  desktop-file-utils dbus-daemon at-spi2-core)

jobs=$(nproc)
