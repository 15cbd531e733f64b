/*
 * Starts rerov-ever in the background and drives it from outside by running rerovctl to its end,
 * once per step, query or poll, always with the environment of one Sandbox. A test builds a
 * Sandbox first and then starts the program with StartAnswering or StartWithKeyboardReady;
 * RunningProgram keeps a reference to that Sandbox, so the Sandbox must outlive it. The program's
 * state is read by polling "app state --json" every kPollMs, and the helpers pick out controls,
 * device memory sections and trace lines from rerovctl's JSON and trace files. When a simulated
 * program is still running as its RunningProgram goes, the program is checked for timing
 * violations and then killed.
 */
#include "tests/e2e/e2e_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>
#include <QXmlStreamReader>
#include <algorithm>

namespace rerov::e2e {

namespace {
// Between two polls of the program's state; a rerovctl run takes longer than this.
constexpr int kPollMs = 100;
}  // namespace

// runtimeDir_ is declared after runtime_, so runtime_'s path already exists here; being destroyed
// first, it also puts the variable back before that folder is removed.
Sandbox::Sandbox() : runtimeDir_("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit()) {
    // Owner-only permissions, as the XDG base directory rules ask of a runtime folder.
    QFile::setPermissions(runtime_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
    // The remembered language lives in the sandbox; a start without one shows English.
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    // A fixed locale, so the programs' text and number formats do not depend on the host.
    environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // No display is needed; SetPlatform can replace this before a start.
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
}

RunOutcome RunToEnd(const QString& program, const QStringList& arguments,
                    const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    RunOutcome run;
    // On time-out the process is killed and reaped, and the default outcome is returned: finished
    // false, exitCode -1, no output.
    if (!process.waitForFinished(kRunMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash still finishes within the time but leaves finished false, while exitCode and the
    // output are still filled in.
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

RunOutcome Rerovctl(const Sandbox& sandbox, const QStringList& arguments) {
    return RunToEnd(QStringLiteral(REROVCTL_PATH), arguments, sandbox.Environment());
}

void UiStep(const Sandbox& sandbox, const QStringList& arguments) {
    const RunOutcome run = Rerovctl(sandbox, QStringList{"app", "ui"} + arguments);
    EXPECT_EQ(run.exitCode, 0) << arguments.join(' ').toStdString() << ": "
                               << (run.out + run.err).toStdString();
}

QJsonArray UiControls(const Sandbox& sandbox) {
    const RunOutcome run = Rerovctl(sandbox, {"app", "ui", "list", "--json"});
    EXPECT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
    // Output that is not a JSON array gives an empty array, so callers see no rows.
    return QJsonDocument::fromJson(run.out.toUtf8()).array();
}

void ImportJumpMacro(const Sandbox& sandbox, const QString& family) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString macro = folder.filePath("jump.mac");
    {
        QFile file(macro);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"Events":[{"Action":"down","Button":4,"Delay":"20","Type":1},)"
                   R"({"Action":"up","Button":4,"Delay":"300","Type":1}],"Version":64})");
    }
    const RunOutcome run = Rerovctl(sandbox, {"macro", family, "import", macro});
    EXPECT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
}

QHash<QString, QString> SkinTexts(const char* file) {
    // The skin folder sits beside the rerov-ever binary, not in the working directory.
    QFile f(QFileInfo(QStringLiteral(REROV_EVER_PATH)).dir().filePath(QStringLiteral("skin/")) +
            QLatin1String(file));
    QHash<QString, QString> texts;
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file;
        return texts;
    }
    QXmlStreamReader reader(&f);
    while (!reader.atEnd()) {
        // Each Text element adds one entry keyed by its id attribute; a repeated id keeps the
        // later text, because QHash::insert replaces.
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("Text")) {
            const QString id = reader.attributes().value(QLatin1String("id")).toString();
            texts.insert(id, reader.readElementText());
        }
    }
    EXPECT_FALSE(reader.hasError()) << file;
    return texts;
}

// Rows are scanned in order, and the first exact name or visible "name#K" wins, whichever comes
// first. Example: hidden "btn#0", then visible "btn#1", gives btn#1; if both are hidden it gives
// btn#0.
QJsonObject ShownRow(const QJsonArray& rows, const QString& window, const QString& name) {
    QJsonObject first;
    for (const QJsonValue& row : rows) {
        const QJsonObject o = row.toObject();
        const QString listed = o.value("name").toString();
        if (o.value("window").toString() != window) continue;
        if (listed == name) return o;
        // Only the '#' suffix counts, so "btn" does not match "btn_other".
        if (!listed.startsWith(name + '#')) continue;
        if (o.value("visible").toBool()) return o;
        if (first.isEmpty()) first = o;
    }
    return first;
}

QJsonObject ShownRow(const Sandbox& sandbox, const QString& window, const QString& name) {
    return ShownRow(UiControls(sandbox), window, name);
}

QByteArray KeyboardMemory(const Sandbox& sandbox, const QString& area, const QString& title) {
    return SimMemory(sandbox, QStringLiteral("keyboard"), area, title);
}

QByteArray SimMemory(const Sandbox& sandbox, const QString& device, const QString& area,
                     const QString& title) {
    // The whole area comes back as JSON, and only the section with a matching title is decoded
    // from hex.
    const RunOutcome run = Rerovctl(sandbox, {"sim", "memory", device, area, "--json"});
    EXPECT_EQ(run.exitCode, 0) << (run.out + run.err).toStdString();
    const QJsonObject memory = QJsonDocument::fromJson(run.out.toUtf8()).object();
    for (const QJsonValue& section : memory.value("sections").toArray()) {
        const QJsonObject o = section.toObject();
        if (o.value("title").toString() == title)
            return QByteArray::fromHex(o.value("hex").toString().toLatin1());
    }
    ADD_FAILURE() << "no section " << title.toStdString() << " in " << area.toStdString();
    return {};
}

QStringList TraceLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Trace lines are plain ASCII hex; SkipEmptyParts drops the empty piece after the final
    // newline.
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool WellFormed(const QStringList& lines) {
    // A direction sign, a space, then exactly 64 lowercase two-digit bytes with single spaces
    // between them; uppercase hex fails.
    static const QRegularExpression kLine(QStringLiteral("^[<>] ([0-9a-f]{2} ){63}[0-9a-f]{2}$"));
    return std::all_of(lines.begin(), lines.end(),
                       [](const QString& line) { return kLine.match(line).hasMatch(); });
}

// Two characters skip the direction prefix, and each byte takes three ("xx "). Example: index 3
// gives mid(11, 2).
QString ByteOf(const QString& line, int index) { return line.mid(2 + 3 * index, 2); }

QString CommandOf(const QString& line) { return ByteOf(line, 3); }

bool HasReport(const QStringList& lines, const char* direction, const char* command) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.startsWith(QLatin1String(direction)) &&
               CommandOf(line) == QLatin1String(command);
    });
}

QStringList WaitForTrace(const QString& path,
                         const std::function<bool(const QStringList&)>& accept) {
    // Polls every 50 ms. When the deadline passes, the last lines read are returned even if they
    // are not accepted, so the caller must check them again.
    QDeadlineTimer deadline(kStateMs);
    QStringList lines = TraceLines(path);
    while (!accept(lines) && !deadline.hasExpired()) {
        QThread::msleep(50);
        lines = TraceLines(path);
    }
    return lines;
}

RunningProgram::RunningProgram(const Sandbox& sandbox, const QStringList& arguments,
                               const QString& program)
    : sandbox_(sandbox) {
    process_.setProcessEnvironment(sandbox.Environment());
    // To a file, not a pipe: nobody reads a pipe while the test polls, and a full one
    // would block the program.
    static int serial = 0;
    // The counter is shared by the whole test process, so two programs in one sandbox each get
    // their own stderr file.
    errPath_ = sandbox.RuntimeDir() + QStringLiteral("/stderr-%1.txt").arg(++serial);
    process_.setStandardErrorFile(errPath_);
    // Nothing reads stdout, so it is discarded rather than left to fill a pipe.
    process_.setStandardOutputFile(QProcess::nullDevice());
    for (const QString& argument : arguments) {
        // Any argument beginning "--simulate" counts, with or without a value.
        if (argument.startsWith(QLatin1String("--simulate"))) simulated_ = true;
    }
    process_.start(program, arguments);
    // The result is not checked here; a failed start shows up later, when IsRunning is false
    // during WaitUntilAnswering.
    process_.waitForStarted(kStartMs);
}

RunningProgram::~RunningProgram() {
    // The timing question goes to the live program over rerovctl, so it is asked only while the
    // program still runs.
    if (simulated_ && IsRunning()) {
        const RunOutcome timing =
            Rerovctl(sandbox_, {QStringLiteral("sim"), QStringLiteral("timing")});
        EXPECT_TRUE(timing.finished && timing.exitCode == 0) << timing.err.toStdString();
        EXPECT_EQ(timing.out.trimmed().toStdString(), "timing violations: 0")
            << "the program closed a session too soon after a transfer";
    }
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        // Waiting after kill reaps the process before QProcess is destroyed.
        process_.waitForFinished();
    }
}

bool RunningProgram::IsRunning() {
    // Without an event loop the process's end is only noticed when asked for.
    return process_.state() != QProcess::NotRunning && !process_.waitForFinished(0);
}

bool RunningProgram::WaitUntilAnswering() {
    QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (!IsRunning()) return false;
        const RunOutcome run = Rerovctl(sandbox_, {QStringLiteral("app"), QStringLiteral("state")});
        if (run.exitCode == 0) return true;
        QThread::msleep(kPollMs);
    }
    return false;
}

bool RunningProgram::WaitForState(const std::function<bool(const QJsonObject&)>& accept,
                                  QJsonObject* last) {
    QDeadlineTimer deadline(kStateMs);
    while (!deadline.hasExpired()) {
        // A failed run, such as one made before the program answers, is simply tried again; *last
        // is updated only by successful runs.
        const RunOutcome run = Rerovctl(
            sandbox_, {QStringLiteral("app"), QStringLiteral("state"), QStringLiteral("--json")});
        if (run.exitCode == 0) {
            *last = QJsonDocument::fromJson(run.out.toUtf8()).object();
            if (accept(*last)) return true;
        }
        // This comes after the poll, so the state of a program that has just ended is still tested
        // once.
        if (!IsRunning()) return false;
        QThread::msleep(kPollMs);
    }
    return false;
}

bool RunningProgram::StateHoldsFor(int durationMs,
                                   const std::function<bool(const QJsonObject&)>& accept,
                                   QJsonObject* last) {
    QDeadlineTimer deadline(durationMs);
    int seen = 0;
    while (!deadline.hasExpired()) {
        const RunOutcome run = Rerovctl(
            sandbox_, {QStringLiteral("app"), QStringLiteral("state"), QStringLiteral("--json")});
        // Unlike WaitForState, a single failed run ends the check with false.
        if (run.exitCode != 0) return false;
        *last = QJsonDocument::fromJson(run.out.toUtf8()).object();
        if (!accept(*last)) return false;
        ++seen;
        QThread::msleep(kPollMs);
    }
    // A zero or negative duration does no poll and so gives false.
    return seen > 0;
}

bool RunningProgram::WaitForEnd(int timeoutMs) {
    // Returns at once when the process has already ended.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}

QString RunningProgram::StandardError() const {
    QFile file(errPath_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QJsonObject Entry(const QJsonObject& state, const QString& family) {
    // The first entry with that family is returned, and later duplicates are ignored.
    for (const QJsonValue& value : state.value(QStringLiteral("entries")).toArray()) {
        if (value.toObject().value(QStringLiteral("family")).toString() == family) {
            return value.toObject();
        }
    }
    return {};
}

std::unique_ptr<RunningProgram> StartAnswering(const Sandbox& sandbox,
                                               const QStringList& arguments) {
    auto program = std::make_unique<RunningProgram>(sandbox, arguments);
    // This is EXPECT, not ASSERT, so the program is returned even when it never answered; the
    // caller decides.
    EXPECT_TRUE(program->WaitUntilAnswering()) << program->StandardError().toStdString();
    return program;
}

std::unique_ptr<RunningProgram> StartWithKeyboardReady(const Sandbox& sandbox,
                                                       const QStringList& arguments) {
    auto program = StartAnswering(sandbox, arguments);
    QJsonObject state;
    const bool ready = program->WaitForState(
        [](const QJsonObject& s) {
            return Entry(s, "keyboard").value("ready").toBool() &&
                   Entry(s, "keyboard").value("pageVisible").toBool();
        },
        &state);
    EXPECT_TRUE(ready) << QJsonDocument(state).toJson().toStdString();
    // On failure the program is destroyed here, which runs the timing check if it still runs and
    // then kills it; the caller gets null.
    return ready ? std::move(program) : nullptr;
}

}  // namespace rerov::e2e
