// The message box: its buttons and answers, its texts from language keys or as given, its
// DPI, the download report, and that it is a modal window the remote UI reaches.

#include "shell/dialogs/msg_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "controls/language_texts.h"
#include "controls/skin_setup.h"
#include "remote_ui/control_inventory.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

// What the box looked like while it was open.
struct SeenBox {
    // Set only inside the timer callback once a modal box is found, so a test that asserts it
    // fails when no box ever opened instead of reading the default fields.
    bool seen = false;
    QString windowName;
    QString title;
    QString text;
    bool cancelVisible = false;
    bool confirmVisible = false;
    QSize size;
    bool listedAsOpenWindow = false;
};

// A label the layout lacks comes back as "<missing>", so a text comparison fails visibly rather
// than matching an empty expected text.
QString LabelText(QWidget* window, const char* name) {
    auto* label = window->findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Once the box is open, records how it looks and clicks the control named `answer` (a
// button of the box), as a person would.
void AnswerBox(const QString& answer, SeenBox* seen) {
    // The zero-delay timer runs inside the modal event loop that the show call starts, so it has
    // to be queued before that call, which blocks until the box is answered.
    QTimer::singleShot(0, [answer, seen] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) {
            // Each miss queues another zero-delay round, so the callback keeps polling until the
            // box becomes the active modal widget.
            AnswerBox(answer, seen);  // not shown yet: look again on the next round
            return;
        }
        seen->seen = true;
        seen->windowName = box->objectName();
        seen->title = LabelText(box, "MessageTitle");
        seen->text = LabelText(box, "MessageText");
        QWidget* cancel = box->findChild<QWidget*>(QStringLiteral("cancel_btn"));
        QWidget* confirm = box->findChild<QWidget*>(QStringLiteral("confirm_btn"));
        seen->cancelVisible = cancel != nullptr && cancel->isVisible();
        seen->confirmVisible = confirm != nullptr && confirm->isVisible();
        seen->size = box->size();
        // Both conditions are required: the box must be among the open windows and also be the
        // topmost modal window.
        seen->listedAsOpenWindow =
            remote_ui::OpenWindows(nullptr).contains(box) && remote_ui::TopModalWindow() == box;
        QWidget* button = box->findChild<QWidget*>(answer);
        ASSERT_NE(button, nullptr) << answer.toStdString();
        // Clicking at the centre of the control's own rect lands the press inside the button, as a
        // person's click would.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });
}

class MessageBox : public ::testing::Test {
  protected:
    // Runs once before the suite's tests, so every expected text taken from KnownText is the
    // English one the boxes show.
    static void SetUpTestSuite() { ASSERT_TRUE(ui::ApplyLanguage(QStringLiteral("lan_en.xml"))); }
};

TEST_F(MessageBox, EachButtonGivesItsAnswer) {
    struct Case {
        MsgButtons buttons;
        const char* press;
        int answer;
        bool cancelShown;
    };
    // The close button answers kMsgDeclined whichever buttons are shown, while the cancel button
    // is visible only with ConfirmCancel.
    const Case cases[] = {
        {MsgButtons::ConfirmOnly, "confirm_btn", kMsgConfirmed, false},
        {MsgButtons::ConfirmCancel, "confirm_btn", kMsgConfirmed, true},
        {MsgButtons::ConfirmCancel, "cancel_btn", kMsgDeclined, true},
        {MsgButtons::ConfirmCancel, "closebtn", kMsgDeclined, true},
        {MsgButtons::ConfirmOnly, "closebtn", kMsgDeclined, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        SeenBox seen;
        // Queued before ShowMessageBox because that call does not return until the queued click
        // answers it.
        AnswerBox(QLatin1String(c.press), &seen);
        const int answer = ShowMessageBox(nullptr, QString(), QStringLiteral("message_text_29"),
                                          kDesignDpi, MsgText::LanguageKey, c.buttons);
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.cancelVisible, c.cancelShown);
        EXPECT_TRUE(seen.confirmVisible);
        EXPECT_EQ(seen.windowName, "MsgWnd");
        EXPECT_TRUE(seen.listedAsOpenWindow) << "the remote UI reaches the box";
    }
    // Each case's click closed its box, so no modal widget is left once the loop ends.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "every box closed";
}

TEST_F(MessageBox, ShowsALanguageTextOrTheTextAsGiven) {
    SeenBox seen;
    AnswerBox(QStringLiteral("confirm_btn"), &seen);
    ShowMessageBox(nullptr, QString(), QStringLiteral("message_text_25"), kDesignDpi,
                   MsgText::LanguageKey, MsgButtons::ConfirmOnly);
    EXPECT_EQ(seen.text, rerov::test::KnownText(QStringLiteral("message_text_25")));
    EXPECT_NE(seen.text, "message_text_25") << "the key has an English text";
    EXPECT_EQ(seen.title, rerov::test::KnownText(QStringLiteral("msg_title")))
        << "empty title: the layout's";

    // The same record is reused, and the next box overwrites every field the previous one set.
    AnswerBox(QStringLiteral("confirm_btn"), &seen);
    ShowMessageBox(nullptr, QStringLiteral("Import"), QStringLiteral("message_text_25"), kDesignDpi,
                   MsgText::Literal, MsgButtons::ConfirmOnly);
    // With MsgText::Literal a string shaped like a language key is shown unchanged.
    EXPECT_EQ(seen.text, "message_text_25") << "a literal text is not looked up";
    EXPECT_EQ(seen.title, "Import");

    AnswerBox(QStringLiteral("confirm_btn"), &seen);
    ShowMessageBox(nullptr, QString(), QString(), kDesignDpi, MsgText::Literal,
                   MsgButtons::ConfirmOnly);
    // An empty literal text falls back to the layout's own text, the one known as "msg_text".
    EXPECT_EQ(seen.text, rerov::test::KnownText(QStringLiteral("msg_text")))
        << "empty text: the layout's";
}

TEST_F(MessageBox, TakesOnlyTheSupportedDpis) {
    struct Case {
        int dpi;
        int drawnAt;
    };
    // 96, 144, 192 and 48 are drawn at their own value, while 100, 0 and a negative value all fall
    // back to 96.
    const Case cases[] = {{96, 96},  {144, 144}, {192, 192}, {48, 48},
                          {100, 96}, {0, 96},    {-144, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(CMsgWnd::SupportedDpi(c.dpi), c.drawnAt);
        SeenBox seen;
        AnswerBox(QStringLiteral("confirm_btn"), &seen);
        ShowMessageBox(nullptr, QString(), QStringLiteral("message_text_5"), c.dpi,
                       MsgText::LanguageKey, MsgButtons::ConfirmOnly);
        // The size scales the design size by drawnAt/kDesignDpi with the multiplication done
        // first, so the integer division rounds only the final product.
        EXPECT_EQ(seen.size, QSize(CMsgWnd::kDesignWidth * c.drawnAt / kDesignDpi,
                                   CMsgWnd::kDesignHeight * c.drawnAt / kDesignDpi));
    }
}

TEST_F(MessageBox, ConfirmAndNoticeAnswerAsTheirButtons) {
    SeenBox seen;
    AnswerBox(QStringLiteral("cancel_btn"), &seen);
    EXPECT_FALSE(ConfirmMessage(nullptr, QStringLiteral("message_text_27"), kDesignDpi));
    EXPECT_TRUE(seen.cancelVisible);
    AnswerBox(QStringLiteral("confirm_btn"), &seen);
    EXPECT_TRUE(ConfirmMessage(nullptr, QStringLiteral("message_text_27"), kDesignDpi));
    AnswerBox(QStringLiteral("confirm_btn"), &seen);
    ShowMessage(nullptr, QStringLiteral("message_text_5"), kDesignDpi);
    EXPECT_FALSE(seen.cancelVisible);
}

TEST_F(MessageBox, CentresOverItsOwnerAndGoesWithIt) {
    auto owner = std::make_unique<QWidget>();
    owner->setGeometry(100, 100, 800, 572);
    owner->show();
    QPoint centre;
    // Captures by reference, which the test relies on because the lambda runs inside the blocking
    // ShowMessageBox call while centre and owner are still in scope.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        centre = box->geometry().center();
        // The owner goes while the box is open (the program ends): the box goes with it.
        owner.reset();
    });
    const int answer = ShowMessageBox(owner.get(), QString(), QStringLiteral("message_text_29"),
                                      kDesignDpi, MsgText::LanguageKey, MsgButtons::ConfirmCancel);
    // A box destroyed along with its owner before any click reports kMsgDeclined.
    EXPECT_EQ(answer, kMsgDeclined) << "nothing is confirmed that nobody answered";
    // The owner spans x 100 to 900 and y 100 to 672, so its centre is (100+400, 100+286) = (500,
    // 386); a Manhattan tolerance of 4 allows for rounding.
    EXPECT_LE((centre - QPoint(500, 386)).manhattanLength(), 4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace rerov::shell
