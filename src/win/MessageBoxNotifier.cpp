/*
 * Shows a text in a modal box, copied first because MessageBoxW needs a terminating null.
 */
#include "MessageBoxNotifier.h"

#include <string>

void MessageBoxNotifier::ShowMessage(std::u16string_view text) {
  const std::wstring message(reinterpret_cast<const wchar_t*>(text.data()), text.size());
  MessageBoxW(m_owner, message.c_str(), L"Carvelin", MB_OK | MB_ICONINFORMATION);
}
