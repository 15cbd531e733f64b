/*
 * Runs the machine checks off the UI thread and fills a list widget with their results. Start
 * shows a "checking" row, then runs doctor::CheckThisMachine on a QThread that writes into a
 * shared vector. The finished handler runs on this object's thread, frees the thread and calls
 * Show. worker_ is non-null exactly while a run is pending, and the destructor waits on it.
 */
#include "shell/settings/doctor_findings_view.h"

#include <QColor>
#include <QListWidget>
#include <QListWidgetItem>

#include "controls/language_texts.h"
#include "doctor/this_machine.h"

namespace rerov::shell {

namespace {

// Ok, and any severity not matched above, falls through to the green colour.
QColor SeverityColour(doctor::Severity severity) {
    switch (severity) {
        case doctor::Severity::Fatal:
            return QColor(0xFF, 0x6B, 0x6B);
        case doctor::Severity::Limited:
            return QColor(0xF0, 0xC0, 0x60);
        case doctor::Severity::Ok:
            break;
    }
    return QColor(0x9F, 0xD8, 0x9F);
}

}  // namespace

DoctorFindingsView::DoctorFindingsView(QListWidget* list, QObject* parent)
    : QObject(parent), list_(list) {
    // list_ may be null here, and as a QPointer it also reads null after the widget is deleted;
    // every use checks it.
    if (list_ != nullptr) {
        list_->setSelectionMode(QAbstractItemView::NoSelection);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->setWordWrap(true);
    }
}

DoctorFindingsView::~DoctorFindingsView() {
    if (worker_ != nullptr) {
        worker_->wait();
        delete worker_;
    }
}

void DoctorFindingsView::Start() {
    // Calling Start again during a run does nothing; the run already going supplies the shown
    // result.
    if (worker_ != nullptr) return;
    if (list_ != nullptr) {
        list_->clear();
        list_->addItem(ui::Tr(QStringLiteral("set_doctor_checking")));
    }
    // Both the thread's lambda and the finished handler hold the vector, so it lives until the
    // later of the two lets go.
    auto result = std::make_shared<std::vector<doctor::Finding>>();
    worker_ = QThread::create([result] { *result = doctor::CheckThisMachine(); });
    // finished is emitted on the worker; the slot runs on this object's (the UI) thread.
    connect(worker_, &QThread::finished, this, [this, result] {
        // wait makes sure the thread has fully ended before the QThread object is deleted.
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
        Show(*result);
    });
    worker_->start(QThread::LowPriority);
}

void DoctorFindingsView::Show(const std::vector<doctor::Finding>& findings) {
    if (list_ == nullptr) return;
    list_->clear();
    for (const doctor::Finding& finding : findings) {
        // Ok findings get no row at all.
        if (finding.severity == doctor::Severity::Ok) continue;
        QString text = QString::fromStdString(finding.what);
        if (!finding.fix.empty())
            text += QStringLiteral("\n  → ") + QString::fromStdString(finding.fix);
        auto* item = new QListWidgetItem(text, list_);
        item->setForeground(SeverityColour(finding.severity));
        item->setToolTip(QString::fromStdString(finding.fix));
        // The row keeps the check's name under Qt::UserRole.
        item->setData(Qt::UserRole, QString::fromStdString(finding.check));
    }
    // An empty list means no finding needed a row. For example, three Ok findings leave zero rows,
    // and this single all-well row is added.
    if (list_->count() == 0) {
        auto* item = new QListWidgetItem(ui::Tr(QStringLiteral("set_doctor_all_well")), list_);
        item->setForeground(SeverityColour(doctor::Severity::Ok));
    }
}

}  // namespace rerov::shell
