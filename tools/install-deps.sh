#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the machine
# lacks. Run as root on Debian 12; does nothing when everything is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ zlib1g-dev googletest libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
  wine wine64 fonts-wine xvfb xauth locales
  wmdocker  # an XEMBED tray manager, for the tray in the end-to-end tests
  dpkg-dev
  nlohmann-json3-dev libyaml-cpp-dev  # the launchers' JSON and YAML files, for the watcher's --find
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests of the Russian code page run Wine under LC_ALL=ru_RU.UTF-8. Wine
# takes the code page (1251) from that name alone, but names files on the
# Linux side in the locale's character set, which is plain ASCII until the
# locale has been made: folders of Cyrillic name could not be created.
if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
  echo "Making the locale ru_RU.UTF-8"
  localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
