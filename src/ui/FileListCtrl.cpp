#include "FileListCtrl.h"

#include <QApplication>
#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "ShownPathText.h"
#include "TextBridge.h"
#include "batch/StatusText.h"
#include "platform/PathRules.h"
#include "platform/ShortcutResolver.h"

using namespace Qt::StringLiterals;

namespace {

struct Column {
  std::u16string_view header;
  Qt::Alignment alignment;
  int width;
};

// Indexed by carvelin::kColumnName, kColumnFolder, kColumnStatus.
constexpr std::array<Column, 3> kColumns{{
    {u"파일명", Qt::AlignLeft | Qt::AlignVCenter, 220},
    {u"경로", Qt::AlignLeft | Qt::AlignVCenter, 200},
    {u"진행", Qt::AlignHCenter | Qt::AlignVCenter, 80},
}};

// The path text of the local file a dropped URL names, from the operating
// system's own spelling. A file manager writes a file name's own bytes as
// percent escapes, and those need not be UTF-8, so they are decoded as bytes
// rather than as text.
std::u16string LocalPath(const QUrl& url) {
  if (!url.host().isEmpty()) {
    return carvelin::PathToText(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return carvelin::PathToText(
      QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
}

bool HasLocalFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) {
    return false;
  }
  const QList<QUrl> urls = data->urls();
  return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// A row as tall as its text and the style's focus frame margins above and
// below it, so that the focus frame does not touch the glyphs.
class PaddedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QWidget* view = option.widget;
    const QStyle* style = view != nullptr ? view->style() : QApplication::style();
    size.rheight() += 2 * style->pixelMetric(QStyle::PM_FocusFrameVMargin, &option, view);
    return size;
  }
};

// Folders of one collection often share a long beginning and differ only at
// their end, so a folder is shortened in its middle.
class MiddleElidingDelegate final : public PaddedRowDelegate {
 public:
  using PaddedRowDelegate::PaddedRowDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    PaddedRowDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

// Red that reads on the list's background: the usual error red of light
// themes, a lighter one on dark ones.
QColor ErrorColour(const QPalette& palette) {
  return palette.color(QPalette::Base).lightness() < 128 ? QColor(0xFF, 0x7B, 0x63)
                                                         : QColor(0xC0, 0x1C, 0x28);
}

// A row whose name and folder cells show their whole text as a tooltip, so
// a cut-off cell can still be read. The status cell's tooltip is its own,
// and a failed status shows in the error colour as well as in words.
class FileRow final : public QTreeWidgetItem {
 public:
  QVariant data(int column, int role) const override {
    if (role == Qt::ToolTipRole && column != carvelin::kColumnStatus) {
      return QTreeWidgetItem::data(column, Qt::DisplayRole);
    }
    if (role == Qt::ForegroundRole && column == carvelin::kColumnStatus &&
        treeWidget() != nullptr && carvelin::IsFailureStatus(text(column).toStdU16String())) {
      return QBrush(ErrorColour(treeWidget()->palette()));
    }
    return QTreeWidgetItem::data(column, role);
  }
};

// Where a name or folder cell keeps its path text when it shows it decoded
// (see ShownPathText); the status cell shows its own text.
constexpr int kPathTextRole = Qt::UserRole;

void SetCell(QTreeWidgetItem& item, int column, std::u16string_view text) {
  if (column == carvelin::kColumnStatus) {
    item.setText(column, ToQString(text));
    return;
  }
  const std::u16string shown = ShownPathText(text);
  item.setData(column, kPathTextRole, shown == text ? QVariant() : QVariant(ToQString(text)));
  item.setText(column, ToQString(shown));
}

QString EmptyListHint() { return u"자막 파일(.smi, .srt)을 여기로 끌어 놓으세요"_s; }

}  // namespace

CFileListCtrl::CFileListCtrl(QWidget* parent) : QTreeWidget(parent) {
  // A thin border (see event), with the header and the rows inside it.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setTextElideMode(Qt::ElideRight);
  setItemDelegate(new PaddedRowDelegate(this));
  setItemDelegateForColumn(carvelin::kColumnFolder, new MiddleElidingDelegate(this));
}

void CFileListCtrl::ResetList() {
  DeleteAllRows();
  setColumnCount(static_cast<int>(kColumns.size()));
  QTreeWidgetItem* headerRow = headerItem();
  QHeaderView* headerView = header();
  headerView->setStretchLastSection(false);
  headerView->setSectionsMovable(false);
  headerView->setSectionResizeMode(QHeaderView::Interactive);
  for (int i = 0; i < static_cast<int>(kColumns.size()); ++i) {
    const Column& column = kColumns[static_cast<std::size_t>(i)];
    headerRow->setText(i, ToQString(column.header));
    headerRow->setTextAlignment(i, column.alignment);
    setColumnWidth(i, column.width);
  }
  // Several rows at once, with Shift and Ctrl. The toolkit keeps drawing a
  // selection when the list loses the focus, so nothing is needed for that.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setSortingEnabled(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void CFileListCtrl::OnDropFiles(const std::vector<std::u16string>& paths) {
  for (std::u16string path : paths) {
    std::u16string target = ResolveShortcut(path);
    if (!target.empty()) {
      path = std::move(target);
    }
    if (FindFile(path) == carvelin::kNotListed) {
      AddFile(path);
    }
  }
}

std::u16string CFileListCtrl::ResolveShortcut(std::u16string_view path) {
  return carvelin::ResolveShortcut(path).path;
}

int CFileListCtrl::FindFile(std::u16string_view path) const { return m_fileList.FindFile(path); }

void CFileListCtrl::AddFile(std::u16string_view path) { m_fileList.AddFile(path); }

int CFileListCtrl::DeleteSelected() { return m_fileList.DeleteSelected().deleted; }

int CFileListCtrl::RowCount() const { return topLevelItemCount(); }

std::u16string CFileListCtrl::CellText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  if (item == nullptr) return {};
  const QVariant pathText = item->data(column, kPathTextRole);
  return ToU16String(pathText.isValid() ? pathText.toString() : item->text(column));
}

void CFileListCtrl::AppendRow(std::u16string_view name) {
  auto item = std::make_unique<FileRow>();
  SetCell(*item, carvelin::kColumnName, name);
  for (int i = 0; i < static_cast<int>(kColumns.size()); ++i) {
    item->setTextAlignment(i, kColumns[static_cast<std::size_t>(i)].alignment);
  }
  addTopLevelItem(item.release());
  if (topLevelItemCount() == 1) {
    viewport()->update();
  }
}

void CFileListCtrl::SetCellText(int row, int column, std::u16string_view text) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    SetCell(*item, column, text);
  }
}

std::vector<int> CFileListCtrl::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    if (topLevelItem(i)->isSelected()) {
      rows.push_back(i);
    }
  }
  return rows;
}

void CFileListCtrl::DeleteRow(int row) {
  std::unique_ptr<QTreeWidgetItem> gone(takeTopLevelItem(row));
  if (topLevelItemCount() == 0) {
    viewport()->update();
  }
}

void CFileListCtrl::DeleteAllRows() {
  clear();
  viewport()->update();
}

void CFileListCtrl::SetStatusToolTip(int row, std::u16string_view text) {
  if (QTreeWidgetItem* item = topLevelItem(row)) {
    const QString tip = ToQString(text);
    // Setting a tooltip, even the same one, counts as a change of the row.
    if (item->toolTip(carvelin::kColumnStatus) != tip) {
      item->setToolTip(carvelin::kColumnStatus, tip);
    }
  }
}

// Only local files are taken; anything else dropped (text, web addresses)
// is refused, so the pointer shows that it cannot be dropped here.
void CFileListCtrl::DragOver(QDragMoveEvent* event) {
  if (HasLocalFile(event->mimeData())) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void CFileListCtrl::Drop(QDropEvent* event) {
  if (!HasLocalFile(event->mimeData())) {
    event->ignore();
    return;
  }
  std::vector<std::u16string> paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      paths.push_back(LocalPath(url));
    }
  }
  event->acceptProposedAction();
  OnDropFiles(paths);
}

void CFileListCtrl::dragEnterEvent(QDragEnterEvent* event) { DragOver(event); }

void CFileListCtrl::dragMoveEvent(QDragMoveEvent* event) { DragOver(event); }

void CFileListCtrl::dropEvent(QDropEvent* event) { Drop(event); }

void CFileListCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    DeleteSelected();
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// The border is filled as four whole logical pixels rather than drawn as a
// one-pixel line: at a fractional scale (1.5 at 144 dpi) a line snaps to a
// device pixel that the rows next to it may cover, and one side went
// missing. A filled strip always keeps a device pixel of its own.
bool CFileListCtrl::event(QEvent* event) {
  const bool handled = QTreeWidget::event(event);
  if (event->type() == QEvent::Paint) {
    QPainter painter(this);
    const QColor colour = palette().color(QPalette::Mid);
    const QRectF all = rect();
    painter.fillRect(QRectF(all.left(), all.top(), all.width(), 1), colour);
    painter.fillRect(QRectF(all.left(), all.bottom() - 1, all.width(), 1), colour);
    painter.fillRect(QRectF(all.left(), all.top(), 1, all.height()), colour);
    painter.fillRect(QRectF(all.right() - 1, all.top(), 1, all.height()), colour);
  }
  return handled;
}

void CFileListCtrl::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (topLevelItemCount() != 0) {
    return;
  }
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const int margin = fontMetrics().averageCharWidth();
  painter.drawText(viewport()->rect().adjusted(margin, 0, -margin, 0),
                   Qt::AlignCenter | Qt::TextWordWrap, EmptyListHint());
}
