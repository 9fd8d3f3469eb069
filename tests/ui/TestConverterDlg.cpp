// The main window: its look and layout, the buttons, the Convert run with its
// closing message, the keys, the About item, and a font that draws every
// Korean text it shows.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocalSocket>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRawFont>
#include <QStyleFactory>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <thread>

#ifdef CARVELIN_HAVE_QPA
#include <qpa/qwindowsysteminterface.h>
#endif

#include "AboutDlg.h"
#include "ConverterDlg.h"
#include "DialogUnits.h"
#include "FileListCtrl.h"
#include "MessageBoxNotifier.h"
#include "SingleWindow.h"
#include "UiTestSupport.h"
#include "batch/OutcomeText.h"
#include "batch/StatusText.h"

using namespace Qt::StringLiterals;

namespace {

// The rows wholly in view, top to bottom.
QList<int> RowsInView(const CFileListCtrl& list) {
  QList<int> rows;
  for (int i = 0; i < list.RowCount(); ++i) {
    // The whole rectangle has to fit, so a row cut off by an edge of the viewport is left out.
    // Because rows are visited in order, the last entry is the lowest row fully in view.
    if (list.viewport()->rect().contains(list.visualItemRect(list.topLevelItem(i)))) {
      rows.append(i);
    }
  }
  return rows;
}

// Whether anything is drawn across the middle of the list's empty space, where
// the hint of an empty list shows (the rows start at its top).
bool DrawsInTheMiddle(CFileListCtrl& list) {
  // grab() renders the viewport afresh, so the answer reflects the list's present state without
  // waiting for a paint event.
  const QImage image = list.viewport()->grab().toImage();
  const QRgb base = list.palette().color(QPalette::Base).rgb();
  const int height = list.fontMetrics().height();
  for (int y = image.height() / 2 - height; y < image.height() / 2 + height; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != base) {
        return true;
      }
    }
  }
  return false;
}

// The texts of the window's enabled buttons, in their order.
QString EnabledButtons(const QWidget& window) {
  QStringList texts;
  for (const char* name : {"deleteButton", "deleteAllButton", "convertButton", "closeButton"}) {
    const auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
    if (button != nullptr && button->isEnabled()) texts.append(button->text());
  }
  return texts.join(u' ');
}

// Stands in for the modal message box: records what it was asked to show,
// and what the window looked like at that moment, then answers at once.
class RecordingNotifier final : public carvelin::INotifier {
 public:
  // The four result references point at fields of the test object. The dialog owns the notifier
  // and destroys it in cleanup(), so the results have to live outside it.
  RecordingNotifier(const CFileListCtrl& list, QStringList& messages, QStringList& rowsSeen,
                    bool& busySeen, QList<int>& rowsInView)
      : m_list(list),
        m_messages(messages),
        m_rowsSeen(rowsSeen),
        m_busySeen(busySeen),
        m_rowsInView(rowsInView) {}

  void ShowMessage(std::u16string_view text) override {
    m_messages.append(ToQString(text));
    m_rowsSeen = Rows(m_list);
    m_busySeen = QGuiApplication::overrideCursor() != nullptr ||
                 !m_list.viewport()->acceptDrops() || !m_list.window()->acceptDrops() ||
                 EnabledButtons(*m_list.window()) != u"삭제 전체 삭제 변환 닫기"_s;
    m_rowsInView = RowsInView(m_list);
  }

 private:
  const CFileListCtrl& m_list;
  QStringList& m_messages;
  QStringList& m_rowsSeen;
  bool& m_busySeen;
  QList<int>& m_rowsInView;
};

// One complete cue, the least that a rewrite to a .UTF8.srt file accepts; input without a cue
// fails instead.
const QByteArray kGoodSrt = "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\n\r\n";
// Both classes are declared and both have text, so one conversion has to write two files, named
// after the classes: two.smi gives two.KRCC.srt and two.ENCC.srt.
const QByteArray kTwoClassSami =
    "<SAMI>\r\n<HEAD>\r\n<STYLE TYPE=\"text/css\"><!--\r\n"
    ".KRCC { Name: Korean; lang: ko-KR; }\r\n.ENCC { Name: English; lang: en-US; }\r\n"
    "--></STYLE>\r\n</HEAD>\r\n<BODY>\r\n"
    "<SYNC Start=1000><P Class=KRCC>\xEC\x95\x88\xEB\x85\x95\r\n"
    "<SYNC Start=1000><P Class=ENCC>Hello\r\n"
    "<SYNC Start=2000><P Class=KRCC>&nbsp;\r\n"
    "</BODY>\r\n</SAMI>\r\n";

}  // namespace

class TestConverterDlg : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each test function and before each of its data rows, so no window state passes
  // from one case to the next.
  void init();
  void cleanup();

  void windowHasItsCaptionFrameAndIcon();
  void layoutIsInDialogUnits_data();
  void layoutIsInDialogUnits();
  void dialogUnitsRoundEachValue_data();
  void dialogUnitsRoundEachValue();
  void tabOrderFollowsTheLayout();
  void listKeepsItsWholeBorder();
  void startsAndDeleteAllEmptyWithInitialColumns();
  void deleteRemovesSelectedRows();
  void convertRunsEveryRowAndShowsTheMessage();
  void convertOnEmptyListOnlyShowsTheMessage();
  void failedRowsCarryTheirReasonAsTooltip();
  void failedStatusIsDrawnInTheErrorColour();
  void closingMessageIsAPlainBox();
  void closingMessageFitsItsCaption();
  void statusShowsWhileTheRunIsBusy();
  void runKeepsTheRowInProgressInView();
  void closeDuringARunStopsItAfterTheFileInProgress_data();
  void closeDuringARunStopsItAfterTheFileInProgress();
  void closeDuringAParallelRunLeavesEachFileWholeOrUntouched();
  void emptyListShowsAHint();
  void dropOnTheButtonsGoesToTheList();
  void keys_data();
  void keys();
  void aboutCommands_data();
  void aboutCommands();
  void contextMenuHoldsTheAboutItem();
  void addFilesAsksForFilesAndListsThemAsDropped();
  void doubleClickShowsTheFileInItsFolder();
  void secondStartHandsItsFilesToTheWindow();
  void closingAsksNothing_data();
  void closingAsksNothing();
  void fontDrawsEveryKoreanText();

 private:
  // Gives null for an unknown name, and the callers use the result unchecked, so the names here
  // must match the object names set in the dialog.
  QPushButton* Button(const char* objectName) const {
    return m_dialog->findChild<QPushButton*>(QString::fromLatin1(objectName));
  }

  // Made once for the whole test object, and init() merely checks it, so nothing here clears what
  // an earlier test wrote. Keep this in mind when choosing file names or moving tests, above all
  // where a test expects a file to be absent.
  TempTree m_tree;
  std::unique_ptr<CConverterDlg> m_dialog;
  // Borrowed from the dialog, which owns the list; the pointer is valid from init() to cleanup().
  CFileListCtrl* m_list = nullptr;
  int m_aboutRuns = 0;
  QStringList m_messages;
  QStringList m_rowsAtMessage;
  bool m_busyAtMessage = false;
  QList<int> m_inViewAtMessage;
};

void TestConverterDlg::init() {
  QVERIFY(m_tree.IsValid());
  m_dialog = std::make_unique<CConverterDlg>();
  m_list = m_dialog->findChild<CFileListCtrl*>(u"fileList"_s);
  // A failed check in init() makes QtTest skip the test function, so the tests can use m_list
  // without checking it.
  QVERIFY(m_list != nullptr);
  m_aboutRuns = 0;
  m_messages.clear();
  m_rowsAtMessage.clear();
  m_busyAtMessage = false;
  m_inViewAtMessage.clear();
  // Counts the calls in place of opening the About window, whose modal loop would hold up the test
  // until someone closed it.
  m_dialog->SetAboutRunner([this] { ++m_aboutRuns; });
  // The recorder answers at once, so OnConvert() returns without anyone pressing OK. It takes the
  // list by reference, so this has to follow the lookup above.
  m_dialog->SetNotifier(std::make_unique<RecordingNotifier>(*m_list, m_messages, m_rowsAtMessage,
                                                            m_busyAtMessage, m_inViewAtMessage));
}

// Destroys the window together with its list, its notifier and the connections the tests made to
// the list. Those connections capture local variables of a test, so they must not outlive it for
// long.
void TestConverterDlg::cleanup() { m_dialog.reset(); }

void TestConverterDlg::windowHasItsCaptionFrameAndIcon() {
  QCOMPARE(m_dialog->windowTitle(), u"Carvelin"_s);
  const Qt::WindowFlags flags = m_dialog->windowFlags();
  QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), true);
  QCOMPARE(flags.testFlag(Qt::WindowMaximizeButtonHint), false);
  QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), true);
  QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
  QCOMPARE(Button("convertButton")->isDefault(), true);
  const QIcon icon = m_dialog->windowIcon();
  const QList<QSize> iconSizes = icon.availableSizes();
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const QSize size(side, side);
    QVERIFY2(iconSizes.contains(size), qPrintable(u"no %1 px icon"_s.arg(size.width())));
    // The play mark, white, sits in the upper half at every size.
    const QImage image = icon.pixmap(size, 1.0).toImage();
    int white = 0;
    for (int y = 0; y < size.height() / 2; ++y) {
      for (int x = 0; x < size.width(); ++x) {
        white += qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
      }
    }
    QVERIFY2(white >= size.width() / 4,
             qPrintable(u"no mark on the %1 px icon"_s.arg(size.width())));
  }
}

void TestConverterDlg::layoutIsInDialogUnits_data() {
  QTest::addColumn<QString>("objectName");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QRect>("units");
  // The list has no text of its own, and the empty string isn't compared, since the text check is
  // for buttons.
  QTest::newRow("list") << u"fileList"_s << QString() << QRect(7, 7, 305, 94);
  // The buttons form one line, 4 units apart: this one ends at 135 + 38 = 173 and the next starts
  // at 177. The line ends at 106 + 18 = 124, which leaves 7 units to the window's height of 131,
  // the same margin as at the top.
  QTest::newRow("delete") << u"deleteButton"_s << u"삭제"_s << QRect(135, 106, 38, 18);
  QTest::newRow("delete all") << u"deleteAllButton"_s << u"전체 삭제"_s << QRect(177, 106, 50, 18);
  QTest::newRow("convert") << u"convertButton"_s << u"변환"_s << QRect(231, 106, 38, 18);
  QTest::newRow("close") << u"closeButton"_s << u"닫기"_s << QRect(273, 106, 38, 18);
}

void TestConverterDlg::layoutIsInDialogUnits() {
  QFETCH(QString, objectName);
  QFETCH(QString, text);
  QFETCH(QRect, units);
  // The expected pixels come from the font the dialog really uses, so the test holds for another
  // font or scale as long as the dialog maps its units from that font.
  const DialogUnits du = DialogUnits::FromFont(m_dialog->font());
  QCOMPARE(m_dialog->size(), du.MapSize(319, 131));
  QWidget* control = m_dialog->findChild<QWidget*>(objectName);
  QVERIFY(control != nullptr);
  QCOMPARE(control->geometry(), du.MapRect(units.x(), units.y(), units.width(), units.height()));
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    QCOMPARE(button->text(), text);
  }
}

void TestConverterDlg::dialogUnitsRoundEachValue_data() {
  QTest::addColumn<int>("baseX");
  QTest::addColumn<int>("baseY");
  QTest::addColumn<QRect>("units");
  QTest::addColumn<QRect>("pixels");
  // Horizontal units are multiplied by baseX / 4 and vertical ones by baseY / 8: x is 4 * 8 / 4 =
  // 8 and y is 8 * 16 / 8 = 16.
  QTest::newRow("one unit is a quarter and an eighth")
      << 8 << 16 << QRect(4, 8, 1, 1) << QRect(8, 16, 2, 2);
  // The list's own rectangle: x is 7 * 7 / 4 = 12.25, so 12; the width is 305 * 7 / 4 = 533.75, so
  // 534; the height is 94 * 14 / 8 = 164.5, so 165.
  QTest::newRow("fractions round to nearest")
      << 7 << 14 << QRect(7, 7, 305, 94) << QRect(12, 12, 534, 165);
  // All four values fall on a half: 1.5 gives 2 for x and y, 4.5 gives 5 for the width and 7.5
  // gives 8 for the height. Rounding halves to even would give 4 for the width.
  QTest::newRow("halves round up") << 6 << 12 << QRect(1, 1, 3, 5) << QRect(2, 2, 5, 8);
  // The height is 13 / 8 = 1.625, so 2. Mapping the lower edge and subtracting would differ: 2 *
  // 13 / 8 = 3.25 gives 3, less the top at 2 leaves 1.
  QTest::newRow("width converted on its own") << 7 << 13 << QRect(1, 1, 1, 1) << QRect(2, 2, 2, 2);
}

void TestConverterDlg::dialogUnitsRoundEachValue() {
  QFETCH(int, baseX);
  QFETCH(int, baseY);
  QFETCH(QRect, units);
  QFETCH(QRect, pixels);
  const DialogUnits du(baseX, baseY);
  QCOMPARE(du.MapRect(units.x(), units.y(), units.width(), units.height()), pixels);
}

void TestConverterDlg::tabOrderFollowsTheLayout() {
  QStringList order;
  QWidget* widget = m_list;
  do {
    // The focus chain also holds widgets that Tab doesn't stop at, so those are passed over and
    // the order lists just the real stops.
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->window() == m_dialog.get()) {
      order.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget != m_list);
  QCOMPARE(order, (QStringList{u"fileList"_s, u"deleteButton"_s, u"deleteAllButton"_s,
                               u"convertButton"_s, u"closeButton"_s}));
}

// Each side of the list's border keeps a pixel of its own colour between the
// window's background and the rows, also at a fractional scale (this test
// runs at 1.5 too), where one side once went missing.
void TestConverterDlg::listKeepsItsWholeBorder() {
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  // The image is in device pixels while geometry() is in logical ones, hence the ratio in every
  // position below.
  const QImage image = m_dialog->grab().toImage();
  const qreal ratio = image.devicePixelRatio();
  const QRect list = m_list->geometry();
  const QRgb window = m_dialog->palette().color(QPalette::Window).rgb();
  const QRgb base = m_list->palette().color(QPalette::Base).rgb();
  // The left and right sides are probed three quarters of the way down, clear of the header and of
  // the hint in the middle of the empty list.
  const QPoint middle(qRound(list.center().x() * ratio),
                      qRound((list.top() + list.height() * 3 / 4) * ratio));
  struct Side {
    const char* name;
    QPoint outside;
    QPoint step;
  };
  // Each probe starts a little outside the list and steps inwards. At a ratio of 1.5, a list with
  // left 12 and width 534 starts at 18 - 2 = 16 on the left and at 819 + 1 = 820 on the right. The
  // 1 added to right() and bottom() is needed because QRect gives the last pixel inside, not the
  // edge.
  const Side sides[] = {
      {"left", QPoint(qFloor(list.left() * ratio) - 2, middle.y()), QPoint(1, 0)},
      {"right", QPoint(qCeil((list.right() + 1) * ratio) + 1, middle.y()), QPoint(-1, 0)},
      {"bottom", QPoint(middle.x(), qCeil((list.bottom() + 1) * ratio) + 1), QPoint(0, -1)},
      {"top", QPoint(middle.x(), qFloor(list.top() * ratio) - 2), QPoint(0, 1)},
  };
  for (const Side& side : sides) {
    QPoint at = side.outside;
    // Skips the window's background, so the start must lie on it. The first other colour is the
    // border; if it is already the rows' base colour, that side has lost its border.
    while (image.pixel(at) == window) {
      at += side.step;
    }
    QVERIFY2(image.pixel(at) != base, side.name);
  }
}

void TestConverterDlg::startsAndDeleteAllEmptyWithInitialColumns() {
  // Used for the new window and again after Delete All, so that both must give exactly the same
  // state.
  const auto checkFresh = [this] {
    QCOMPARE(m_list->RowCount(), 0);
    QCOMPARE(m_list->columnCount(), 3);
    QCOMPARE(m_list->headerItem()->text(0), u"파일명"_s);
    QCOMPARE(m_list->headerItem()->text(1), u"경로"_s);
    QCOMPARE(m_list->headerItem()->text(2), u"진행"_s);
    QCOMPARE(m_list->columnWidth(0), 220);
    QCOMPARE(m_list->columnWidth(1), 200);
    QCOMPARE(m_list->columnWidth(2), 80);
  };
  checkFresh();
  // A failed QCOMPARE inside the lambda leaves only the lambda, so the test has to ask for the
  // failure and stop here itself.
  QVERIFY(!QTest::currentTestFailed());

  QVERIFY(m_tree.Write(u"a.smi"_s, "x"));
  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s}));
  // Changes two widths first, one narrower and one wider, to show that Delete All restores the
  // columns and doesn't merely remove the rows.
  m_list->header()->resizeSection(0, 50);
  m_list->header()->resizeSection(2, 150);
  QTest::mouseClick(Button("deleteAllButton"), Qt::LeftButton);
  checkFresh();
  QVERIFY(!QTest::currentTestFailed());

  // The file removed a moment ago must be accepted again; nothing may remember it as already
  // listed.
  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s}));
  QCOMPARE(Rows(*m_list, m_tree.Root()), QStringList{u"a.smi"_s});
}

void TestConverterDlg::deleteRemovesSelectedRows() {
  const QStringList names{u"1.srt"_s, u"2.srt"_s, u"3.srt"_s, u"4.srt"_s};
  // These names aren't written to the folder by this test: a row comes from the dropped path, and
  // the file is first needed when it is converted.
  m_list->OnDropFiles(m_tree.Paths(names));
  // Two rows that aren't neighbours. Once row 1 is gone, the other one has moved from 3 to 2, so
  // removing by stale indexes would miss it.
  m_list->topLevelItem(1)->setSelected(true);
  m_list->topLevelItem(3)->setSelected(true);
  QTest::mouseClick(Button("deleteButton"), Qt::LeftButton);
  QCOMPARE(Rows(*m_list, m_tree.Root()), (QStringList{u"1.srt"_s, u"3.srt"_s}));
  // Nothing is selected any more, so a second press must leave the remaining rows alone.
  QTest::mouseClick(Button("deleteButton"), Qt::LeftButton);
  QCOMPARE(Rows(*m_list, m_tree.Root()), (QStringList{u"1.srt"_s, u"3.srt"_s}));
}

// Real files in a real folder: each kind of outcome once, the outputs on
// disk, every status in place when the closing message shows.
void TestConverterDlg::convertRunsEveryRowAndShowsTheMessage() {
  QVERIFY(m_tree.Write(u"good.srt"_s, kGoodSrt));
  QVERIFY(m_tree.Write(u"nocue.srt"_s, "just words\r\n"));
  QVERIFY(m_tree.Write(u"two.smi"_s, kTwoClassSami));
  QVERIFY(m_tree.Write(u"gone.smi"_s, kTwoClassSami));
  QVERIFY(m_tree.MakeFolder(u"folder.srt"_s));
  m_list->OnDropFiles(
      m_tree.Paths({u"good.srt"_s, u"nocue.srt"_s, u"two.smi"_s, u"gone.smi"_s, u"folder.srt"_s}));
  // Removed after the drop, so the row exists and the failure comes from reading the file during
  // the run.
  QVERIFY(QFile::remove(m_tree.Text(u"gone.smi"_s)));

  QTest::mouseClick(Button("convertButton"), Qt::LeftButton);

  const QStringList expected{u"good.srt|재기록성공"_s, u"nocue.srt|재기록실패"_s,
                             u"two.smi|변환성공"_s, u"gone.smi|변환실패"_s,
                             u"folder.srt|재기록실패"_s};
  QCOMPARE(m_messages, QStringList{u"작업 완료"_s});
  QCOMPARE(Rows(*m_list, m_tree.Root()), expected);
  // The recorder keeps full paths, since it doesn't know the tree's root, so just the number of
  // rows is compared here.
  QCOMPARE(m_rowsAtMessage.size(), expected.size());
  QCOMPARE(m_busyAtMessage, false);
  for (const QString& output : {u"good.UTF8.srt"_s, u"two.KRCC.srt"_s, u"two.ENCC.srt"_s}) {
    QVERIFY2(QFileInfo(m_tree.Text(output)).isFile(), qPrintable(output));
  }
  for (const QString& absent : {u"nocue.UTF8.srt"_s, u"gone.KRCC.srt"_s, u"folder.UTF8.srt"_s}) {
    QVERIFY2(!QFileInfo::exists(m_tree.Text(absent)), qPrintable(absent));
  }

  // The second run meets the outputs of the first on disk. It must replace them and arrive at the
  // same statuses, with one more message.
  QTest::mouseClick(Button("convertButton"), Qt::LeftButton);
  QCOMPARE(m_messages.size(), 2);
  QCOMPARE(Rows(*m_list, m_tree.Root()), expected);
}

// Each kind of failure on real files: the tooltip of the row's status says
// why in Korean; a row that succeeds has none, also after a failed run. The
// name and folder cells keep their own text as their tooltips.
void TestConverterDlg::failedRowsCarryTheirReasonAsTooltip() {
  QVERIFY(m_tree.Write(u"good.srt"_s, kGoodSrt));
  QVERIFY(m_tree.Write(u"nocue.srt"_s, "just words\r\n"));
  QVERIFY(m_tree.Write(u"noclass.smi"_s, "<SAMI><BODY><SYNC Start=1>text</BODY></SAMI>"));
  QVERIFY(m_tree.Write(u"gone.smi"_s, kTwoClassSami));
  QVERIFY(m_tree.MakeFolder(u"folder.srt"_s));
  QVERIFY(m_tree.Write(u"blocked.srt"_s, kGoodSrt));
  // A folder already has the name of the output, so the input reads well and the failure comes
  // from writing.
  QVERIFY(m_tree.MakeFolder(u"blocked.UTF8.srt"_s));
  const QStringList names{u"good.srt"_s, u"nocue.srt"_s,  u"noclass.smi"_s,
                          u"gone.smi"_s, u"folder.srt"_s, u"blocked.srt"_s};
  m_list->OnDropFiles(m_tree.Paths(names));
  QVERIFY(QFile::remove(m_tree.Text(u"gone.smi"_s)));
  // Returns the status tooltip, or a marker text if the name or folder cell has lost its own
  // tooltip. The marker matches none of the expected reasons, so each comparison below checks all
  // three cells.
  const auto tips = [this](int row) {
    const QTreeWidgetItem* item = m_list->topLevelItem(row);
    if (item->toolTip(carvelin::kColumnName) != item->text(carvelin::kColumnName) ||
        item->toolTip(carvelin::kColumnFolder) != item->text(carvelin::kColumnFolder)) {
      return u"name or folder tooltip lost"_s;
    }
    return item->toolTip(carvelin::kColumnStatus);
  };

  // Called directly, which does the same work as the button without needing a click.
  m_dialog->OnConvert();

  QCOMPARE(tips(0), QString());
  QCOMPARE(tips(1), u"자막 큐가 없습니다"_s);
  QCOMPARE(tips(2), u"언어 클래스가 없습니다"_s);
  QCOMPARE(tips(3), u"파일을 읽을 수 없습니다: 파일이 없습니다"_s);
  QCOMPARE(tips(4), u"파일을 읽을 수 없습니다: 폴더입니다"_s);
  // The system's own words follow, in its language.
  const QString blocked = tips(5);
  QVERIFY2(blocked.startsWith(u"출력 파일을 쓸 수 없습니다: blocked.UTF8.srt ("_s),
           qPrintable(blocked));

  // Repairs two of the failed rows, one by its content and one by freeing its output name, and
  // leaves the others broken. The second run must clear the old reasons of the first two and keep
  // the rest.
  QVERIFY(m_tree.Write(u"nocue.srt"_s, kGoodSrt));
  QVERIFY(QDir(m_tree.Text(u"blocked.UTF8.srt"_s)).removeRecursively());
  m_dialog->OnConvert();

  QCOMPARE(tips(1), QString());
  QCOMPARE(tips(5), QString());
  QCOMPARE(tips(3), u"파일을 읽을 수 없습니다: 파일이 없습니다"_s);
  QCOMPARE(Rows(*m_list, m_tree.Root()),
           (QStringList{u"good.srt|재기록성공"_s, u"nocue.srt|재기록성공"_s,
                        u"noclass.smi|변환실패"_s, u"gone.smi|변환실패"_s,
                        u"folder.srt|재기록실패"_s, u"blocked.srt|재기록성공"_s}));
}

// A failed row's status is drawn in red as well as said in words; a row
// that succeeds on the next run loses the colour.
void TestConverterDlg::failedStatusIsDrawnInTheErrorColour() {
  QVERIFY(m_tree.Write(u"good.srt"_s, kGoodSrt));
  QVERIFY(m_tree.Write(u"nocue.srt"_s, "just words\r\n"));
  m_list->OnDropFiles(m_tree.Paths({u"good.srt"_s, u"nocue.srt"_s}));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  // Whether any pixel of the row's status cell is clearly red.
  const auto redIn = [this](int row) {
    const QRect cell = m_list->visualRect(m_list->model()->index(row, carvelin::kColumnStatus));
    const QImage image = m_list->viewport()->grab(cell).toImage();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > c.green() + 80 && c.red() > c.blue() + 80) return true;
      }
    }
    return false;
  };

  m_dialog->OnConvert();
  QCOMPARE(redIn(0), false);
  QCOMPARE(redIn(1), true);

  QVERIFY(m_tree.Write(u"nocue.srt"_s, kGoodSrt));
  m_dialog->OnConvert();
  QCOMPARE(redIn(1), false);
}

void TestConverterDlg::convertOnEmptyListOnlyShowsTheMessage() {
  QTest::mouseClick(Button("convertButton"), Qt::LeftButton);
  QCOMPARE(m_messages, QStringList{u"작업 완료"_s});
  QCOMPARE(m_list->RowCount(), 0);
  // A run without rows must also undo the busy cursor, if it set one at all.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The box the window really shows, looked at before it would run.
void TestConverterDlg::closingMessageIsAPlainBox() {
  // The box has the dialog as its parent and is also held by the unique_ptr. That works because
  // the box is destroyed first, at the end of the test, and so leaves the parent's list of
  // children.
  const std::unique_ptr<QMessageBox> box =
      MessageBoxNotifier::CreateBox(m_dialog.get(), carvelin::kMessageWorkDone);
  QCOMPARE(box->text(), u"작업 완료"_s);
  QCOMPARE(box->windowTitle(), u"Carvelin"_s);
  QCOMPARE(box->icon(), QMessageBox::NoIcon);
  QCOMPARE(box->buttons().size(), 1);
  QCOMPARE(box->standardButton(box->buttons().front()), QMessageBox::Ok);
  QCOMPARE(box->buttons().front()->text(), u"확인"_s);
  QCOMPARE(box->parentWidget(), m_dialog.get());
  QCOMPARE(box->font(), m_dialog->font());
}

namespace {

// A style that, as some desktops' do, puts a picture on standard buttons.
class PicturedButtonsStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  // Just this one hint is forced; the rest goes to the wrapped style, so the box keeps its usual
  // measures.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    return hint == SH_DialogButtonBox_ButtonsHaveIcons
               ? 1
               : QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

// The box as shown: its short text alone would make it narrower than its
// caption and the title bar's buttons; its OK button has no picture, whatever
// the style.
void TestConverterDlg::closingMessageFitsItsCaption() {
  const QString styleName = QApplication::style()->name();
  // A fresh instance of the current style is wrapped, because the proxy takes ownership of its
  // base and setStyle() deletes the application style it replaces.
  QApplication::setStyle(new PicturedButtonsStyle(QStyleFactory::create(styleName)));
  const std::unique_ptr<QMessageBox> box =
      MessageBoxNotifier::CreateBox(m_dialog.get(), carvelin::kMessageWorkDone);
  // Put back before the first check, since a failed check returns at once and would leave the
  // pictured style to the tests that follow.
  QApplication::setStyle(QStyleFactory::create(styleName));
  box->show();
  QVERIFY(QTest::qWaitForWindowExposed(box.get()));
  const QFontMetrics metrics(box->font());
  // Allows five line heights beside the caption for the title bar's buttons: a caption 50 wide
  // with a line height of 15 asks for at least 50 + 75 = 125.
  const int least = metrics.horizontalAdvance(u"Carvelin"_s) + 5 * metrics.height();
  QVERIFY2(box->width() >= least, qPrintable(u"%1 < %2"_s.arg(box->width()).arg(least)));
  QVERIFY(box->width() >= MessageBoxNotifier::MinimumWidth(box->font(), box->windowTitle()));
  QVERIFY(box->width() > metrics.horizontalAdvance(u"작업 완료"_s));
  QCOMPARE(box->buttons().front()->icon().isNull(), true);
  box->close();
}

// Watches the run from inside: when a row's status is set, the cursor says
// busy, drops are held off, the next row has no status yet, and the list
// has been drawn since the previous status.
void TestConverterDlg::statusShowsWhileTheRunIsBusy() {
  const QStringList names{u"1.srt"_s, u"2.srt"_s, u"3.srt"_s};
  for (const QString& name : names) {
    QVERIFY(m_tree.Write(name, kGoodSrt));
  }
  m_list->OnDropFiles(m_tree.Paths(names));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));

  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      paints += event->type() == QEvent::Paint ? 1 : 0;
      return false;
    }
  } counter;
  m_list->viewport()->installEventFilter(&counter);

  QStringList seen;
  int paintsAtLastStatus = -1;
  connect(m_list, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int column) {
    const int row = m_list->indexOfTopLevelItem(item);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    seen.append(
        u"%1:%2 cursor=%3 drops=%4 next=%5 drawn=%6 enabled=%7"_s.arg(row)
            .arg(column)
            .arg(cursor != nullptr && cursor->shape() == Qt::WaitCursor ? u"wait"_s : u"normal"_s)
            .arg(m_list->viewport()->acceptDrops() || m_dialog->acceptDrops() ? u"on"_s : u"off"_s)
            .arg(row + 1 < m_list->RowCount() ? ToQString(m_list->CellText(row + 1, 2)) : u"-"_s)
            .arg(paintsAtLastStatus < counter.paints ? u"yes"_s : u"no"_s)
            .arg(EnabledButtons(*m_dialog)));
    paintsAtLastStatus = counter.paints;
  });
  m_dialog->OnConvert();

  QCOMPARE(seen, (QStringList{u"0:2 cursor=wait drops=off next= drawn=yes enabled=닫기"_s,
                              u"1:2 cursor=wait drops=off next= drawn=yes enabled=닫기"_s,
                              u"2:2 cursor=wait drops=off next=- drawn=yes enabled=닫기"_s}));
  QVERIFY2(counter.paints > paintsAtLastStatus, "the last status was not drawn before the message");
  QCOMPARE(m_busyAtMessage, false);
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  QCOMPARE(m_list->viewport()->acceptDrops(), true);
}

// A run over far more rows than the list shows: when each row's status is
// set, the row was in view while it was converted, and at the closing message
// the last row is; the list has scrolled as far as it needed, no further.
void TestConverterDlg::runKeepsTheRowInProgressInView() {
  QStringList names;
  for (int i = 0; i < 40; ++i) {
    // Two digits with a leading zero, 00.srt to 39.srt, so the number in the name is the row's
    // index.
    names.append(u"%1.srt"_s.arg(i, 2, 10, QChar(u'0')));
    QVERIFY(m_tree.Write(names.back(), kGoodSrt));
  }
  m_list->OnDropFiles(m_tree.Paths(names));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  const int shown = RowsInView(*m_list).size();
  // Guards the test itself: with too few rows in view, or nearly all of them, the run would say
  // little about scrolling.
  QVERIFY2(shown > 2 && shown < 20, qPrintable(QString::number(shown)));
  // Starts from the wrong end, so the run has to scroll back up to row 0 before it can follow the
  // rows down.
  m_list->scrollToBottom();

  QList<int> notInView;
  connect(m_list, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int column) {
    const int row = m_list->indexOfTopLevelItem(item);
    if (column == carvelin::kColumnStatus && !RowsInView(*m_list).contains(row)) {
      notInView.append(row);
    }
  });
  m_dialog->OnConvert();

  QCOMPARE(notInView, QList<int>{});
  QCOMPARE(m_messages.size(), 1);
  // As many rows in view as before the run, with row 39 the lowest: the list stands at its end
  // with a full page.
  QCOMPARE(m_inViewAtMessage.size(), shown);
  QCOMPARE(m_inViewAtMessage.back(), 39);
  QCOMPARE(m_rowsAtMessage.back().endsWith(u"/39.srt|재기록성공"_s), true);
}

// The window manager's close request, or a click on Close, and the user's
// keys, queued as the window system queues them while the second file is
// converted: the run (of one job, so that which files have started is
// known) stops after that file with both its outputs whole, the rows after
// it keep an empty status, no closing message shows, the window closes; the
// Delete key pressed meanwhile (every row selected) removes nothing. Once
// the run is over the buttons and keys work again, the focus where it was.
void TestConverterDlg::closeDuringARunStopsItAfterTheFileInProgress_data() {
  QTest::addColumn<bool>("byButton");
  QTest::newRow("close box") << false;
  QTest::newRow("Close button") << true;
}

void TestConverterDlg::closeDuringARunStopsItAfterTheFileInProgress() {
#ifndef CARVELIN_HAVE_QPA
  QSKIP("needs the toolkit's platform interface (qt6-base-private-dev)");
#else
  QFETCH(bool, byButton);
  int choices = 0;
  m_dialog->SetFileChooser([&](const QString&) {
    ++choices;
    return QStringList{};
  });
  const QStringList names{u"stop/1.srt"_s, u"stop/2.smi"_s, u"stop/3.srt"_s, u"stop/4.smi"_s};
  QVERIFY(m_tree.MakeFolder(u"stop"_s));
  QVERIFY(m_tree.Write(names[0], kGoodSrt));
  QVERIFY(m_tree.Write(names[1], kTwoClassSami));
  QVERIFY(m_tree.Write(names[2], kGoodSrt));
  QVERIFY(m_tree.Write(names[3], kTwoClassSami));
  m_list->OnDropFiles(m_tree.Paths(names));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
  m_list->setFocus();
  m_list->selectAll();
  m_dialog->SetJobs(1);

  QWindow* window = m_dialog->windowHandle();
  bool queued = false;
  connect(m_list, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem* item, int column) {
    if (column == carvelin::kColumnStatus && m_list->indexOfTopLevelItem(item) == 1 && !queued) {
      queued = true;
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Delete,
                                             Qt::NoModifier);
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Delete,
                                             Qt::NoModifier);
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_O,
                                             Qt::ControlModifier, u"o"_s);
      QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_O,
                                             Qt::ControlModifier, u"o"_s);
      if (byButton) {
        QPushButton* close = Button("closeButton");
        // The window system speaks in the screen's own pixels.
        const qreal ratio = window->devicePixelRatio();
        const QPointF at = QPointF(close->mapTo(m_dialog.get(), close->rect().center())) * ratio;
        const QPointF global = QPointF(close->mapToGlobal(close->rect().center())) * ratio;
        QWindowSystemInterface::handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                                 QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                                                 QEvent::MouseButtonRelease);
      } else {
        QWindowSystemInterface::handleCloseEvent(window);
      }
    }
  });
  m_dialog->OnConvert();

  QCOMPARE(Rows(*m_list, m_tree.Text(u"stop/"_s)),
           (QStringList{u"1.srt|재기록성공"_s, u"2.smi|변환성공"_s, u"3.srt"_s, u"4.smi"_s}));
  QCOMPARE(m_messages, QStringList{});
  QCOMPARE(choices, 0);
  QCOMPARE(m_dialog->isVisible(), false);
  QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  const QStringList files =
      QDir(m_tree.Text(u"stop"_s)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  QCOMPARE(files, (QStringList{u"1.UTF8.srt"_s, u"1.srt"_s, u"2.ENCC.srt"_s, u"2.KRCC.srt"_s,
                               u"2.smi"_s, u"3.srt"_s, u"4.smi"_s}));
  QCOMPARE(QFileInfo(m_tree.Text(u"stop/2.ENCC.srt"_s)).size() > 0, true);
  QCOMPARE(QFileInfo(m_tree.Text(u"stop/2.KRCC.srt"_s)).size() > 0, true);

  // Keys work again once the run is over.
  QCOMPARE(EnabledButtons(*m_dialog), u"삭제 전체 삭제 변환 닫기"_s);
  QCOMPARE(m_dialog->focusWidget(), m_list);
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
  m_list->setFocus();
  m_list->selectAll();
  QTest::keyClick(m_list, Qt::Key_Delete);
  QCOMPARE(m_list->RowCount(), 0);
#endif
}

// The hint is drawn, never listed: the list holds no row while it shows, and
// it goes with the first file and comes back when the list is emptied.
// A close while files are converted side by side: the files that have
// started are finished and their rows set, the others are not started, so
// every row has a status and its outputs whole, or neither; no closing
// message shows and the window closes.
void TestConverterDlg::closeDuringAParallelRunLeavesEachFileWholeOrUntouched() {
#ifndef CARVELIN_HAVE_QPA
  QSKIP("needs the toolkit's platform interface (qt6-base-private-dev)");
#else
  // Must stay well above the number of rows that the run reads ahead, or every file would have
  // started before the close is handled and nothing would be left untouched.
  constexpr int kFiles = 400;
  QVERIFY(m_tree.MakeFolder(u"stop"_s));
  QStringList names;
  for (int i = 0; i < kFiles; ++i) {
    names.append(u"stop/%1.srt"_s.arg(i));
    QVERIFY(m_tree.Write(names.back(), kGoodSrt));
  }
  m_list->OnDropFiles(m_tree.Paths(names));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
  m_dialog->SetJobs(4);

  QWindow* window = m_dialog->windowHandle();
  bool queued = false;
  connect(m_list, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem*, int column) {
    // Whichever row gets the first status triggers the close, so the request arrives as early as
    // possible in the run.
    if (column == carvelin::kColumnStatus && !queued) {
      queued = true;
      QWindowSystemInterface::handleCloseEvent(window);
    }
  });
  m_dialog->OnConvert();

  QCOMPARE(m_messages, QStringList{});
  QCOMPARE(m_dialog->isVisible(), false);
  int converted = 0;
  for (int i = 0; i < kFiles; ++i) {
    const QString status = QString::fromStdU16String(m_list->CellText(i, carvelin::kColumnStatus));
    const QFileInfo output(m_tree.Text(u"stop/%1.UTF8.srt"_s.arg(i)));
    // Checks both directions at once: no output without a status, and no status without an output.
    QCOMPARE(output.exists(), !status.isEmpty());
    if (!status.isEmpty()) {
      QCOMPARE(status, u"재기록성공"_s);
      QCOMPARE(output.size() > 0, true);
      ++converted;
    }
  }
  // The run reads only a few hundred rows ahead of the one it shows.
  QCOMPARE(converted > 0 && converted < kFiles, true);
#endif
}

void TestConverterDlg::emptyListShowsAHint() {
  QVERIFY(m_tree.Write(u"a.smi"_s, "x"));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  QCOMPARE(DrawsInTheMiddle(*m_list), true);
  QCOMPARE(m_list->RowCount(), 0);
  // The model is asked too, so a hint put in as a placeholder row would be found out.
  QCOMPARE(m_list->model()->rowCount(), 0);

  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s}));
  QCOMPARE(DrawsInTheMiddle(*m_list), false);
  QTest::mouseClick(Button("deleteAllButton"), Qt::LeftButton);
  QCOMPARE(DrawsInTheMiddle(*m_list), true);
  // Empties the list the second way, through a selection and Delete, since the hint must return
  // whichever button removed the last row.
  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s}));
  m_list->selectAll();
  QTest::mouseClick(Button("deleteButton"), Qt::LeftButton);
  QCOMPARE(DrawsInTheMiddle(*m_list), true);
}

// A drop as the window system delivers it, to the window at the point where
// it lands: over the buttons, it still reaches the list.
void TestConverterDlg::dropOnTheButtonsGoesToTheList() {
  QVERIFY(m_tree.Write(u"a.smi"_s, "x"));
  QVERIFY(m_tree.Write(u"b.srt"_s, "x"));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  QMimeData data;
  data.setUrls(
      {QUrl::fromLocalFile(m_tree.Text(u"a.smi"_s)), QUrl::fromLocalFile(m_tree.Text(u"b.srt"_s))});
  QWindow* window = m_dialog->windowHandle();
  // The same two files are dropped over each button, yet the list must end with each of them once:
  // a path already listed isn't added again.
  for (const char* over : {"convertButton", "deleteButton"}) {
    const QPoint at = Button(over)->geometry().center();
    // A drop is preceded by an enter event, as in a real drag, and its acceptance is what tells
    // the source that files may be dropped here. Both go to the QWindow, so Qt itself finds the
    // widget under the point.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QCOMPARE(enter.isAccepted(), true);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QCOMPARE(drop.isAccepted(), true);
  }
  QCOMPARE(Rows(*m_list, m_tree.Root()), (QStringList{u"a.smi"_s, u"b.srt"_s}));
}

void TestConverterDlg::keys_data() {
  QTest::addColumn<QString>("target");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("aboutRuns");
  QTest::addColumn<int>("messages");
  // QDialog closes on Escape by default. These three rows require that it does nothing here,
  // wherever the focus is.
  QTest::newRow("Escape on the window") << u"converterDialog"_s << int(Qt::Key_Escape) << 0 << 0;
  QTest::newRow("Escape on the list") << u"fileList"_s << int(Qt::Key_Escape) << 0 << 0;
  QTest::newRow("Escape on a button") << u"deleteButton"_s << int(Qt::Key_Escape) << 0 << 0;
  QTest::newRow("F1 on the window") << u"converterDialog"_s << int(Qt::Key_F1) << 1 << 0;
  QTest::newRow("F1 on the list") << u"fileList"_s << int(Qt::Key_F1) << 1 << 0;
  QTest::newRow("F1 on a button") << u"closeButton"_s << int(Qt::Key_F1) << 1 << 0;
  // Enter reaches the default button, Convert. The list is empty, so the run consists of its
  // closing message alone.
  QTest::newRow("Enter on the list presses Convert")
      << u"fileList"_s << int(Qt::Key_Return) << 0 << 1;
}

void TestConverterDlg::keys() {
  QFETCH(QString, target);
  QFETCH(int, key);
  QFETCH(int, aboutRuns);
  QFETCH(int, messages);
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  // findChild() searches just below the dialog and can't return the dialog itself, hence the
  // separate case for its own name.
  QWidget* widget =
      target == m_dialog->objectName() ? m_dialog.get() : m_dialog->findChild<QWidget*>(target);
  QVERIFY(widget != nullptr);
  QTest::keyClick(widget, static_cast<Qt::Key>(key));
  // Holds for every row of the data: none of these keys may close the window.
  QCOMPARE(m_dialog->isVisible(), true);
  QCOMPARE(m_aboutRuns, aboutRuns);
  QCOMPARE(m_messages.size(), messages);
}

void TestConverterDlg::aboutCommands_data() {
  QTest::addColumn<unsigned>("command");
  QTest::addColumn<bool>("about");
  // The low four bits of a system command are reserved by Windows, so they are masked off before
  // comparing: 16 to 31 all give 16, while 15 gives 0 and 32 stays 32.
  QTest::newRow("the About item") << 16u << true;
  QTest::newRow("its low four bits ignored") << 31u << true;
  QTest::newRow("next command") << 32u << false;
  QTest::newRow("below it") << 15u << false;
  QTest::newRow("close") << 0xF060u << false;
}

void TestConverterDlg::aboutCommands() {
  QFETCH(unsigned, command);
  QFETCH(bool, about);
  // The result tells whether the command was handled here; false leaves it to the system, as with
  // the close command.
  QCOMPARE(m_dialog->OnSysCommand(command), about);
  QCOMPARE(m_aboutRuns, about ? 1 : 0);
}

void TestConverterDlg::contextMenuHoldsTheAboutItem() {
  const std::unique_ptr<QMenu> menu = m_dialog->CreateContextMenu();
  QCOMPARE(menu->font(), m_dialog->font());
  QCOMPARE(QFontInfo(menu->font()).family(), QFontInfo(m_dialog->font()).family());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    texts.append(action->isSeparator() ? u"-"_s : action->text());
  }
  QCOMPARE(texts, (QStringList{u"파일 추가(&O)..."_s, u"-"_s, u"Carvelin 정보(&A)..."_s}));
  menu->actions().back()->trigger();
  QCOMPARE(m_aboutRuns, 1);
}

// Ctrl+O and the menu item ask for files, starting where the last choice
// was made; the chosen files enter the list as dropped files do (a file
// that is no subtitle file, or listed already, is passed over). A cancelled
// choice changes nothing, and a new window starts afresh.
void TestConverterDlg::addFilesAsksForFilesAndListsThemAsDropped() {
  QVERIFY(m_tree.MakeFolder(u"sub"_s));
  QStringList asked;
  QList<QStringList> answers{
      {m_tree.Text(u"sub/a.smi"_s), m_tree.Text(u"sub/notes.txt"_s), m_tree.Text(u"sub/b.SRT"_s)},
      {},
      {m_tree.Text(u"c.srt"_s), m_tree.Text(u"sub/a.smi"_s)},
  };
  const auto chooser = [&](const QString& folder) {
    asked.append(folder);
    return answers.takeFirst();
  };
  m_dialog->SetFileChooser(chooser);
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));

  QTest::keyClick(m_list, Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(Rows(*m_list, m_tree.Root()), (QStringList{u"sub/a.smi"_s, u"sub/b.SRT"_s}));
  const std::unique_ptr<QMenu> menu = m_dialog->CreateContextMenu();
  menu->actions().front()->trigger();
  menu->actions().front()->trigger();
  QCOMPARE(Rows(*m_list, m_tree.Root()), (QStringList{u"sub/a.smi"_s, u"sub/b.SRT"_s, u"c.srt"_s}));
  const QString sub = QFileInfo(m_tree.Text(u"sub/a.smi"_s)).absolutePath();
  QCOMPARE(asked, (QStringList{QString(), sub, sub}));

  CConverterDlg another;
  another.SetFileChooser(chooser);
  answers.append(QStringList{});
  another.OnAddFiles();
  QCOMPARE(asked.back(), QString());
}

// A double-click on a row shows that row's file, by its path text, in the
// file manager; one beside the rows shows nothing.
void TestConverterDlg::doubleClickShowsTheFileInItsFolder() {
  QStringList shown;
  m_dialog->SetFolderOpener([&](std::u16string_view path) { shown.append(ToQString(path)); });
  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s, u"b.srt"_s}));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));

  const QRect second = m_list->visualItemRect(m_list->topLevelItem(1));
  // A double-click is a click and then the second press of the same button.
  const auto doubleClick = [this](QPoint at) {
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  };
  doubleClick(second.center());
  doubleClick(QPoint(second.center().x(), m_list->viewport()->height() - 2));
  QCOMPARE(shown, QStringList{m_tree.Text(u"b.srt"_s)});
}

// A second start hands its files to the window listening (a relative one
// from the second start's working folder): they are listed as drops are;
// during a run they are refused as drops are, and the second start still
// ends. With no window listening, a start keeps its files.
void TestConverterDlg::secondStartHandsItsFilesToTheWindow() {
  const QString name = u"carvelin-test-%1"_s.arg(QCoreApplication::applicationPid());
  CSingleWindowServer server(
      [this](std::string_view message) { return m_dialog->OnFilesHandedOver(message); });
  QVERIFY(server.Listen(name));
  QVERIFY(m_tree.Write(u"a.srt"_s, kGoodSrt));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  // The second start runs apart from the window's thread, as another
  // process would.
  const auto handOver = [&](std::vector<std::u16string> paths) {
    std::atomic<int> taken{-1};
    std::thread start([&] { taken = HandToRunningWindow(paths, name) ? 1 : 0; });
    const bool answered = QTest::qWaitFor([&] { return taken >= 0; }, 10000);
    start.join();
    return answered && taken == 1;
  };

  QVERIFY(handOver({m_tree.Paths({u"a.srt"_s}).front(), u"rel.smi", u"notes.txt"}));
  QTRY_COMPARE(m_list->RowCount(), 2);
  QCOMPARE(Rows(*m_list, m_tree.Root()).front(), u"a.srt"_s);
  QCOMPARE(ToQString(m_list->CellText(1, carvelin::kColumnFolder) +
                     m_list->CellText(1, carvelin::kColumnName)),
           QDir::currentPath() + u"/rel.smi"_s);

  bool handedDuringRun = false;
  connect(m_list, &QTreeWidget::itemChanged, this, [&](QTreeWidgetItem*, int column) {
    if (column == carvelin::kColumnStatus && !handedDuringRun) {
      handedDuringRun = handOver({u"/elsewhere/b.srt"_s.toStdU16String()});
    }
  });
  m_dialog->OnConvert();
  QCOMPARE(handedDuringRun, true);
  QCOMPARE(m_list->RowCount(), 2);

  QCOMPARE(HandToRunningWindow({u"/x.srt"_s.toStdU16String()}, name + u"-none"_s), false);

  // Whatever else reaches the socket is answered as not ours, and nothing
  // is listed.
  std::atomic<char> answer{0};
  std::thread stranger([&] {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(3000)) return;
    socket.write("GET / HTTP/1.0\r\n\r\n");
    socket.waitForBytesWritten(3000);
    char byte = '?';
    if (socket.waitForReadyRead(3000) && socket.getChar(&byte)) answer = byte;
  });
  QTRY_VERIFY(answer != 0);
  stranger.join();
  QCOMPARE(answer.load(), static_cast<char>(carvelin::HandOverAnswer::kMalformed));
  QCOMPARE(m_list->RowCount(), 2);
}

void TestConverterDlg::closingAsksNothing_data() {
  QTest::addColumn<bool>("byButton");
  QTest::newRow("close box") << false;
  QTest::newRow("close button") << true;
}

void TestConverterDlg::closingAsksNothing() {
  QFETCH(bool, byButton);
  // The list holds rows that were never converted, the case in which a window might ask before
  // closing.
  m_list->OnDropFiles(m_tree.Paths({u"a.smi"_s, u"b.srt"_s}));
  m_dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
  if (byButton) {
    QTest::mouseClick(Button("closeButton"), Qt::LeftButton);
  } else {
    // close() returns true just when the window accepted the request.
    QVERIFY(m_dialog->close());
  }
  QCOMPARE(m_dialog->isVisible(), false);
  QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
  QCOMPARE(m_messages.size(), 0);
  // With no modal window open, activeModalWidget() is null and isn't among the top-level widgets;
  // a question box still open would be found.
  QCOMPARE(QApplication::topLevelWidgets().contains(QApplication::activeModalWidget()), false);
}

// Every Korean text either window shows, character by character, must be in
// the dialog font itself, not left to a fall-back that may be missing.
void TestConverterDlg::fontDrawsEveryKoreanText() {
  // Gathers the texts from the widgets and from the functions that make them, so a caption changed
  // later is covered without touching this test. A new status or a new kind of failure has to be
  // added below.
  QStringList texts{m_dialog->windowTitle()};
  for (const QPushButton* button : m_dialog->findChildren<QPushButton*>()) {
    texts.append(button->text());
  }
  for (int i = 0; i < m_list->columnCount(); ++i) {
    texts.append(m_list->headerItem()->text(i));
  }
  for (const QAction* action : m_dialog->actions()) {
    texts.append(action->text());
  }
  for (std::u16string_view text :
       {carvelin::kStatusRewriteSucceeded, carvelin::kStatusRewriteFailed,
        carvelin::kStatusConvertSucceeded, carvelin::kStatusConvertFailed,
        carvelin::kMessageWorkDone}) {
    texts.append(ToQString(text));
  }
  // Every reason a failed row's tooltip can give.
  using carvelin::FileError;
  using carvelin::FileOutcome;
  // The error code is left empty here, so just the program's own words are gathered, not the
  // system's.
  for (const FileError::Kind kind :
       {FileError::Kind::kMissing, FileError::Kind::kNotRegularFile, FileError::Kind::kTooLarge,
        FileError::Kind::kUnreadable, FileError::Kind::kOutOfMemory}) {
    texts.append(ToQString(carvelin::KoreanReason(
        FileOutcome::ReadFailed(FileOutcome::Conversion::kRewriteSrt, {kind, {}}))));
  }
  // The same kind once more with the code for a directory, so that the wording for a dropped
  // folder is covered as well.
  texts.append(ToQString(carvelin::KoreanReason(FileOutcome::ReadFailed(
      FileOutcome::Conversion::kRewriteSrt,
      {FileError::Kind::kNotRegularFile, std::make_error_code(std::errc::is_a_directory)}))));
  texts.append(ToQString(carvelin::KoreanReason(FileOutcome::NoCue())));
  texts.append(ToQString(carvelin::KoreanReason(FileOutcome::NoClass())));
  texts.append(ToQString(carvelin::KoreanReason(
      FileOutcome::WriteFailed(FileOutcome::Conversion::kRewriteSrt, u"a.UTF8.srt", {}))));
  CAboutDlg about;
  texts.append(about.windowTitle());
  for (const QLabel* label : about.findChildren<QLabel*>()) {
    texts.append(label->text());
  }
  for (const QPushButton* button : about.findChildren<QPushButton*>()) {
    texts.append(button->text());
  }
  texts.append(MessageBoxNotifier::CreateBox(m_dialog.get(), carvelin::kMessageWorkDone)
                   ->buttons()
                   .front()
                   ->text());

  const QFont font = m_dialog->font();
  QCOMPARE(QFontInfo(font).pointSize(), 9);
  // The characters are tested against the dialog's font alone, so this must hold for the result to
  // cover the About window too.
  QCOMPARE(about.font(), font);
  const QFontMetrics metrics(font);
  // A raw font stands for one physical font and does no substitution, so it tells whether the
  // glyph is in that font itself.
  const QRawFont raw = QRawFont::fromFont(font);
  QVERIFY(raw.isValid());
  int hangul = 0;
  QString missing;
  for (const QString& text : texts) {
    for (char32_t c : text.toUcs4()) {
      // ASCII is skipped; the test is about the Korean text and the other characters beyond that
      // range.
      if (c < 0x80) {
        continue;
      }
      // The range is the Unicode block of composed Hangul syllables, counted just for the check
      // below.
      hangul += (c >= 0xAC00 && c <= 0xD7A3) ? 1 : 0;
      if (!metrics.inFontUcs4(c) || !raw.supportsCharacter(c)) {
        missing += QString::fromUcs4(&c, 1);
      }
    }
  }
  // Guards against passing on nothing: if the texts came back empty, no character would be missing
  // either.
  QVERIFY2(hangul > 30, "the texts gathered hold too little Korean to show anything");
  // Compared as a string, so a failure prints the very characters the font lacks.
  QCOMPARE(missing, QString());
}

// Supplies a main() with a QApplication, which widgets need. The .moc file has to be included
// after the class, because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestConverterDlg)
#include "TestConverterDlg.moc"
