// CDevicePageUI's commits: its device's commit operations run on the page's commit worker
// (commit_queue.h); the control that started one shows that it is busy, and the outcome
// comes back on the UI thread with its message.

#include <QAbstractButton>
#include <QCursor>
#include <QMetaObject>
#include <algorithm>
#include <utility>

#include "controls/button_base.h"
#include "pages/commit_report.h"
#include "pages/device_page.h"

namespace rerov {

void CDevicePageUI::NewCommitQueue() {
    commits_ = std::make_unique<CommitQueue>([this](std::function<void()> call) {
        // Queued with the page as context: dropped when the page is gone first.
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    });
}

void CDevicePageUI::Commit(QWidget* control, const std::string& record, CommitQueue::Work work,
                           std::function<void(const CommitOutcome&)> shown) {
    MarkBusy(control, +1);
    commits_->Add(record, std::move(work),
                  [this, control, shown = std::move(shown)](const CommitOutcome* outcome) {
                      MarkBusy(control, -1);
                      // A later edit of the same record took this one's place: it tells.
                      if (outcome != nullptr) {
                          if (shown) shown(*outcome);
                          ShowCommitOutcome(host_, *outcome);
                      }
                      CommitEnded();
                  });
}

void CDevicePageUI::DropWaitingCommits() {
    // The running commit ends on its own (the device is gone); its message still comes.
    commits_->DropWaiting();
    // The dropped commits' controls are themselves again.
    const QList<QWidget*> controls = busyControls_.keys();
    for (QWidget* control : controls) MarkBusy(control, -busyControls_.value(control).count);
    CommitEnded();
}

void CDevicePageUI::MarkBusy(QWidget* control, int change) {
    if (control == nullptr) return;
    BusyMark& mark = busyControls_[control];
    if (mark.count == 0) mark.control = control;
    const QPointer<QWidget> alive = mark.control;
    const bool wasBusy = mark.count > 0;
    mark.count = std::max(0, mark.count + change);
    const bool busy = mark.count > 0;
    if (!busy) busyControls_.remove(control);
    if (busy == wasBusy || alive.isNull()) return;
    QWidget* widget = alive.data();
    // A button is one action: it waits for its outcome. A value (a list, a slider) keeps
    // taking edits, which wait their turn or replace the one waiting.
    if (qobject_cast<ui::CButtonUI*>(widget) != nullptr ||
        qobject_cast<QAbstractButton*>(widget) != nullptr) {
        widget->setEnabled(!busy);
    } else if (busy) {
        widget->setCursor(Qt::BusyCursor);
    } else {
        widget->unsetCursor();
    }
}

void CDevicePageUI::CommitEnded() {
    if (commits_->Busy()) return;
    if (std::exchange(keysWaiting_, false)) emit keysChanged();
    if (std::exchange(settingsWaiting_, false)) ShowSettings();
}

}  // namespace rerov
