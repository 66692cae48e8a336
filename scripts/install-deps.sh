#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# apt_get waits while another package manager (an automatic update) holds the lock.
source "$(dirname "$0")/apt-lock.sh"
apt_get update
apt_get install -y --no-install-recommends \
  g++ clang cmake ninja-build pkg-config \
  libfftw3-dev portaudio19-dev libasound2-dev libfreetype-dev libsdl2-dev nlohmann-json3-dev \
  libgtest-dev libgmock-dev libbenchmark-dev
# GUI: the D-Bus library for the tray, X11 for the desktop's DPI, the program's fonts
# (sans-serif and bold, monospaced, seven-segment) and a virtual X server for the window tests.
apt_get install -y --no-install-recommends \
  libdbus-1-dev libx11-dev libxtst-dev \
  fonts-open-sans fonts-dejavu-core fonts-inconsolata fonts-dseg \
  xvfb xauth ca-certificates
# JACK: the server (its dummy backend drives the end-to-end test) and the client library the test
# client links; the realtime-priority question is answered "no" before the package asks it.
echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections
apt_get install -y --no-install-recommends jackd2 libjack-jackd2-dev
# PipeWire with its JACK library and its session manager, on a session bus of its own: the
# end-to-end test of a desktop's sound server (run under pw-jack) starts its own daemon.
apt_get install -y --no-install-recommends pipewire pipewire-bin pipewire-jack wireplumber dbus
# PipeWire's headers: the program reads PipeWire's graph (which nodes form one loopback) through
# the library PipeWire's JACK library loads.
apt_get install -y --no-install-recommends libpipewire-0.3-dev
bash "$(dirname "$0")/install-icon-fonts.sh"
