#include "SingleWindow.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <optional>
#include <utility>

#include "platform/PathRules.h"

using namespace Qt::StringLiterals;

namespace {

// How long a start waits for the running window to take its files.
constexpr int kAnswerMilliseconds = 3000;

// Relative paths from the working folder, so that the window, with a
// working folder of its own, finds the same files.
std::vector<std::u16string> AbsolutePaths(const std::vector<std::u16string>& paths) {
  const std::u16string here =
      carvelin::PathToText(QFile::encodeName(QDir::currentPath()).toStdString()) + u"/";
  std::vector<std::u16string> absolute;
  absolute.reserve(paths.size());
  for (const std::u16string& path : paths) {
    absolute.push_back(!path.empty() && path.front() == u'/' ? path : here + path);
  }
  return absolute;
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
  const std::string message = carvelin::EncodeHandOver(AbsolutePaths(paths));
  if (message.empty()) return false;
  socket.write(message.data(), static_cast<qint64>(message.size()));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kAnswerMilliseconds)) return false;
  }
  while (socket.bytesAvailable() == 0) {
    if (!socket.waitForReadyRead(kAnswerMilliseconds)) return false;
  }
  char answer = 0;
  if (!socket.getChar(&answer)) return false;
  return answer == static_cast<char>(carvelin::HandOverAnswer::kListed) ||
         answer == static_cast<char>(carvelin::HandOverAnswer::kRefused);
}

CSingleWindowServer::CSingleWindowServer(Receiver receive, QObject* parent)
    : QObject(parent), m_receive(std::move(receive)) {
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
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
      m_pending.remove(socket);
      socket->deleteLater();
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
  }
}

void CSingleWindowServer::OnReadyRead(QLocalSocket* socket) {
  QByteArray& received = m_pending[socket];
  received += socket->readAll();
  const std::string_view bytes(received.constData(), static_cast<std::size_t>(received.size()));
  const std::optional<std::size_t> size = carvelin::HandOverSize(bytes);
  if (!size) return;                               // the header is still on its way
  if (*size != 0 && bytes.size() < *size) return;  // the rest is still on its way
  // One message per connection: a sender that says more is not ours.
  const carvelin::HandOverAnswer answer =
      *size == 0 ? carvelin::HandOverAnswer::kMalformed : m_receive(bytes);
  m_pending.remove(socket);
  socket->putChar(static_cast<char>(answer));
  socket->flush();
  socket->disconnectFromServer();
}
