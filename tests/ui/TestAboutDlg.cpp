// The About box: what it shows and where, and how it ends. F1 inside it
// opens nothing further.

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "AboutDlg.h"
#include "ConverterDlg.h"
#include "DialogUnits.h"

using namespace Qt::StringLiterals;

// Builds the About box afresh in each test and inspects it through its child widgets, looked up by
// object name. Content, icon and layout are read without showing the window; the tests that send
// keys or clicks show it first and wait until it is exposed. Expected positions are computed from
// the dialog's own font, so the layout checks hold whatever font the platform supplies.
class TestAboutDlg : public QObject {
  Q_OBJECT

 private slots:
  void showsNameVersionIconAndNotice();
  void iconHasTheScreensPixels();
  // Qt Test calls a slot ending in _data first, then runs the slot of the same name without the
  // suffix once for each row it added.
  void layoutIsInDialogUnits_data();
  void layoutIsInDialogUnits();
  void ends_data();
  void ends();
  void helpKeyOpensNothingFurther();
};

// findChild gives null for a name no child bears, so renaming a widget in the dialog means
// renaming it here too.
void TestAboutDlg::showsNameVersionIconAndNotice() {
  CAboutDlg about;
  QCOMPARE(about.windowTitle(), u"Carvelin 정보"_s);
  QCOMPARE(about.findChild<QLabel*>(u"versionLabel"_s)->text(), u"Carvelin 버전 1.0"_s);
  QVERIFY(!about.findChild<QLabel*>(u"noticeLabel"_s)->text().isEmpty());
  QVERIFY(!about.findChild<QLabel*>(u"iconLabel"_s)->pixmap().isNull());
  QCOMPARE(about.findChild<QPushButton*>(u"okButton"_s)->text(), u"확인"_s);
  QCOMPARE(about.findChild<QPushButton*>(u"okButton"_s)->isDefault(), true);
  // Equal minimum and maximum sizes mean the user can't resize the box.
  QCOMPARE(about.minimumSize(), about.maximumSize());
  QCOMPARE(about.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), false);
  QCOMPARE(about.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), false);
  QCOMPARE(about.windowFlags().testFlag(Qt::WindowContextHelpButtonHint), false);
}

// The icon takes 32 pixels of layout at every scale and is, pixel for pixel,
// the picture drawn for the screen's pixels (32 at 1x, 64 at 2x), not a
// smaller one stretched. This test also runs at twice the scale.
void TestAboutDlg::iconHasTheScreensPixels() {
  CAboutDlg about;
  const QLabel* icon = about.findChild<QLabel*>(u"iconLabel"_s);
  QCOMPARE(icon->size(), QSize(32, 32));
  const QPixmap shown = icon->pixmap();
  const qreal scale = about.devicePixelRatioF();
  QCOMPARE(shown.devicePixelRatio(), scale);
  // The label's size is in layout pixels, the picture's in screen pixels: at a scale of 2 a
  // 32-pixel label needs a 64-pixel picture. A resource of exactly that size must exist, or the
  // image loads as null.
  const int pixels = qRound(32 * scale);
  QCOMPARE(shown.size(), QSize(pixels, pixels));
  QImage drawn(u":/carvelin/carvelin-%1.png"_s.arg(pixels));
  QVERIFY2(!drawn.isNull(), qPrintable(u"no %1 px picture"_s.arg(pixels)));
  drawn.setDevicePixelRatio(scale);
  // Images in different pixel formats compare unequal even where they look alike, so both are
  // brought to one format first.
  QCOMPARE(shown.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
           drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Rectangles are x, y, width and height in dialog units. In the box of 209 by 40, OK ends at 158 +
// 44 = 202 and 7 + 26 = 33, leaving 7 units at the right and bottom as at the top. The notice ends
// at 154, short of the button's 158.
void TestAboutDlg::layoutIsInDialogUnits_data() {
  QTest::addColumn<QString>("objectName");
  QTest::addColumn<QRect>("units");
  QTest::newRow("version line") << u"versionLabel"_s << QRect(40, 10, 112, 8);
  QTest::newRow("notice line") << u"noticeLabel"_s << QRect(40, 25, 114, 8);
  QTest::newRow("OK") << u"okButton"_s << QRect(158, 7, 44, 26);
}

// Also: each line's text fits the room it is given.
void TestAboutDlg::layoutIsInDialogUnits() {
  QFETCH(QString, objectName);
  QFETCH(QRect, units);
  CAboutDlg about;
  const DialogUnits du = DialogUnits::FromFont(about.font());
  QCOMPARE(about.size(), du.MapSize(209, 40));
  QWidget* control = about.findChild<QWidget*>(objectName);
  QVERIFY(control != nullptr);
  QCOMPARE(control->geometry(), du.MapRect(units.x(), units.y(), units.width(), units.height()));
  if (auto* label = qobject_cast<QLabel*>(control)) {
    QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width(),
             qPrintable(label->text()));
  }
  // Only the corner is compared in dialog units, because the icon's size is fixed in pixels and
  // doesn't follow the font.
  const QRect icon = about.findChild<QLabel*>(u"iconLabel"_s)->geometry();
  QCOMPARE(icon.topLeft(), du.MapRect(10, 10, 20, 20).topLeft());
}

void TestAboutDlg::ends_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("result");
  // Key 0 stands for a mouse click on the button instead of a key press.
  QTest::newRow("OK button") << 0 << int(QDialog::Accepted);
  QTest::newRow("Enter presses OK") << int(Qt::Key_Return) << int(QDialog::Accepted);
  QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestAboutDlg::ends() {
  QFETCH(int, key);
  QFETCH(int, result);
  CAboutDlg about;
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  if (key == 0) {
    QTest::mouseClick(about.findChild<QPushButton*>(u"okButton"_s), Qt::LeftButton);
  } else {
    QTest::keyClick(&about, static_cast<Qt::Key>(key));
  }
  // Visibility has to be checked as well: a new dialog's result is already 0, the value of
  // Rejected, so the Escape row could pass on the result alone without the box having closed.
  QCOMPARE(about.isVisible(), false);
  QCOMPARE(about.result(), result);
}

// The About box belongs to the main window, whose F1 would open another one.
void TestAboutDlg::helpKeyOpensNothingFurther() {
  // The parent is declared first so that the box is destroyed before it; in the other order the
  // parent would delete a child that lives on the stack. The counting runner takes the place of
  // opening a real second box.
  CConverterDlg dialog;
  int aboutRuns = 0;
  dialog.SetAboutRunner([&aboutRuns] { ++aboutRuns; });
  CAboutDlg about(&dialog);
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  // F1 goes to the box itself and then to its button, since a key the button ignores passes up to
  // its parent widget. Neither route may reach the main window's runner or close the box.
  QTest::keyClick(&about, Qt::Key_F1);
  QTest::keyClick(about.findChild<QPushButton*>(u"okButton"_s), Qt::Key_F1);
  QCOMPARE(aboutRuns, 0);
  QCOMPARE(about.isVisible(), true);
}

// Supplies main with an application object, which widgets need before they can be created, and
// runs the private slots as tests.
QTEST_MAIN(TestAboutDlg)
#include "TestAboutDlg.moc"
