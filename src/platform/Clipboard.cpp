/*
 * Reads text from the desktop clipboard and from its separate selection, both through Qt's
 * application clipboard.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vt::Clipboard {

QString Text() { return QGuiApplication::clipboard()->text(); }

bool HasSelection() { return QGuiApplication::clipboard()->supportsSelection(); }

QString SelectionText() { return QGuiApplication::clipboard()->text(QClipboard::Selection); }

}  // namespace vt::Clipboard
