/*
 * Keeps the rows of the macro being edited and the selection, and turns hook events into rows.
 * RecordKey and RecordMouse drop repeats, tracked per insert mode in lastKey_ and lastMouse_. They
 * map the event to a table row and hand the step to InsertRecorded, which places it by insert mode
 * and moves the measured or fixed wait onto the row above. Start sets the clock that the first
 * measured gap counts from. The hand-insert, move and delete methods all work on selected_, which
 * is -1 or a valid row index.
 */
#include "model/macro/macro_recorder.h"

#include <algorithm>

#include "model/assignment/code_tables.h"
#include "model/macro/macro_library.h"

namespace rerov::editors {

namespace {

// The clamp runs on the wide value before the cast, so -5 gives 0 and a huge gap gives
// kMaxStepDelay rather than a wrapped int.
int ClampDelay(long long delay) {
    return static_cast<int>(std::clamp<long long>(delay, 0, kMaxStepDelay));
}

// Append to Replace are 0 to 3, so the value indexes the kInsertModeCount-sized filter arrays
// directly.
std::size_t Index(InsertMode mode) { return static_cast<std::size_t>(mode); }

}  // namespace

void MacroRecorder::SetSteps(std::vector<MacroEvent> steps) {
    steps_ = std::move(steps);
    // The old selection may name a row the new list lacks.
    selected_ = -1;
}

void MacroRecorder::Select(int row) {
    selected_ = row >= 0 && row < static_cast<int>(steps_.size()) ? row : -1;
}

void MacroRecorder::SetDelay(int row, long long delay) {
    if (row < 0 || row >= static_cast<int>(steps_.size())) return;
    steps_[static_cast<std::size_t>(row)].delay = ClampDelay(delay);
}

void MacroRecorder::SetFixedDelay(long long delay) { fixedDelay_ = ClampDelay(delay); }

void MacroRecorder::Start(RecordMode mode, InsertMode insert, std::int64_t nowMs) {
    mode_ = mode;
    insert_ = insert;
    recording_ = true;
    lastStepTime_ = nowMs;
}

bool MacroRecorder::RecordKey(InsertMode insert, std::uint8_t scanCode, bool extended, bool down,
                              std::int64_t nowMs) {
    // Auto-repeat: a held key repeats its press; only the first press and the release count.
    std::optional<std::pair<std::uint8_t, bool>>& last = lastKey_[Index(insert)];
    const std::pair<std::uint8_t, bool> key{scanCode, extended};
    if (down) {
        // A second press of the same key with no release between is a repeat. It is dropped before
        // the table lookup.
        if (last == key) return false;
        last = key;
    } else if (last == key) {
        // A release of another key leaves the stored press alone, so that key's repeats are still
        // filtered.
        last.reset();
    }
    const auto row = FindScanRow(scanCode, extended);
    if (!row) return false;
    const CodeRow& code = KeyCodeTable()[static_cast<std::size_t>(*row)];
    MacroEvent step;
    // Modifier rows come first in the key table: they store the table's value, and the other keys
    // store its code.
    if (*row < kModifierRowCount) {
        step.type = kStepModifier;
        step.button = code.value;
    } else {
        step.type = kStepKey;
        step.button = code.code;
    }
    step.down = down;
    return InsertRecorded(insert, step, nowMs);
}

bool MacroRecorder::RecordMouse(InsertMode insert, std::uint16_t message, int extraButton,
                                bool onStopButton, std::int64_t nowMs) {
    const auto row = FindMouseStepRow(message, extraButton);
    if (!row) return false;
    std::optional<int>& last = lastMouse_[Index(insert)];
    // The same mouse row twice running for this handler makes one step.
    if (last == *row) return false;
    last = *row;
    // The click that stops the recording is not part of the macro.
    const MouseStepRow& r = MacroEventTable()[static_cast<std::size_t>(*row)];
    if (onStopButton && r.button == 0x01 && (message == kMsgLeftDown || message == kMsgLeftUp)) {
        return false;
    }
    return InsertRecorded(insert, StepOfRow(*row, 0), nowMs);
}

bool MacroRecorder::InsertRecorded(InsertMode insert, const MacroEvent& step, std::int64_t nowMs) {
    const int n = static_cast<int>(steps_.size());
    const int s = selected_;
    // Replace keeps the selected row's delay and position. It does no timing and no step-limit
    // check.
    if (insert == InsertMode::Replace) {
        if (s < 0) return false;
        MacroEvent& target = steps_[static_cast<std::size_t>(s)];
        target.type = step.type;
        target.button = step.button;
        return true;
    }
    if (n >= kMaxMacroSteps) return false;
    if ((insert == InsertMode::Before || insert == InsertMode::After) && s < 0) return false;

    int gap = 0;
    if (mode_ == RecordMode::Measured) {
        // Measured: start at 1000 and record at 1200 and 1350. The first step goes to an empty
        // list with delay 0. The second sets row 0's delay to 150, because the last stamp moved to
        // 1200.
        gap = ClampDelay(nowMs - lastStepTime_);
        lastStepTime_ = nowMs;
    } else if (mode_ == RecordMode::Constant) {
        gap = fixedDelay_;
    }
    int position = n;
    if (insert == InsertMode::Before) position = s;
    if (insert == InsertMode::After) position = s + 1;

    MacroEvent added = step;
    added.delay = 0;
    // The first row has nothing above it, so its gap is not stored anywhere.
    const bool first = position == 0;
    if (!first) {
        added.delay = mode_ == RecordMode::Constant ? fixedDelay_ : 0;
        // Each step waits until the next one: the row above gets the time that passed.
        if (recordedBefore_) steps_[static_cast<std::size_t>(position - 1)].delay = gap;
    }
    steps_.insert(steps_.begin() + position, added);
    recordedBefore_ = true;
    // Before keeps the old row selected (now at s+1), so the next Before step goes between it and
    // the new row. After and Append select the new row.
    selected_ = insert == InsertMode::Before ? s + 1 : position;
    return true;
}

void MacroRecorder::InsertMouseStep(int row, int distance) {
    if (row < 0 || static_cast<std::size_t>(row) >= MacroEventTable().size()) return;
    MacroEvent step = StepOfRow(row, fixedDelay_);
    // Only movement rows carry a distance, and only its low byte: 300 becomes 44.
    if (row >= kRowMoveLeft && row <= kRowMoveDown) step.button = distance & 0xFF;
    // Hand inserts skip the kMaxMacroSteps check and the timing rules; the row takes the fixed
    // delay.
    const int position = selected_ < 0 ? 0 : selected_ + 1;
    steps_.insert(steps_.begin() + position, step);
    selected_ = position;
}

bool MacroRecorder::MoveUp() {
    if (selected_ <= 0) return false;
    std::swap(steps_[static_cast<std::size_t>(selected_)],
              steps_[static_cast<std::size_t>(selected_ - 1)]);
    --selected_;
    return true;
}

bool MacroRecorder::MoveDown() {
    if (selected_ < 0 || selected_ + 1 >= static_cast<int>(steps_.size())) return false;
    std::swap(steps_[static_cast<std::size_t>(selected_)],
              steps_[static_cast<std::size_t>(selected_ + 1)]);
    ++selected_;
    return true;
}

bool MacroRecorder::MoveToTop() {
    if (selected_ <= 0) return false;
    // The others shift down one: [A,B,C,D] with C selected gives [C,A,B,D].
    std::rotate(steps_.begin(), steps_.begin() + selected_, steps_.begin() + selected_ + 1);
    selected_ = 0;
    return true;
}

bool MacroRecorder::MoveToBottom() {
    if (selected_ < 0 || selected_ + 1 >= static_cast<int>(steps_.size())) return false;
    // [A,B,C,D] with B selected gives [A,C,D,B].
    std::rotate(steps_.begin() + selected_, steps_.begin() + selected_ + 1, steps_.end());
    selected_ = static_cast<int>(steps_.size()) - 1;
    return true;
}

bool MacroRecorder::DeleteSelected() {
    if (selected_ < 0) return false;
    steps_.erase(steps_.begin() + selected_);
    selected_ = -1;
    return true;
}

void MacroRecorder::DeleteAll() {
    steps_.clear();
    selected_ = -1;
}

}  // namespace rerov::editors
