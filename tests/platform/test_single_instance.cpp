#include <QDir>
#include <QTest>
#include <QUuid>

#include "platform/SingleInstance.h"
#include "support/TestEnv.h"

namespace {

QString uniqueChannel() { return "vantorra-test-" + QUuid::createUuid().toString(QUuid::Id128); }

TEST(SingleInstance, ALaunchWithNobodyRunningKeepsItsDocuments) {
    vt::SingleInstance second(uniqueChannel());
    EXPECT_FALSE(second.HandOver({"game.vts"}));
}

TEST(SingleInstance, ASecondLaunchHandsItsDocumentsToTheRunningGame) {
    const QString channel = uniqueChannel();
    vt::SingleInstance running(channel);
    QStringList received;
    running.Listen([&](const QStringList& documents) { received += documents; });

    vt::SingleInstance second(channel);
    ASSERT_TRUE(second.HandOver({"saves/game one.vts", "/tmp/other.vts"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received[0], QDir::current().absoluteFilePath("saves/game one.vts"));
    EXPECT_EQ(received[1], "/tmp/other.vts");
}

}  // namespace
