#pragma once
// The keyboard focus drawn where the player can see it, in one place: a ring in the highlight
// colour laid over the control that has the keyboard in the active window, whatever its kind and
// whether the focus came from the keyboard or the mouse. Return presses the focused button, so the
// player has to see which one it is; there is one ring on the screen, and none while another
// program's window is active. The desktop's style draws the rest, with the button Return presses
// (the focused one, else the default one) framed in the text's colour, never in the ring's, and the
// title lit in a menu bar that holds the keys.
class QApplication;

namespace vt {
void ShowKeyboardFocus(QApplication& application);
}  // namespace vt
