// The closing message of a Convert run as the window shows it: a modal
// message box with an OK button, captioned with the program's name.
#pragma once

#include <windows.h>

#include "batch/RunObserver.h"

class MessageBoxNotifier final : public carvelin::INotifier {
 public:
  // owner: the window the box belongs to; may be null.
  explicit MessageBoxNotifier(HWND owner) : m_owner(owner) {}

  // Returns when the user has closed the box.
  void ShowMessage(std::u16string_view text) override;

 private:
  HWND m_owner;
};
