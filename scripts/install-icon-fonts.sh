#!/usr/bin/env bash
# Fetches the Font Awesome 6 Free icon fonts (solid, regular, brands) from the npm registry and
# installs them where the program looks for its icon fonts. Safe to run again: an installed
# set is kept.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
dest=${ZR_ICON_FONT_DIR:-/usr/local/share/zorvikrurez/fonts}
wanted=(fa-solid-900.ttf fa-regular-400.ttf fa-brands-400.ttf)

have_all=1
for f in "${wanted[@]}"; do [ -s "$dest/$f" ] || have_all=0; done
if [ "$have_all" = 1 ]; then
  echo "Icon fonts already installed in $dest"
  exit 0
fi

if ! command -v npm >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  source "$(dirname "$0")/apt-lock.sh"
  apt_get install -y --no-install-recommends npm
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# npm pack only downloads the package archive; nothing is installed or run.
for attempt in 1 2 3; do
  if (cd "$work" && npm pack --silent '@fortawesome/fontawesome-free@6' >/dev/null); then break; fi
  if [ "$attempt" = 3 ]; then echo "Could not fetch @fortawesome/fontawesome-free 6" >&2; exit 1; fi
  sleep 5
done
tar -xzf "$work"/fortawesome-fontawesome-free-*.tgz -C "$work"
$SUDO mkdir -p "$dest"
for f in "${wanted[@]}"; do
  $SUDO install -m 0644 "$work/package/webfonts/$f" "$dest/$f"
done
$SUDO install -m 0644 "$work/package/LICENSE.txt" "$dest/FontAwesome-LICENSE.txt"
echo "Icon fonts installed in $dest"
