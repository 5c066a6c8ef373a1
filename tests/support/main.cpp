// Runs every test inside one offscreen application, as the game runs inside one.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/FocusStyle.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vt::ShowKeyboardFocus(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
