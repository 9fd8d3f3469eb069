/*
 * Measures a font once into two pixel base sizes, then scales layout values by them in integer
 * arithmetic.
 */
#include "DialogUnits.h"

#include <QFontMetrics>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

// units * base / divisor, rounded to the nearest integer, halves up; the
// layout's values are never negative.
int Scale(int units, int base, int divisor) { return (units * base * 2 + divisor) / (divisor * 2); }

}  // namespace

DialogUnits DialogUnits::FromFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters =
      metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
  // Adding 1 before halving rounds to nearest: 390 pixels give 15, then 16 / 2 = 8 for an average
  // of 7.5.
  return DialogUnits((letters / 26 + 1) / 2, metrics.height());
}

int DialogUnits::MapX(int units) const { return Scale(units, m_baseX, 4); }

// With a font height of 12, 25 units are 37.5 pixels and become 38.
int DialogUnits::MapY(int units) const { return Scale(units, m_baseY, 8); }

QRect DialogUnits::MapRect(int x, int y, int width, int height) const {
  return QRect(MapX(x), MapY(y), MapX(width), MapY(height));
}

QSize DialogUnits::MapSize(int width, int height) const { return QSize(MapX(width), MapY(height)); }
