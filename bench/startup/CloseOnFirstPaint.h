// Ends a start-up measurement: the first time a dialog has been painted, it
// is closed, which ends its modal run and so the program. The window program
// and the empty-dialog yardstick stop at the same point this way.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QMetaObject>
#include <QObject>

class CloseOnFirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !m_done) {
      if (auto* dialog = qobject_cast<QDialog*>(watched)) {
        m_done = true;
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool m_done = false;
};
