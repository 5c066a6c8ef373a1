#pragma once
// This test program run again as a child, for the cases that need the screens or the scale fixed
// before the application exists: the offscreen platform takes both only at its start.
#include <QJsonObject>
#include <QString>
#include <utility>
#include <vector>

struct ProgramCopy {
    QString screens;  // the offscreen platform's "screens" array, in device pixels
    // Set in the copy's environment, QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS among them; those
    // two are left out of the copy's environment unless given here.
    std::vector<std::pair<QString, QString>> environment;
};

struct CopyRun {
    int exitCode = -1;
    QString output;
    QJsonObject report;  // the copy's JSON test report; empty when it wrote none
};

// Runs the tests the filter names in a copy, with its files in the folder, and waits for it.
CopyRun RunProgramCopy(const ProgramCopy& copy, const QString& filter, const QString& folder);

// Every test of the report, each with its recorded properties, across its suites.
std::vector<QJsonObject> ReportedTests(const QJsonObject& report);
