#pragma once
// RecordingHost: a page host for the page tests that answers every question with `answer`
// (at once, or later with AnswerLater's Answer) and keeps what it was asked to show.

#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

#include "pages/page_host.h"

namespace rerov {

class RecordingHost : public PageHost {
  public:
    void Ask(const QString& key, std::function<void()> confirmed) override {
        questions << key;
        if (answerLater) {
            waiting = std::move(confirmed);
        } else if (answer && confirmed) {
            confirmed();
        }
    }
    /// Answers the question left open (answerLater) with `answer`.
    void Answer() {
        std::function<void()> confirmed = std::exchange(waiting, {});
        if (answer && confirmed) confirmed();
    }
    void Notice(const QString& key) override { notices << key; }
    void NoticeText(const QString& text) override { texts << text; }
    std::optional<quint32> ChooseColour(quint32) override { return std::nullopt; }

    bool answer = true;
    bool answerLater = false;
    std::function<void()> waiting;
    QStringList questions;
    QStringList notices;
    QStringList texts;
};

}  // namespace rerov
