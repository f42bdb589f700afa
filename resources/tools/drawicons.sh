#!/bin/sh
# Redraws the pictures under resources/images and the desktop icons under resources/dist/icons.
# Needs g++, Qt 6 development files (pkg-config Qt6Gui Qt6Svg: qt6-base-dev, qt6-svg-dev) and
# ImageMagick's convert. The results are committed: the build uses them as they are.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
res=$(dirname "$here")
src=$(dirname "$res")/src
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++20 -O1 -fPIC -Wall -Wextra -Wpedantic -DQT_NO_CAST_FROM_ASCII -I"$src" \
    "$here/drawicons.cpp" "$src/report/ProgramIcon.cpp" -o "$work/drawicons" $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
QT_QPA_PLATFORM=offscreen "$work/drawicons" "$res/images" "$res/dist"

# Qt reads GIF but cannot write it: the net picture is drawn as PNG and converted here.
convert "$res/images/volleyballnet.png" -strip -colors 255 "$res/images/volleyballnet.gif"
rm "$res/images/volleyballnet.png"
