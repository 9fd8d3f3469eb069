#include "MessageBoxNotifier.h"

#include <QPushButton>

#include "AppIdentity.h"
#include "TextBridge.h"

using namespace Qt::StringLiterals;

void MessageBoxNotifier::ShowMessage(std::u16string_view text) { CreateBox(m_owner, text)->exec(); }

std::unique_ptr<QMessageBox> MessageBoxNotifier::CreateBox(QWidget* owner,
                                                           std::u16string_view text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, ApplicationName(), ToQString(text),
                                           QMessageBox::Ok, owner);
  // The window speaks Korean throughout; the toolkit's own label would be
  // English unless its translations happen to be installed.
  box->button(QMessageBox::Ok)->setText(u"확인"_s);
  if (owner != nullptr) {
    box->setFont(owner->font());
  }
  return box;
}
