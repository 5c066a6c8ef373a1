#pragma once
// The read-me "Read Me!.rtf" of the data folder: opened in the desktop's program for such files,
// or, on a desktop that has none, shown as text in a window of the game's own.
#include <QString>

#include "platform/Window.h"

class QPlainTextEdit;

class ReadMe : public vt::AppWindow {
    Q_OBJECT
public:
    // Opens the read-me one way or the other.
    static void Show();

    QPlainTextEdit* textView = nullptr;

    void Event_EnableMenuItems() override;

private:
    explicit ReadMe(const QString& text);
    bool _FileClose_Action();
};

// The readable text of a rich-text document: its paragraphs, without the formatting.
QString PlainTextOfRtf(const QByteArray& rtf);
