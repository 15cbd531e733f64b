#include "pages/commit_report.h"

#include <QLoggingCategory>

#include "controls/language_texts.h"
#include "pages/page_host.h"

namespace rerov {

namespace {

Q_LOGGING_CATEGORY(lcCommitReport, "rerov.pages.report", QtWarningMsg)

// The report code of a download that wrote nothing, and the texts of the report codes.
constexpr int kDownloadNotWritten = -1;
constexpr const char* kDownloadFailedKey = "message_text_7";
constexpr const char* kDownloadResultKey = "message_text_16";

// The notice of a record the device refused; a download of keys, macros or a whole profile
// keeps the profile and says so.
struct RefusalKey {
    CommitRecord record;
    const char* key;
};
constexpr RefusalKey kRefusalKeys[] = {
    {CommitRecord::Lighting, "message_lighting_refused"},
    {CommitRecord::SystemSettings, "message_system_refused"},
    {CommitRecord::CustomColours, "message_colours_refused"},
};

}  // namespace

const char* CommitMessageKey(const CommitOutcome& outcome) {
    const DownloadReport& download = outcome.download;
    if (download.link == kDownloadNotReadOut) return kNotReadOutKey;
    if (download.Failed()) {
        for (const RefusalKey& entry : kRefusalKeys) {
            if (entry.record == outcome.record) return entry.key;
        }
        return kDownloadRefusedKey;
    }
    if (download.report != 0) return "";
    if (outcome.SaveFailed()) return kNotSavedKey;
    return "";
}

QString DownloadReportText(int report) {
    if (report == 0) return {};
    if (report == kDownloadNotWritten) return ui::Tr(QLatin1String(kDownloadFailedKey));
    // The language text is a format with one number; only "%d" is replaced, so a text that
    // holds other '%' signs cannot go wrong.
    QString text = ui::Tr(QLatin1String(kDownloadResultKey));
    if (text.contains(QLatin1String("%d"))) {
        text.replace(text.indexOf(QLatin1String("%d")), 2, QString::number(report));
    } else {
        text += QLatin1Char(' ') + QString::number(report);
    }
    return text;
}

void ShowCommitOutcome(PageHost* host, const CommitOutcome& outcome) {
    QString key = QLatin1String(CommitMessageKey(outcome));
    // A download that wrote nothing is a notice of its own (it follows a language switch).
    if (key.isEmpty() && outcome.download.report == kDownloadNotWritten)
        key = QLatin1String(kDownloadFailedKey);
    const QString text = key.isEmpty() ? DownloadReportText(outcome.download.report) : QString();
    if (key.isEmpty() && text.isEmpty()) return;
    if (host == nullptr) {
        qCWarning(lcCommitReport) << "no window to show" << (key.isEmpty() ? text : key);
        return;
    }
    if (!key.isEmpty()) {
        host->Notice(key);
    } else {
        host->NoticeText(text);
    }
}

}  // namespace rerov
