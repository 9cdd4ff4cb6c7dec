#!/usr/bin/env bash
# Installs what building, running and testing Kelvo needs on a Debian 12 machine, if missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libpng-dev
    valgrind sigrok-cli python3
    libcpp-httplib-dev nlohmann-json3-dev chromium
    python3-pymeasure python3-pyvisa python3-pyvisa-py python3-serial python3-usb python3-pytest
    gcc-arm-none-eabi libstdc++-arm-none-eabi-newlib libnewlib-arm-none-eabi qemu-system-arm
    python3-pyvisa python3-pyvisa-py python3-serial usbip
    # The build with the chip's sizes (scripts/test-m32.sh): 32-bit compilers and Debian's i386
    # libraries of what the firmware's tests link.
    g++-multilib libgtest-dev:i386 libpng-dev:i386
)

# Node and npm for the front panel's browser test, unless a Node with npm is there already.
if ! command -v npm >/dev/null; then
    packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo_cmd[@]}" dpkg --add-architecture i386
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
