// The About box: the program's icon, name and version, a notice line and an
// OK button. F1 inside it opens nothing further.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};
