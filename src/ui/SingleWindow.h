// One window per user and display: a carvelin started while one is open
// hands its files to that window (listed there as drops, the window raised)
// and ends. The running window listens on a local socket in the user's
// runtime folder, which only that user can reach; a start sends the paths
// and waits for the window's answer that it took them.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <string>
#include <vector>

// The socket of this user's window on this display; empty when the user
// has no runtime folder of their own (then every start opens a window).
[[nodiscard]] QString SingleWindowName();

// Hands paths (path text; a relative one is taken from the working folder)
// to the window listening on name. Returns true when a window took them,
// false when none listens (or it did not answer in time). Blocks for at
// most a few seconds; needs no event loop.
[[nodiscard]] bool HandToRunningWindow(const std::vector<std::u16string>& paths,
                                       const QString& name = SingleWindowName());

// The running window's end: listens on name and tells every set of paths
// handed over.
class CSingleWindowServer final : public QObject {
  Q_OBJECT

 public:
  explicit CSingleWindowServer(QObject* parent = nullptr);

  // Starts listening on name, taking it over from a window that ended
  // without giving it up. Returns false when that fails.
  bool Listen(const QString& name = SingleWindowName());

 signals:
  void FilesHandedOver(const std::vector<std::u16string>& paths);

 private:
  void OnConnection();

  QLocalServer m_server;
};
