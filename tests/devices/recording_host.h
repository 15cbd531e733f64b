#pragma once
// RecordingHost: a page host for the page tests that answers every question with `answer`
// and keeps what it was asked to show.

#include <QStringList>
#include <optional>

#include "pages/page_host.h"

namespace rerov {

class RecordingHost : public PageHost {
  public:
    bool Confirm(const QString& key) override {
        questions << key;
        return answer;
    }
    void Notice(const QString& key) override { notices << key; }
    void NoticeText(const QString& text) override { texts << text; }
    std::optional<quint32> ChooseColour(quint32) override { return std::nullopt; }

    bool answer = true;
    QStringList questions;
    QStringList notices;
    QStringList texts;
};

}  // namespace rerov
