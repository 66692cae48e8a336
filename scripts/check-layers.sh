#!/usr/bin/env bash
# check-layers.sh [root]: fails when a file includes a folder above its own layer.
#   platform/ includes only platform/;
#   core/ (the shared services) includes only core/ and platform/;
#   params/ does not include tables/ (tables/ builds on params/);
#   nothing below the shell and the window (core/, params/, tables/, settings/, dsp/, engine/,
#   audio_io/) includes app/ or gui/.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2
bad=0
# check <folder> <regex of forbidden include prefixes> <why>
check() {
  [ -d "$1" ] || return 0
  local hits
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($2)" "$1")
  if [ -n "$hits" ]; then
    echo "$3:"
    echo "$hits"
    bad=1
  fi
}
project='app/|gui/|core/|params/|tables/|settings/|dsp/|engine/|audio_io/'
check platform "$project" "platform/ includes a folder of the project above it"
check core 'app/|gui/|params/|tables/|settings/|dsp/|engine/|audio_io/' "core/ includes a layer above it"
check params 'tables/' "params/ includes tables/, which builds on it"
for folder in params tables settings dsp engine audio_io; do
  check "$folder" 'app/|gui/' "$folder/ includes the shell or the window"
done
exit $bad
