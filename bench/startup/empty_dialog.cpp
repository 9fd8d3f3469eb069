// The yardstick for the window's start-up: a minimal Qt Widgets program that
// shows an empty dialog and ends once it has been painted.
#include <QApplication>
#include <QDialog>

#include "CloseOnFirstPaint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CloseOnFirstPaint closer;
  app.installEventFilter(&closer);
  QDialog dialog;
  dialog.exec();
  return 0;
}
