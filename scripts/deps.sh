#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing. Sourced by run.sh and test.sh.
KW_PACKAGES=(build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev librecast-dev nlohmann-json3-dev libstb-dev
  libimgui-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2 xvfb xauth fonts-wqy-microhei fonts-dejavu-core)
# The test command also checks the formatting and builds the fuzz targets with clang's libFuzzer.
KW_TEST_PACKAGES=(git clang-format clang libclang-rt-14-dev)

# kw_install_deps [test]: with "test", the test command's packages too.

kw_install_deps() {
  local missing=() wanted=("${KW_PACKAGES[@]}")
  [ "${1:-}" = test ] && wanted+=("${KW_TEST_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local line="apt-get install -y --no-install-recommends ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Kestrelwood needs these Debian packages, which are not installed:" >&2
    echo "  ${missing[*]}" >&2
    echo "Install them as root, then run this command again:" >&2
    echo "  sudo apt-get update && sudo $line" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null || {
    echo "Installing the packages failed; run by hand: apt-get update && $line" >&2
    exit 1
  }
}
