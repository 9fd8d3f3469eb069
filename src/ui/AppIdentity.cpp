#include "AppIdentity.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

using namespace Qt::StringLiterals;

QString ApplicationName() { return u"Carvelin"_s; }

QString ApplicationVersion() { return QStringLiteral(CARVELIN_VERSION); }

QString VersionLine() { return u"Carvelin 버전 "_s + QStringLiteral(CARVELIN_VERSION_SHORT); }

QIcon ApplicationIcon() {
  // The resources live in a static library: naming them here makes the
  // linker keep them in every program that shows the icon.
  Q_INIT_RESOURCE(carvelin);
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    // Read by the toolkit's own PNG reader. Left to find a reader itself, it
    // first loads every image format plugin installed to ask each whether it
    // reads PNG, which costs the window's start more than the pictures do.
    QImageReader reader(u":/carvelin/carvelin-%1.png"_s.arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}
