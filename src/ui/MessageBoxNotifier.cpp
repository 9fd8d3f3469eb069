#include "MessageBoxNotifier.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

#include "AppIdentity.h"
#include "TextBridge.h"

using namespace Qt::StringLiterals;

void MessageBoxNotifier::ShowMessage(std::u16string_view text) { CreateBox(m_owner, text)->exec(); }

int MessageBoxNotifier::MinimumWidth(const QFont& font, const QString& caption) {
  const QFontMetrics boxFont(font);
  const QFontMetrics toolkitFont(QGuiApplication::font());
  const int captionWidth =
      std::max(boxFont.horizontalAdvance(caption), toolkitFont.horizontalAdvance(caption));
  const int lineHeight = std::max(boxFont.height(), toolkitFont.height());
  return captionWidth + kTitleBarRoomInLines * lineHeight;
}

std::unique_ptr<QMessageBox> MessageBoxNotifier::CreateBox(QWidget* owner,
                                                           std::u16string_view text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, ApplicationName(), ToQString(text),
                                           QMessageBox::Ok, owner);
  QAbstractButton* ok = box->button(QMessageBox::Ok);
  // The window speaks Korean throughout; the toolkit's own label would be
  // English unless its translations happen to be installed. Some styles give
  // standard buttons a picture; the window's other buttons have none.
  ok->setText(u"확인"_s);
  ok->setIcon(QIcon());
  if (owner != nullptr) {
    box->setFont(owner->font());
  }
  // The box sizes itself to its text, which leaves a short text a box whose
  // caption the title bar cuts off. A row of its own in the box's layout
  // keeps it wide enough for the caption.
  const int width = MinimumWidth(box->font(), box->windowTitle());
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  } else {
    box->setMinimumWidth(width);
  }
  return box;
}
