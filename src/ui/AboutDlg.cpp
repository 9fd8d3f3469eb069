#include "AboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include "AppIdentity.h"
#include "DialogFont.h"
#include "DialogUnits.h"

using namespace Qt::StringLiterals;

// The layout is given in dialog units of the dialog's font: 209 x 40 in all,
// the icon at 10,10, the two lines of text beside it, OK on the right.
CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(u"aboutDialog"_s);
  setWindowTitle(u"Carvelin 정보"_s);
  setWindowIcon(ApplicationIcon());
  setFont(DialogFont());
  const DialogUnits units = DialogUnits::FromFont(font());
  setFixedSize(units.MapSize(209, 40));

  // An icon control takes the icon's own size, whatever room it is given;
  // its picture has the screen's pixels, drawn at that size (64 pixels at
  // twice the scale), never a smaller one stretched.
  auto* icon = new QLabel(this);
  icon->setObjectName(u"iconLabel"_s);
  icon->setPixmap(ApplicationIcon().pixmap(QSize(32, 32), devicePixelRatioF()));
  icon->setGeometry(QRect(units.MapRect(10, 10, 20, 20).topLeft(), QSize(32, 32)));

  auto* version = new QLabel(VersionLine(), this);
  version->setObjectName(u"versionLabel"_s);
  version->setTextFormat(Qt::PlainText);
  version->setGeometry(units.MapRect(40, 10, 112, 8));

  auto* notice = new QLabel(u"자막을 UTF-8 SubRip으로 바꿉니다."_s, this);
  notice->setObjectName(u"noticeLabel"_s);
  notice->setTextFormat(Qt::PlainText);
  notice->setGeometry(units.MapRect(40, 25, 114, 8));

  auto* ok = new QPushButton(u"확인"_s, this);
  ok->setObjectName(u"okButton"_s);
  ok->setGeometry(units.MapRect(158, 7, 44, 26));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
