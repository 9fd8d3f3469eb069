// Where the windows open: the main window in the middle of the work area
// of its monitor, the About box in the middle of the window it belongs to,
// both kept whole on that monitor.
#pragma once

#include <windows.h>

namespace carvelin::win {

// Moves window to the middle of over (the work area of window's monitor
// when over is null), within that monitor's work area.
void CentreWindow(HWND window, HWND over = nullptr);

}  // namespace carvelin::win
