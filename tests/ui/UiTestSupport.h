// Small helpers for the window tests: a throw-away folder of real files, and
// the list's rows rendered one string per row.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "FileListCtrl.h"
#include "TextBridge.h"
#include "batch/RowStore.h"
#include "platform/PathRules.h"

class TempTree {
 public:
  bool IsValid() const { return m_dir.isValid(); }

  // The folder's absolute path with its links resolved, ending in '/'.
  QString Root() const { return QFileInfo(m_dir.path()).canonicalFilePath() + u'/'; }
  QString Text(const QString& relative) const { return Root() + relative; }
  // The path text of a file in the folder, from its name's bytes.
  std::u16string Path(const QString& relative) const {
    return carvelin::PathToText(QFile::encodeName(Text(relative)).toStdString());
  }
  std::vector<std::u16string> Paths(const QStringList& relatives) const {
    std::vector<std::u16string> paths;
    for (const QString& relative : relatives) {
      paths.push_back(Path(relative));
    }
    return paths;
  }

  bool Write(const QString& relative, const QByteArray& bytes) const {
    QFile file(Text(relative));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }
  bool MakeFolder(const QString& relative) const { return QDir().mkpath(Text(relative)); }
  bool Link(const QString& relative, const QString& targetRelative) const {
    return QFile::link(Text(targetRelative), Text(relative));
  }

 private:
  QTemporaryDir m_dir;
};

// Each row as folder + name, with root taken off the front when it is there,
// then "|" and the status when the row has one.
inline QStringList Rows(const CFileListCtrl& list, const QString& root = QString()) {
  QStringList rows;
  for (int i = 0; i < list.RowCount(); ++i) {
    QString row = ToQString(list.CellText(i, carvelin::kColumnFolder) +
                            list.CellText(i, carvelin::kColumnName));
    if (!root.isEmpty() && row.startsWith(root)) {
      row.remove(0, root.size());
    }
    const std::u16string status = list.CellText(i, carvelin::kColumnStatus);
    if (!status.empty()) {
      row += u'|' + ToQString(status);
    }
    rows.append(row);
  }
  return rows;
}
