#pragma once
// Running the built rerovctl as a user does, for the command tests: one run's exit code and
// output, and the requests its --trace file holds.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "sim/command_frame.h"

namespace rerov::test {

struct RunOutcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` in `environment`; a run that does not end within a
// minute is a failure (and killed).
inline RunOutcome RunProgram(const QString& program, const QStringList& arguments,
                             const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunOutcome run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "rerovctl did not finish: " << arguments.join(' ').toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The JSON object a run that succeeded printed (a failure for another exit code or text).
inline QJsonObject JsonOf(const RunOutcome& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document.object();
}

// The host-to-device requests of a --trace file, in order.
inline std::vector<sim::Frame> TraceRequests(const QString& tracePath) {
    std::vector<sim::Frame> requests;
    QFile file(tracePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.startsWith("> ")) continue;
        const QByteArray bytes = QByteArray::fromHex(line.mid(2).replace(' ', ""));
        EXPECT_EQ(bytes.size(), 64) << line.toStdString();
        sim::Frame frame{};
        std::copy_n(bytes.begin(), std::min<qsizetype>(bytes.size(), 64), frame.begin());
        requests.push_back(frame);
    }
    return requests;
}

}  // namespace rerov::test
