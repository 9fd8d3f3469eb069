#include "AppIdentity.h"

using namespace Qt::StringLiterals;

QString ApplicationName() { return u"Carvelin"_s; }

QString ApplicationVersion() { return QStringLiteral(CARVELIN_VERSION); }

QString VersionLine() { return u"Carvelin 버전 "_s + QStringLiteral(CARVELIN_VERSION_SHORT); }

QIcon ApplicationIcon() {
  // The resources live in a static library: naming them here makes the
  // linker keep them in every program that shows the icon.
  Q_INIT_RESOURCE(carvelin);
  QIcon icon;
  for (int size : {16, 32, 48}) {
    icon.addFile(u":/carvelin/carvelin-%1.png"_s.arg(size), QSize(size, size));
  }
  return icon;
}
