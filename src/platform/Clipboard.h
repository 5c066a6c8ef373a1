#pragma once
// The desktop's clipboard, read for pasting.
#include <QString>

namespace vt::Clipboard {
// Empty when the clipboard holds no text.
QString Text();
// Whether the desktop keeps a selection apart from the clipboard (X11's primary selection, pasted
// with the middle mouse button).
bool HasSelection();
// The text last selected on the desktop; empty without one.
QString SelectionText();
}  // namespace vt::Clipboard
