/*
 * Starts this same test binary as a child under the offscreen platform, with a screens file
 * written into the folder, then collects the child's exit code, merged output and JSON report.
 * ReportedTests flattens that report's suites into one list of tests.
 */
#include "support/ProgramCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>

CopyRun RunProgramCopy(const ProgramCopy& copy, const QString& filter, const QString& folder) {
    const QString config = QDir(folder).filePath("screens.json");
    const QString report = QDir(folder).filePath("report.json");
    // A report left by an earlier run would otherwise be read as this run's when the copy writes
    // none.
    QFile::remove(report);
    QFile file(config);
    CopyRun run;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        run.output = "cannot write " + config;
        return run;
    }
    file.write("{\"screens\": " + copy.screens.toUtf8() + "}");
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform reads its screen layout from the config file named after the colon.
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
    environment.remove("QT_SCALE_FACTOR");
    environment.remove("QT_SCREEN_SCALE_FACTORS");
    for (const auto& [name, value] : copy.environment) environment.insert(name, value);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter, "--gtest_output=json:" + report});
    // Waits five minutes at most; a copy still running then is killed and counts as exit code -1,
    // as does one that crashed.
    const bool finished = process.waitForFinished(300000);
    if (!finished) process.kill();
    run.exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());

    QFile reportFile(report);
    if (reportFile.open(QIODevice::ReadOnly)) run.report = QJsonDocument::fromJson(reportFile.readAll()).object();
    return run;
}

std::vector<QJsonObject> ReportedTests(const QJsonObject& report) {
    std::vector<QJsonObject> tests;
    for (const QJsonValue suite : report["testsuites"].toArray()) {
        for (const QJsonValue test : suite["testsuite"].toArray()) tests.push_back(test.toObject());
    }
    return tests;
}
