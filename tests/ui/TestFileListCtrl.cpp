// The file list: its report look after every reset, the way paths come in
// (drops and the command line share it), Delete, and long cells.

#include <QHeaderView>
#include <QMimeData>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QUrl>
#include <map>

#include "FileListCtrl.h"
#include "UiTestSupport.h"
#include "platform/PathRules.h"

using namespace Qt::StringLiterals;

// Runs the file list widget under Qt Test, mostly against real files in one temporary tree.
// initTestCase fills that tree once, and init then gives every test run a new, reset list, so rows
// and selections never carry over. Paths go in through OnDropFiles directly, or through Drop as
// real drag events, and come back out through Rows or CellText. A slot ending in _data fills a
// table, and the slot it is named after runs once for each row of it.
class TestFileListCtrl : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();

  void resetGivesTheReportLook_data();
  void resetGivesTheReportLook();
  void pathsComeInLikeDrops_data();
  void pathsComeInLikeDrops();
  void linkIsListedAsItsTarget();
  void dropEventCarriesLocalFilesOnly();
  void dropKeepsNonUtf8NameBytes();
  void namesNotUtf8ShowAsCp949_data();
  void namesNotUtf8ShowAsCp949();
  void rowsHaveRoomForTheFocusFrame();
  void deleteSelectedRemovesExactlyThoseRows_data();
  void deleteSelectedRemovesExactlyThoseRows();
  void deleteKeyRemovesTheSelection_data();
  void deleteKeyRemovesTheSelection();
  void longCellsShowTheirWholeText();

 private:
  // Kept out of the slots section, since Qt Test would otherwise run it as a test.
  void Drop(const QList<QUrl>& urls, const QString& text = QString());

  // Shared by all tests and not rebuilt between them, so a file added by one test stays there for
  // the later ones.
  TempTree m_tree;
  std::unique_ptr<CFileListCtrl> m_list;
};

void TestFileListCtrl::initTestCase() {
  QVERIFY(m_tree.IsValid());
  for (const QString& name : {u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s, u"LOUD.SMI"_s,
                              u"notes.txt"_s, u"real/target.smi"_s}) {
    // Write does not create parent folders, so the folder has to come first. For "a.smi" the path
    // is ".", which is there already; for "real/target.smi" it is "real".
    QVERIFY(m_tree.MakeFolder(QFileInfo(name).path()));
    QVERIFY(m_tree.Write(name, "x"));
  }
  QVERIFY(m_tree.MakeFolder(u"plain folder"_s));
  // A folder with a subtitle extension, to tell a check of the name from a check of what is on
  // disk.
  QVERIFY(m_tree.MakeFolder(u"folder.srt"_s));
  QVERIFY(m_tree.Link(u"link.srt"_s, u"real/target.smi"_s));
  // The link's own name would pass as a subtitle while its target's would not, which shows which
  // of the two names is judged.
  QVERIFY(m_tree.Link(u"link-to-notes.srt"_s, u"notes.txt"_s));
}

// Qt Test calls this before each data row too, not just once per test function.
void TestFileListCtrl::init() {
  m_list = std::make_unique<CFileListCtrl>();
  m_list->ResetList();
}

void TestFileListCtrl::resetGivesTheReportLook_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("header");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("alignment");
  QTest::newRow("file name") << 0 << u"파일명"_s << 220 << int(Qt::AlignLeft | Qt::AlignVCenter);
  QTest::newRow("folder") << 1 << u"경로"_s << 200 << int(Qt::AlignLeft | Qt::AlignVCenter);
  QTest::newRow("status") << 2 << u"진행"_s << 80 << int(Qt::AlignHCenter | Qt::AlignVCenter);
}

// Checked once fresh and once after rows, a selection, changed widths and
// styles: a reset must bring back all of it.
void TestFileListCtrl::resetGivesTheReportLook() {
  QFETCH(int, column);
  QFETCH(QString, header);
  QFETCH(int, width);
  QFETCH(int, alignment);

  // The first pass looks at the list as init left it. The second undoes the look by hand, resets
  // again and expects the same values.
  for (const bool used : {false, true}) {
    if (used) {
      m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s, u"b.srt"_s}));
      m_list->selectAll();
      // 33 is none of the expected widths (220, 200, 80), so a reset that left the width alone
      // would fail for any column.
      m_list->setColumnWidth(column, 33);
      m_list->header()->setStretchLastSection(true);
      m_list->setSelectionMode(QAbstractItemView::SingleSelection);
      m_list->setSortingEnabled(true);
      // The scroll area passes this setting on to its viewport, which is where the check below
      // reads it.
      m_list->setAcceptDrops(false);
      m_list->ResetList();
    }
    QCOMPARE(m_list->columnCount(), 3);
    QCOMPARE(m_list->headerItem()->text(column), header);
    QCOMPARE(m_list->columnWidth(column), width);
    QCOMPARE(m_list->headerItem()->textAlignment(column), alignment);
    QCOMPARE(m_list->header()->stretchLastSection(), false);
    QCOMPARE(m_list->RowCount(), 0);
    QCOMPARE(m_list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(m_list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(m_list->isSortingEnabled(), false);
    QCOMPARE(m_list->rootIsDecorated(), false);
    QCOMPARE(m_list->viewport()->acceptDrops(), true);
  }
}

void TestFileListCtrl::pathsComeInLikeDrops_data() {
  // Each inner list is one call of OnDropFiles, so a row can drop several times in sequence.
  QTest::addColumn<QList<QStringList>>("drops");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("subtitle files in the drop's order")
      << QList<QStringList>{{u"d.smi"_s, u"b.srt"_s, u"a.smi"_s}}
      << QStringList{u"d.smi"_s, u"b.srt"_s, u"a.smi"_s};
  // "real" holds target.smi, yet nothing from it is expected: a dropped folder is not searched for
  // subtitles.
  QTest::newRow("other files and folders passed over")
      << QList<QStringList>{{u"notes.txt"_s, u"a.smi"_s, u"plain folder"_s, u"real"_s}}
      << QStringList{u"a.smi"_s};
  QTest::newRow("extension in capitals")
      << QList<QStringList>{{u"LOUD.SMI"_s}} << QStringList{u"LOUD.SMI"_s};
  QTest::newRow("same file twice in one drop")
      << QList<QStringList>{{u"a.smi"_s, u"a.smi"_s}} << QStringList{u"a.smi"_s};
  // The second drop meets a.smi and b.srt again. They keep their places, and only c.srt and d.smi
  // are added behind them, in the order of that drop.
  QTest::newRow("five files, two listed already, one not a subtitle")
      << QList<QStringList>{{u"a.smi"_s, u"b.srt"_s},
                            {u"c.srt"_s, u"a.smi"_s, u"notes.txt"_s, u"b.srt"_s, u"d.smi"_s}}
      << QStringList{u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s};
  QTest::newRow("folder whose name ends in .srt is listed")
      << QList<QStringList>{{u"folder.srt"_s}} << QStringList{u"folder.srt"_s};
  QTest::newRow("link listed as its target")
      << QList<QStringList>{{u"link.srt"_s}} << QStringList{u"real/target.smi"_s};
  // Duplicates are found after links are resolved: both paths lead to real/target.smi, so the
  // second adds no row.
  QTest::newRow("link and its target are one file")
      << QList<QStringList>{{u"real/target.smi"_s, u"link.srt"_s}}
      << QStringList{u"real/target.smi"_s};
  QTest::newRow("link to a file that is not a subtitle")
      << QList<QStringList>{{u"link-to-notes.srt"_s}} << QStringList{};
}

void TestFileListCtrl::pathsComeInLikeDrops() {
  QFETCH(QList<QStringList>, drops);
  QFETCH(QStringList, rows);
  for (const QStringList& drop : drops) {
    m_list->OnDropFiles(m_tree.Paths(drop));
  }
  // Root has its own links resolved, as listed paths do. Without that, a temporary folder reached
  // through a link would not match the front of the rows and would stay in them.
  QCOMPARE(Rows(*m_list, m_tree.Root()), rows);
}

void TestFileListCtrl::linkIsListedAsItsTarget() {
  m_list->OnDropFiles(m_tree.Paths({u"link.srt"_s}));
  QCOMPARE(m_list->RowCount(), 1);
  QCOMPARE(ToQString(m_list->CellText(0, carvelin::kColumnName)), u"target.smi"_s);
  // The folder cell keeps its closing slash, so folder and name joined give the full path. Other
  // tests here and Rows depend on that.
  QCOMPARE(ToQString(m_list->CellText(0, carvelin::kColumnFolder)), m_tree.Text(u"real/"_s));
  QCOMPARE(ToQString(m_list->CellText(0, carvelin::kColumnStatus)), QString());
}

// Sends the enter, move and drop events to the viewport, the widget that receives drags in an item
// view. With no URLs the drag must be refused. A failed QCOMPARE in here returns from this helper
// only; the calling test goes on.
void TestFileListCtrl::Drop(const QList<QUrl>& urls, const QString& text) {
  QMimeData data;
  if (!urls.isEmpty()) {
    data.setUrls(urls);
  }
  if (!text.isEmpty()) {
    data.setText(text);
  }
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(m_list->viewport(), &enter);
  QCOMPARE(enter.isAccepted(), !urls.isEmpty());
  QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(m_list->viewport(), &move);
  QCOMPARE(move.isAccepted(), !urls.isEmpty());
  // Sent even when the enter event was refused, so the list's handling of the drop itself is
  // tested as well.
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(m_list->viewport(), &drop);
}

// A real drop as a file manager sends it: a URI list, of which only local
// files count. Text dropped on the list is refused.
void TestFileListCtrl::dropEventCarriesLocalFilesOnly() {
  // The remote address ends in .srt, so only its not being a local file keeps it out; notes.txt is
  // local and falls to its extension.
  Drop({QUrl::fromLocalFile(m_tree.Text(u"b.srt"_s)), QUrl(u"https://example.org/remote.srt"_s),
        QUrl::fromLocalFile(m_tree.Text(u"a.smi"_s)),
        QUrl::fromLocalFile(m_tree.Text(u"notes.txt"_s))});
  QCOMPARE(Rows(*m_list, m_tree.Root()), (QStringList{u"b.srt"_s, u"a.smi"_s}));

  // c.srt exists and would be listed as a URL, so the refusal is due to its coming as text. The
  // two rows are those of the first drop.
  Drop({}, m_tree.Text(u"c.srt"_s));
  QCOMPARE(m_list->RowCount(), 2);
}

// A file manager writes a name's bytes as percent escapes; a name that is not
// UTF-8 must still lead back to the very same bytes.
void TestFileListCtrl::dropKeepsNonUtf8NameBytes() {
  const std::string folder = QFile::encodeName(m_tree.Root()).toStdString();
  // E9 opens a three-byte UTF-8 sequence, but a dot follows, so the name is not valid UTF-8. No
  // such file is written; the path is listed all the same.
  const std::string name = "caf\xE9.srt";
  // Slashes stay unescaped while E9 becomes %E9. The folder starts with a slash, so the URL has an
  // empty host.
  const QByteArray url =
      "file://" + QByteArray::fromStdString(folder + name).toPercentEncoding("/");
  // Built from the encoded form because fromLocalFile takes a QString, in which the name would
  // already have been decoded.
  Drop({QUrl::fromEncoded(url)});
  QCOMPARE(m_list->RowCount(), 1);
  const std::u16string listed =
      m_list->CellText(0, carvelin::kColumnFolder) + m_list->CellText(0, carvelin::kColumnName);
  QCOMPARE(carvelin::PathFromText(listed), folder + name);
}

// A name or folder that is not UTF-8 shows decoded as CP949 when it is that;
// the row still gives back its own bytes.
void TestFileListCtrl::namesNotUtf8ShowAsCp949_data() {
  QTest::addColumn<QByteArray>("path");
  QTest::addColumn<QString>("folderShown");
  QTest::addColumn<QString>("nameShown");
  // C7 D1 is 한 and B1 DB is 글 in CP949; as UTF-8 these bytes are not valid.
  QTest::newRow("CP949 name") << QByteArray("/s/\xC7\xD1\xB1\xDB \xC0\xDA\xB8\xB7.smi") << u"/s/"_s
                              << u"한글 자막.smi"_s;
  QTest::newRow("CP949 folder") << QByteArray("/\xC0\xDA\xB8\xB7/a.srt") << u"/자막/"_s
                                << u"a.srt"_s;
  // ED 95 9C is valid UTF-8 for 한, so that reading is the one shown.
  QTest::newRow("UTF-8 stays") << QByteArray("/s/\xED\x95\x9C.srt") << u"/s/"_s << u"한.srt"_s;
  // E9 begins a CP949 pair, but E9 2E maps to nothing.
  QTest::newRow("neither") << QByteArray("/s/caf\xE9.srt") << u"/s/"_s
                           << ToQString(carvelin::PathToText("caf\xE9.srt"));
}

void TestFileListCtrl::namesNotUtf8ShowAsCp949() {
  QFETCH(QByteArray, path);
  QFETCH(QString, folderShown);
  QFETCH(QString, nameShown);
  m_list->OnDropFiles({carvelin::PathToText(path.toStdString())});
  QCOMPARE(m_list->RowCount(), 1);
  // The item's text is for display only and may be a CP949 reading. CellText holds the form that
  // PathFromText turns back into the original bytes, so paths must be taken from there.
  const QTreeWidgetItem* row = m_list->topLevelItem(0);
  QCOMPARE(row->text(carvelin::kColumnFolder), folderShown);
  QCOMPARE(row->text(carvelin::kColumnName), nameShown);
  QCOMPARE(row->toolTip(carvelin::kColumnName), nameShown);
  const std::u16string listed =
      m_list->CellText(0, carvelin::kColumnFolder) + m_list->CellText(0, carvelin::kColumnName);
  QCOMPARE(QByteArray::fromStdString(carvelin::PathFromText(listed)), path);
  // Listed already, by its bytes.
  m_list->OnDropFiles({carvelin::PathToText(path.toStdString())});
  QCOMPARE(m_list->RowCount(), 1);
}

// Rows leave the style's focus frame margin above and below their text.
void TestFileListCtrl::rowsHaveRoomForTheFocusFrame() {
  m_list->OnDropFiles({u"/s/a.srt"_s.toStdU16String(), u"/s/b.srt"_s.toStdU16String()});
  m_list->show();
  // The row rectangles are measured on a window that is really on screen and laid out.
  QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
  const int margin =
      m_list->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, m_list.get());
  // With a margin of zero the height check below would show nothing about the focus frame.
  QVERIFY(margin > 0);
  const QRect first = m_list->visualItemRect(m_list->topLevelItem(0));
  // With a font height of 16 and a margin of 2, for example, a row needs at least 20 pixels.
  QVERIFY2(first.height() >= m_list->fontMetrics().height() + 2 * margin,
           qPrintable(QString::number(first.height())));
  // QRect's bottom() is top + height - 1, so a row at 0 with height 20 ends at 19 and the next
  // must start at 20, without a gap.
  QCOMPARE(m_list->visualItemRect(m_list->topLevelItem(1)).top(), first.bottom() + 1);
}

void TestFileListCtrl::deleteSelectedRemovesExactlyThoseRows_data() {
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<int>("deleted");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("nothing selected")
      << QList<int>{} << 0
      << QStringList{u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s, u"LOUD.SMI"_s};
  // Catches indexes that shift during removal. Deleting 1, then 3, then 4 in a naive loop would
  // take b.srt and LOUD.SMI and then miss, leaving d.smi behind.
  QTest::newRow("rows 1, 3 and 4")
      << QList<int>{1, 3, 4} << 3 << QStringList{u"a.smi"_s, u"c.srt"_s};
  QTest::newRow("first and last") << QList<int>{0, 4} << 2
                                  << QStringList{u"b.srt"_s, u"c.srt"_s, u"d.smi"_s};
  QTest::newRow("every row") << QList<int>{0, 1, 2, 3, 4} << 5 << QStringList{};
}

void TestFileListCtrl::deleteSelectedRemovesExactlyThoseRows() {
  QFETCH(QList<int>, selected);
  QFETCH(int, deleted);
  QFETCH(QStringList, rows);
  m_list->OnDropFiles(
      m_tree.Paths({u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s, u"LOUD.SMI"_s}));
  for (int row : selected) {
    m_list->topLevelItem(row)->setSelected(true);
  }
  QCOMPARE(m_list->DeleteSelected(), deleted);
  QCOMPARE(Rows(*m_list, m_tree.Root()), rows);
}

void TestFileListCtrl::deleteKeyRemovesTheSelection_data() {
  QTest::addColumn<QList<int>>("selected");
  QTest::addColumn<bool>("selectAll");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QStringList>("rows");
  QTest::newRow("rows 1 and 3") << QList<int>{1, 3} << false << int(Qt::NoModifier)
                                << QStringList{u"a.smi"_s, u"c.srt"_s};
  QTest::newRow("Ctrl+A first") << QList<int>{} << true << int(Qt::NoModifier) << QStringList{};
  // Qt marks the keypad's Delete with KeypadModifier, so a test for no modifiers at all would
  // ignore that key.
  QTest::newRow("on the keypad") << QList<int>{0} << false << int(Qt::KeypadModifier)
                                 << QStringList{u"b.srt"_s, u"c.srt"_s, u"d.smi"_s};
  // Row 0 is selected here, so it is the Ctrl modifier alone that keeps the row.
  QTest::newRow("with Ctrl, nothing")
      << QList<int>{0} << false << int(Qt::ControlModifier)
      << QStringList{u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s};
  QTest::newRow("nothing selected") << QList<int>{} << false << int(Qt::NoModifier)
                                    << QStringList{u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s};
}

void TestFileListCtrl::deleteKeyRemovesTheSelection() {
  QFETCH(QList<int>, selected);
  QFETCH(bool, selectAll);
  QFETCH(int, modifiers);
  QFETCH(QStringList, rows);
  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s, u"b.srt"_s, u"c.srt"_s, u"d.smi"_s}));
  for (int row : selected) {
    m_list->topLevelItem(row)->setSelected(true);
  }
  if (selectAll) {
    QTest::keyClick(m_list.get(), Qt::Key_A, Qt::ControlModifier);
  }
  // The list is not shown in this test; QTest hands the key straight to the widget, so no focus is
  // needed.
  QTest::keyClick(m_list.get(), Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(Rows(*m_list, m_tree.Root()), rows);
}

namespace {

// Notes how the list asks for each cell to be drawn.
class CellRecordingStyle final : public QProxyStyle {
 public:
  // The text is what the style was given, before any shortening, which the style does as it
  // paints.
  struct Cell {
    QString text;
    Qt::TextElideMode elideMode;
  };

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    // The cast gives null for an option of another type, so other controls pass through
    // unrecorded.
    if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        item != nullptr && element == CE_ItemViewItem) {
      cells[{item->index.row(), item->index.column()}] = {item->text, item->textElideMode};
    }
    // Still draws the control, so that recording does not change the painting.
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // Keyed by row and column; a repaint overwrites the earlier entry. Mutable because drawControl
  // is const.
  mutable std::map<std::pair<int, int>, Cell> cells;
};

}  // namespace

// A name and a folder far wider than their columns: each cell's tooltip is
// its whole text, the folder is shortened in its middle (its deepest folder
// stays), the name at its end.
void TestFileListCtrl::longCellsShowTheirWholeText() {
  const QString deep = u"a long folder of Korean series 드라마 모음/season two/disc 3/"_s;
  const QString name = u"봄날 01화 with a name far too long for its column of the list.smi"_s;
  QVERIFY(m_tree.MakeFolder(deep));
  QVERIFY(m_tree.Write(deep + name, "x"));
  m_list->OnDropFiles(m_tree.Paths({deep + name}));
  QCOMPARE(m_list->RowCount(), 1);

  const QTreeWidgetItem* row = m_list->topLevelItem(0);
  QCOMPARE(row->toolTip(carvelin::kColumnName), name);
  QCOMPARE(row->toolTip(carvelin::kColumnFolder), m_tree.Text(deep));
  QCOMPARE(row->toolTip(carvelin::kColumnStatus), QString());

  CellRecordingStyle style;
  m_list->setStyle(&style);
  // Wider than the three columns together (220 + 200 + 80 = 500), so that each of them is in view
  // and gets drawn.
  m_list->resize(560, 200);
  // Forces a paint without showing the window. The picture is dropped; only what the style
  // recorded counts.
  m_list->grab();
  // setStyle takes no ownership and the list outlives this function, so the local style has to be
  // detached before it goes out of scope.
  m_list->setStyle(nullptr);
  // at() throws for a cell that was never drawn, so a missing paint cannot pass unnoticed.
  QCOMPARE(style.cells.at({0, carvelin::kColumnName}).elideMode, Qt::ElideRight);
  QCOMPARE(style.cells.at({0, carvelin::kColumnFolder}).elideMode, Qt::ElideMiddle);
  QCOMPARE(style.cells.at({0, carvelin::kColumnFolder}).text, m_tree.Text(deep));
  const QFontMetrics metrics(m_list->font());
  // Confirms that both texts really overflow their columns in the current font; otherwise the
  // elide modes would be checked on cells that need no shortening.
  QVERIFY(metrics.horizontalAdvance(m_tree.Text(deep)) > m_list->columnWidth(1));
  QVERIFY(metrics.horizontalAdvance(name) > m_list->columnWidth(0));
}

// Supplies main with the QApplication that widgets need. The class is declared in this .cpp, so
// its moc output has to be included below.
QTEST_MAIN(TestFileListCtrl)
#include "TestFileListCtrl.moc"
