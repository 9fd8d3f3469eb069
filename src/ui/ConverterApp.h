// The application: starts the program, runs the main window until it is
// closed, and ends with it. Files named on the command line (as a file
// manager's "Open with" passes them) enter the list as dropped files do;
// when this user's window is open already, they go to that one instead.
#pragma once

#include <QApplication>
#include <string>
#include <vector>

class CConverterApp : public QApplication {
  Q_OBJECT

 public:
  // argc and argv as main received them; the toolkit's own options are taken
  // out, every other argument is a file to list.
  CConverterApp(int& argc, char** argv);

  // Hands the files to the window already open, if there is one; else runs
  // the main window modally, taking files handed over meanwhile. Returns
  // the program's exit status, 0. Closing asks nothing.
  int InitInstance();

  // The files named on the command line, in their order, as given, as path
  // text (see carvelin::PathToText).
  const std::vector<std::u16string>& Files() const { return m_files; }

 private:
  std::vector<std::u16string> m_files;
};
