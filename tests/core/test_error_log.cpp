// The error log of a test run lands in that test's own folder: never beside the built game, in the
// source tree or in the home folder of whoever runs the tests.
#include <QFileInfo>

#include "core/Globals.h"
#include "platform/Files.h"
#include "support/TestEnv.h"

namespace {

class ErrorLog : public GameTest {};

TEST_F(ErrorLog, ATestsLogStaysInItsOwnFolder) {
    const QString besideTheBuild = QFileInfo(TEST_BUNDLE_DIR).absolutePath() + "/VT Errors.log";
    const QString inTheSources = QString(TEST_SOURCE_DIR) + "/VT Errors.log";
    const std::optional<QByteArray> buildLogBefore = vt::Files::Read(besideTheBuild);
    const std::optional<QByteArray> sourceLogBefore = vt::Files::Read(inTheSources);

    Globals::error("ErrorLog", "a line of this test");

    EXPECT_EQ(vt::Files::Read(besideTheBuild), buildLogBefore);
    EXPECT_EQ(vt::Files::Read(inTheSources), sourceLogBefore);
    EXPECT_TRUE(vt::Files::Read(TempPath("app/VT Errors.log")).value_or("").endsWith("(ErrorLog) a line of this test\n"));
}

}  // namespace
