#include "SingleWindow.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringList>
#include <memory>

#include "TextBridge.h"
#include "platform/PathRules.h"

using namespace Qt::StringLiterals;

namespace {

// How long a start waits for the running window to take its files.
constexpr int kAnswerMilliseconds = 3000;
// The answer of a window that took the files.
constexpr char kTaken = 'T';

// Relative paths from the working folder, so that the window, with a
// working folder of its own, finds the same files.
QStringList AbsoluteTexts(const std::vector<std::u16string>& paths) {
  const std::u16string here =
      carvelin::PathToText(QFile::encodeName(QDir::currentPath()).toStdString()) + u"/";
  QStringList texts;
  for (const std::u16string& path : paths) {
    texts.append(ToQString(!path.empty() && path.front() == u'/' ? path : here + path));
  }
  return texts;
}

}  // namespace

QString SingleWindowName() {
  // The user's runtime folder, which only the user can enter (the toolkit
  // checks its owner and mode): in a shared folder such as /tmp another
  // user could set up the name first and be handed this user's files.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) return {};
  // A window of its own per X server or Wayland compositor.
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
  display.replace(u'/', u'_');
  return u"%1/%2-%3"_s.arg(folder, QStringLiteral(CARVELIN_APP_ID), display);
}

bool HandToRunningWindow(const std::vector<std::u16string>& paths, const QString& name) {
  if (name.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(kAnswerMilliseconds)) return false;
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << AbsoluteTexts(paths);
  socket.write(message);
  if (!socket.waitForBytesWritten(kAnswerMilliseconds)) return false;
  while (socket.bytesAvailable() == 0) {
    if (!socket.waitForReadyRead(kAnswerMilliseconds)) return false;
  }
  char answer = 0;
  return socket.getChar(&answer) && answer == kTaken;
}

CSingleWindowServer::CSingleWindowServer(QObject* parent) : QObject(parent) {
  // Only this user may hand files over.
  m_server.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&m_server, &QLocalServer::newConnection, this, &CSingleWindowServer::OnConnection);
}

bool CSingleWindowServer::Listen(const QString& name) {
  if (name.isEmpty()) return false;
  if (m_server.listen(name)) return true;
  // A window started at the same moment may have the name; only a socket
  // left by a window that crashed, where no one answers, is taken over.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(name);
  return m_server.listen(name);
}

void CSingleWindowServer::OnConnection() {
  while (QLocalSocket* socket = m_server.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QDataStream in(socket);
      in.startTransaction();
      QStringList texts;
      in >> texts;
      if (!in.commitTransaction()) return;  // the rest is still on its way
      std::vector<std::u16string> paths;
      for (const QString& text : texts) paths.push_back(ToU16String(text));
      socket->putChar(kTaken);
      socket->flush();
      emit FilesHandedOver(paths);
    });
  }
}
