// The closing message of a Convert run as the window shows it: a modal
// message box with one OK button ("확인") and no icon, captioned with the
// program's name.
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

 private:
  QPointer<QWidget> m_owner;
};
