#!/usr/bin/env bash
# Rebuilds the skin's generated files from their sources: the two faces
# (make_fonts.py), then every image and slideshow picture, painted by
# painter/SkinPainter.cpp (compiled here against the installed Qt). The
# results are committed beside this script.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
python3 "$here/make_fonts.py" "$here/fonts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O1 -fPIC "$here/painter/SkinPainter.cpp" -o "$work/SkinPainter" \
  $(pkg-config --cflags --libs Qt5Widgets)
rm -f "$here"/images/*.png "$here"/../external/slideshow/*.jpg
QT_QPA_PLATFORM=offscreen "$work/SkinPainter" "$here/images" "$here/../external/slideshow" \
  "$here/fonts/ExocetTavrenikOT-Medium" "$here/fonts/Sylfaen"
