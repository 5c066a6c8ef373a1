#!/usr/bin/env bash
# The desktop icon: the money bag on a dark rounded tile, 128 x 128.
set -euo pipefail
cd "$(dirname "$0")/.."
/usr/bin/convert -size 128x128 xc:none -fill '#1d2b22' -draw 'roundrectangle 4,4 123,123 22,22' \
  \( bundle/Resources/moneybag.gif -fuzz 2% -transparent white -resize 104x104 \) \
  -gravity center -composite bundle/Resources/vantorra.png
