// Dialog units: the font-relative measure in which the dialogs' layout is
// given. One horizontal unit is a quarter of the font's average character
// width, one vertical unit an eighth of its height, so the layout grows with
// the font and every text keeps its room.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

class DialogUnits {
 public:
  // baseX: the average character width in pixels; baseY: the character
  // height in pixels. Both must be positive.
  DialogUnits(int baseX, int baseY) : m_baseX(baseX), m_baseY(baseY) {}

  // The base units of font: the width of the 52 letters A-Z and a-z divided
  // by 52 and rounded, and the font's height.
  static DialogUnits FromFont(const QFont& font);

  // Each of the four values is converted on its own and rounded to the
  // nearest pixel, halves up (a width is not derived from two converted edges).
  QRect MapRect(int x, int y, int width, int height) const;
  QSize MapSize(int width, int height) const;

 private:
  int MapX(int units) const;
  int MapY(int units) const;

  int m_baseX;
  int m_baseY;
};
