// The program's name, version and icon as the window shows them.
#pragma once

#include <QIcon>
#include <QString>

// "Carvelin": the window's caption and the closing message's caption.
QString ApplicationName();

// The full version, as the project declares it (1.0.0.1).
QString ApplicationVersion();

// "Carvelin 버전 1.0": the name with the version's first two parts.
QString VersionLine();

// The program's icon at 16, 32 and 48 pixels, from the built-in resources.
QIcon ApplicationIcon();
