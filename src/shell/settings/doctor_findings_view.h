#pragma once
// DoctorFindingsView: the settings window's read-only list of `rerovctl doctor`'s findings.
// The checks run on a worker thread (the session bus may take up to ~2 s to answer), so the
// window never waits; the list fills when they are done.

#include <QObject>
#include <QPointer>
#include <QThread>
#include <memory>
#include <vector>

#include "doctor/doctor.h"

class QListWidget;

namespace rerov::shell {

class DoctorFindingsView : public QObject {
    Q_OBJECT
  public:
    /// Shows the findings in `list` (not owned; may go before this object does).
    explicit DoctorFindingsView(QListWidget* list, QObject* parent = nullptr);
    /// Waits for a run still going (bounded by the bus's time-out) before the list goes.
    ~DoctorFindingsView() override;

    /// Starts a run of the checks on a worker thread; the list says "checking…" until it
    /// ends. A run still going is left to finish and its result shown. UI thread.
    void Start();

    /// True while a run of the checks goes on (its findings are still to come). UI thread.
    bool IsRunning() const { return worker_ != nullptr; }

    /// Puts `findings` into the list: one row per finding that is not ok, its fix in the
    /// row and the tooltip, or one row saying all is well. UI thread; tests call it directly.
    void Show(const std::vector<doctor::Finding>& findings);

  private:
    QPointer<QListWidget> list_;
    QThread* worker_ = nullptr;
};

}  // namespace rerov::shell
