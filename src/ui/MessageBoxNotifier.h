// The closing message of a Convert run as the window shows it: a modal
// message box with one OK button ("확인"), no icon on the box or its button,
// captioned with the program's name and wide enough for that caption.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "batch/RunObserver.h"

class MessageBoxNotifier final : public carvelin::INotifier {
 public:
  // owner: the window the box belongs to and whose font it uses; may be null.
  explicit MessageBoxNotifier(QWidget* owner) : m_owner(owner) {}

  // Returns when the user has closed the box.
  void ShowMessage(std::u16string_view text) override;

  // The box ShowMessage runs, not yet shown.
  static std::unique_ptr<QMessageBox> CreateBox(QWidget* owner, std::u16string_view text);

  // The least width of a box whose text is in font: its caption drawn in
  // that font or the toolkit's, whichever is wider, and the title bar's icon
  // and buttons beside it.
  static int MinimumWidth(const QFont& font, const QString& caption);

  // The room a title bar takes beside its caption (the window icon, and the
  // minimise, maximise and close buttons, each about a line high, with their
  // gaps), counted in text lines.
  static constexpr int kTitleBarRoomInLines = 7;

 private:
  QPointer<QWidget> m_owner;
};
