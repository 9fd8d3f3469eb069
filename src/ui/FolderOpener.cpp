#include "FolderOpener.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QStringList>
#include <QUrl>
#include <string>

#include "platform/PathRules.h"

using namespace Qt::StringLiterals;

namespace {

// A file URL of the path's own bytes, so that a name that is not UTF-8
// still names its file.
QUrl FileUrl(const std::string& bytes) {
  return QUrl::fromEncoded("file://" + QByteArray::fromStdString(bytes).toPercentEncoding("/"));
}

}  // namespace

void ShowInFileManager(std::u16string_view path) {
  const std::string bytes = carvelin::PathFromText(path);
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
        u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
    call << QStringList{FileUrl(bytes).toString(QUrl::FullyEncoded)} << QString();
    // The bus starts a file manager that offers the interface; none may.
    if (bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage) return;
  }
  const std::size_t slash = bytes.rfind('/');
  QDesktopServices::openUrl(FileUrl(slash == std::string::npos ? "." : bytes.substr(0, slash + 1)));
}
