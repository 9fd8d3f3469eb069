#include "DialogFont.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QFont DialogFont() {
  // "Gulim" is the same face's Latin name, which some systems list instead.
  QStringList families{u"굴림"_s, u"Gulim"_s, u"NanumGothic"_s};
  for (const QString& family : QFontDatabase::families(QFontDatabase::Korean)) {
    if (!families.contains(family)) {
      families.append(family);
    }
  }
  QFont font;
  font.setFamilies(families);
  font.setPointSize(9);
  return font;
}
