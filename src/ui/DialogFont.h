// The font of both dialogs: "굴림" at 9 points where it exists, otherwise a
// font that draws Hangul, so that no Korean text of the window shows as boxes.
#pragma once

#include <QFont>

// "굴림", then NanumGothic, then every family that supports Korean, in that
// order of preference, at 9 points.
QFont DialogFont();
