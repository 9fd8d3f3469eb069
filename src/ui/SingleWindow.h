// One window per user and display: a carvelin started while one is open
// hands its files to that window (listed there as drops, the window raised)
// and ends. The running window listens on a local socket in the user's
// runtime folder, which only that user can reach; a start sends the paths
// as batch's hand-over message and waits for the window's one-byte answer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/HandOver.h"

class QLocalSocket;

// The socket of this user's window on this display; empty when the user
// has no runtime folder of their own (then every start opens a window).
[[nodiscard]] QString SingleWindowName();

// Hands paths (path text; a relative one is taken from the working folder)
// to the window listening on name. Returns true when a window answered,
// having listed them or refused them during a run; false when none listens
// (or it did not answer in time). Blocks for at most a few seconds; needs
// no event loop.
[[nodiscard]] bool HandToRunningWindow(const std::vector<std::u16string>& paths,
                                       const QString& name = SingleWindowName());

// The running window's end: listens on name and gives every whole message
// to its receiver, whose answer goes back to the sender.
class CSingleWindowServer final : public QObject {
  Q_OBJECT

 public:
  using Receiver = std::function<carvelin::HandOverAnswer(std::string_view message)>;

  explicit CSingleWindowServer(Receiver receive, QObject* parent = nullptr);

  // Starts listening on name, taking it over from a window that ended
  // without giving it up. Returns false when that fails.
  bool Listen(const QString& name = SingleWindowName());

 private:
  void OnConnection();
  void OnReadyRead(QLocalSocket* socket);

  Receiver m_receive;
  QLocalServer m_server;
  // What each sender has sent so far.
  QHash<QLocalSocket*, QByteArray> m_pending;
};
