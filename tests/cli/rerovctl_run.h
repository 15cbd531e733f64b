#pragma once
// Running the built rerovctl from a test, and reading the requests of its --trace file.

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

// Runs rerovctl (`program`: a copy of it elsewhere) with `arguments` in `environment`; a
// run that does not end normally within a minute is a test failure (exit code -1).
inline RunOutcome RunRerovctl(
    const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    const QString& program = QStringLiteral(REROVCTL_PATH)) {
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

// The JSON document a --json run printed; a failed run or output that is not JSON is a
// test failure (an empty object).
inline QJsonObject JsonOf(const RunOutcome& run) {
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << run.out.toStdString();
    return document.object();
}

// The host-to-device reports of a trace file, in order.
inline std::vector<sim::Frame> TraceRequests(const QString& path) {
    std::vector<sim::Frame> requests;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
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
