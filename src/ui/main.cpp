/*
 * Builds the application object and returns InitInstance's result as exit code.
 */
#include "ConverterApp.h"

int main(int argc, char** argv) {
  CConverterApp app(argc, argv);
  return app.InitInstance();
}
