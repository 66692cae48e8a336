#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  g++ clang cmake ninja-build pkg-config \
  libfftw3-dev portaudio19-dev libfreetype-dev libsdl2-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev
