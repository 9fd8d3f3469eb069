// The window's real start (the application object and its modal main
// window, as the program's main runs them), ended once the main window has
// been painted.
#include "CloseOnFirstPaint.h"
#include "ConverterApp.h"

int main(int argc, char** argv) {
  CConverterApp app(argc, argv);
  CloseOnFirstPaint closer;
  app.installEventFilter(&closer);
  return app.InitInstance();
}
