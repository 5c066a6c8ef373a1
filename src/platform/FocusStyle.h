#pragma once
// The desktop's style, with the keyboard focus drawn where the player can see it: a ring in the
// highlight colour round the focused button, list or picture, whether the focus came from the
// keyboard or the mouse. Return presses the focused button, so the player has to see which one it is.
class QApplication;

namespace vt {
void ShowKeyboardFocus(QApplication& application);
}  // namespace vt
