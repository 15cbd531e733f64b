// The window-control requests (app.screenshot, app.ui.*) against a fake window: arguments,
// refusals without effect, replies that come when the window is done, the list's pages.

#include "app_channel/ipc_ui_requests.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "app_channel/ipc_protocol.h"
#include "tests/app_channel/ipc_fakes.h"

namespace rerov::ipc {
namespace {

using testing::FakeApp;
using testing::FakeSim;
using testing::FakeUi;

// Each test gets a fresh FakeApp, FakeSim and FakeUi, so what the fakes record afterwards is what
// the request under test did.
class UiRequestsTest : public ::testing::Test {
  protected:
    // Passing simulated as false leaves the simulator target null, which is how the tests reach
    // the "--simulate" refusal; the ui target is set on every call, after the brace list.
    RequestOutcome Handle(const QJsonObject& request, bool simulated = true) {
        RequestTargets targets{&app, simulated ? &sim : nullptr, nullptr, {}};
        targets.ui = &ui;
        return HandleRequest(request, targets);
    }

    // Carries out a request answered later; the reply it sent, if any.
    std::vector<QJsonObject> Run(const RequestOutcome& outcome) {
        // An outcome with answerLater set has no reply yet; calling it hands over a callback that
        // collects replies. The vector returned holds only the replies sent during that call, so
        // it stays empty while the fake window has not finished and holds one when the fake
        // refuses at once.
        std::vector<QJsonObject> replies;
        // The expectation marks the test failed but does not stop it; the check below keeps an
        // empty answerLater from being called.
        EXPECT_TRUE(outcome.answerLater) << "an action is answered when the window is done";
        if (outcome.answerLater) {
            outcome.answerLater([&replies](const QJsonObject& reply) { replies.push_back(reply); });
        }
        return replies;
    }

    FakeApp app;
    FakeSim sim;
    FakeUi ui;
};

// Every app.ui request is refused at once, with an error naming --simulate, when the simulator
// target is null, and none reaches the window; app.screenshot needs only the ui target.
TEST_F(UiRequestsTest, UiCommandsNeedTheSimulatorButScreenshotsDoNot) {
    const QJsonObject requests[] = {
        {{"type", "app.ui.list"}},
        {{"type", "app.ui.click"}, {"name", "closebtn"}},
        {{"type", "app.ui.select"}, {"name", "combo"}, {"index", 1}},
        {{"type", "app.ui.text"}, {"name", "edit"}, {"text", "x"}},
        {{"type", "app.ui.value"}, {"name", "slider"}, {"value", 3}},
    };
    for (const QJsonObject& request : requests) {
        const RequestOutcome outcome = Handle(request, false);
        EXPECT_FALSE(outcome.reply.value("ok").toBool(true))
            << request.value("type").toString().toStdString();
        EXPECT_TRUE(outcome.reply.value("error").toString().contains("--simulate"));
        EXPECT_FALSE(outcome.answerLater);
    }
    EXPECT_TRUE(ui.actions.empty());

    // The fake window reports this name and size, and the reply must echo all three back.
    ui.shot = ScreenshotInfo{"MainWnd", 800, 572};
    const RequestOutcome shot = Handle({{"type", "app.screenshot"}, {"path", "/tmp/a.png"}}, false);
    ASSERT_TRUE(shot.reply.value("ok").toBool())
        << shot.reply.value("error").toString().toStdString();
    EXPECT_EQ(ui.shots, std::vector<std::string>{"/tmp/a.png"});
    EXPECT_EQ(shot.reply.value("width").toInt(), 800);
    EXPECT_EQ(shot.reply.value("height").toInt(), 572);
    EXPECT_EQ(shot.reply.value("window").toString(), "MainWnd");
}

// Each case gives the fake's screenshot error, a fragment the reply's error must contain, and
// whether the request got as far as the window: a missing, relative or non-text path is refused
// before the window is asked, while a write failure comes from the window itself.
TEST_F(UiRequestsTest, ScreenshotRefusalsSayWhy) {
    struct Case {
        QJsonObject request;
        std::string shotError;
        const char* says;
        bool reachesWindow;
    };
    const Case cases[] = {
        {{{"type", "app.screenshot"}}, "", "no file", false},
        {{{"type", "app.screenshot"}, {"path", "shot.png"}}, "", "absolute", false},
        {{{"type", "app.screenshot"}, {"path", 5}}, "", "no file", false},
        {{{"type", "app.screenshot"}, {"path", "/no/such/a.png"}},
         "cannot write /no/such/a.png",
         "cannot write",
         true},
    };
    for (const Case& c : cases) {
        // Both are reset each round so the recorded shots and the error belong to this case alone.
        ui.shots.clear();
        ui.shotError = c.shotError;
        const QJsonObject reply = Handle(c.request).reply;
        EXPECT_FALSE(reply.value("ok").toBool(true)) << c.says;
        EXPECT_TRUE(reply.value("error").toString().contains(QLatin1String(c.says)))
            << reply.value("error").toString().toStdString();
        EXPECT_EQ(ui.shots.size(), c.reachesWindow ? 1u : 0u) << c.says;
    }
    // These targets set no ui, so even a good absolute path is refused.
    RequestTargets noWindow{&app, &sim, nullptr, {}};
    EXPECT_FALSE(HandleRequest({{"type", "app.screenshot"}, {"path", "/tmp/a.png"}}, noWindow)
                     .reply.value("ok")
                     .toBool(true));
}

// Each case checks the UiAction the window receives: the control comes from name, the kind from
// the request type, the number from index or value (0 for click and text), and the text is passed
// on unchanged, non-ASCII or empty.
TEST_F(UiRequestsTest, ActionsReachTheWindowAndAreAnsweredWhenItIsDone) {
    struct Case {
        QJsonObject request;
        UiAction::Kind kind;
        int number;
        std::string text;
    };
    const Case cases[] = {
        {{{"type", "app.ui.click"}, {"name", "device_select_next"}}, UiAction::Kind::Click, 0, ""},
        {{{"type", "app.ui.select"}, {"name", "lang"}, {"index", 2}},
         UiAction::Kind::Select,
         2,
         ""},
        {{{"type", "app.ui.text"}, {"name", "edit"}, {"text", "Grüße"}},
         UiAction::Kind::Text,
         0,
         "Grüße"},
        {{{"type", "app.ui.text"}, {"name", "edit"}, {"text", ""}}, UiAction::Kind::Text, 0, ""},
        {{{"type", "app.ui.value"}, {"name", "slider"}, {"value", -40}},
         UiAction::Kind::Value,
         -40,
         ""},
    };
    for (const Case& c : cases) {
        // Cleared per case so the size check sees only this request's action.
        ui.actions.clear();
        const std::vector<QJsonObject> replies = Run(Handle(c.request));
        ASSERT_EQ(ui.actions.size(), 1u);
        const UiAction& action = ui.actions.front();
        EXPECT_EQ(action.control, c.request.value("name").toString().toStdString());
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.number, c.number);
        EXPECT_EQ(action.text, c.text);
        EXPECT_TRUE(replies.empty()) << "no reply before the window is done";
    }

    // With the queue empty, the two Finish calls below complete exactly the two clicks asked here.
    ui.pending.clear();
    std::vector<QJsonObject> replies;
    // Each callback appends to replies, which outlives every call to it in this test.
    const auto ask = [&](const QJsonObject& request) {
        Handle(request).answerLater(
            [&replies](const QJsonObject& reply) { replies.push_back(reply); });
    };
    ask({{"type", "app.ui.click"}, {"name", "a"}});
    ask({{"type", "app.ui.click"}, {"name", "b"}});
    // The replies come in the order asked: the first Finish, with no error, answers "a" with an ok
    // reply of type "reply"; the second carries its error text into the reply for "b" word for
    // word.
    ui.Finish();
    ui.Finish("\"b\" is disabled");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_TRUE(replies[0].value("ok").toBool());
    EXPECT_EQ(replies[0].value("type").toString(), "reply");
    EXPECT_FALSE(replies[1].value("ok").toBool(true));
    EXPECT_EQ(replies[1].value("error").toString(), "\"b\" is disabled");
}

// A missing, empty or non-text name, a missing, fractional or textual index, numbers beyond an int
// (1e12, -3e10), a boolean value, missing or non-text text, and list offsets that are negative,
// textual or past the end are all answered at once with an error and no action.
TEST_F(UiRequestsTest, BadArgumentsAreRefusedBeforeTheWindowSeesThem) {
    const QJsonObject cases[] = {
        {{"type", "app.ui.click"}},
        {{"type", "app.ui.click"}, {"name", ""}},
        {{"type", "app.ui.click"}, {"name", 7}},
        {{"type", "app.ui.select"}, {"name", "c"}},
        {{"type", "app.ui.select"}, {"name", "c"}, {"index", 1.5}},
        {{"type", "app.ui.select"}, {"name", "c"}, {"index", "2"}},
        {{"type", "app.ui.select"}, {"name", "c"}, {"index", 1e12}},
        {{"type", "app.ui.value"}, {"name", "s"}, {"value", true}},
        {{"type", "app.ui.value"}, {"name", "s"}, {"value", -3e10}},
        {{"type", "app.ui.text"}, {"name", "e"}},
        {{"type", "app.ui.text"}, {"name", "e"}, {"text", 3}},
        {{"type", "app.ui.list"}, {"from", -1}},
        {{"type", "app.ui.list"}, {"from", 1}},  // the fake window has no controls
        {{"type", "app.ui.list"}, {"from", "0"}},
    };
    for (const QJsonObject& request : cases) {
        const RequestOutcome outcome = Handle(request);
        // The compact JSON of the request labels any failing expectation.
        const QString text =
            QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
        EXPECT_FALSE(outcome.answerLater) << text.toStdString();
        EXPECT_FALSE(outcome.reply.value("ok").toBool(true)) << text.toStdString();
        EXPECT_FALSE(outcome.reply.value("error").toString().isEmpty()) << text.toStdString();
    }
    EXPECT_TRUE(ui.actions.empty());
}

// A refusal set on the fake comes back through the later answer as ok false with the refusal text
// unchanged, and it arrives during Run's call.
TEST_F(UiRequestsTest, ARefusedActionIsAnErrorReply) {
    ui.refusal = "no control named \"nope\" in the window or an open modal window";
    const std::vector<QJsonObject> replies =
        Run(Handle({{"type", "app.ui.click"}, {"name", "nope"}}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_FALSE(replies[0].value("ok").toBool(true));
    EXPECT_EQ(replies[0].value("error").toString().toStdString(), ui.refusal);
}

// ControlToJson writes only the fields a control sets: the slider row carries its geometry, value
// and range, while the fields it left unset are absent from the row.
TEST_F(UiRequestsTest, ControlRowsCarryWhatEachKindHas) {
    ControlInfo slider;
    slider.window = "MainWnd";
    slider.name = "volume";
    slider.className = "QSlider";
    slider.visible = true;
    // A false enabled must appear as false in the row, not be dropped.
    slider.enabled = false;
    slider.x = 10;
    slider.width = 120;
    slider.value = 30;
    slider.minimum = 0;
    slider.maximum = 100;
    const QJsonObject row = ControlToJson(slider);
    EXPECT_EQ(row.value("name").toString(), "volume");
    EXPECT_EQ(row.value("class").toString(), "QSlider");
    EXPECT_TRUE(row.value("visible").toBool());
    EXPECT_FALSE(row.value("enabled").toBool(true));
    EXPECT_EQ(row.value("x").toInt(), 10);
    EXPECT_EQ(row.value("width").toInt(), 120);
    EXPECT_EQ(row.value("value").toInt(), 30);
    EXPECT_EQ(row.value("maximum").toInt(), 100);
    for (const char* absent :
         {"text", "checked", "selected", "index", "count", "light", "lightLevel"}) {
        EXPECT_FALSE(row.contains(QLatin1String(absent))) << absent;
    }

    // The key's light colour text and level pass through unchanged.
    ControlInfo key;
    key.name = "key_0";
    key.className = "DeviceKeyButton";
    key.light = "#FF8030";
    key.lightLevel = 128;
    const QJsonObject keyRow = ControlToJson(key);
    EXPECT_EQ(keyRow.value("light").toString(), "#FF8030");
    EXPECT_EQ(keyRow.value("lightLevel").toInt(), 128);

    // A false selected is kept, while the value this option never set stays out of the row.
    ControlInfo option;
    option.name = "lang_en";
    option.selected = false;
    // In UTF-16 this text is kMaxListedTextChars - 1 letters plus the emoji's two units, so the
    // limit falls inside the emoji.
    option.text =
        std::string(kMaxListedTextChars - 1, 'a') + "\xF0\x9F\x98\x80";  // ends in an emoji
    const QJsonObject optionRow = ControlToJson(option);
    EXPECT_FALSE(optionRow.value("selected").toBool(true));
    EXPECT_FALSE(optionRow.contains("value"));
    EXPECT_TRUE(optionRow.value("textCut").toBool());
    const QString cut = optionRow.value("text").toString();
    // The cut drops the whole emoji rather than keep half a surrogate pair, and textCut marks the
    // row as shortened.
    EXPECT_EQ(cut, QString(kMaxListedTextChars - 1, u'a')) << "the emoji is not split in half";
}

// 400 rows with 300 characters of text need several pages. Each page must encode within
// kMaxMessageBytes and report the total of 400, and the pages joined give every row once, in
// order.
TEST_F(UiRequestsTest, TheListComesInPagesThatFitTheChannel) {
    for (int i = 0; i < 400; ++i) {
        ControlInfo control;
        control.window = "MainWnd";
        control.name = "key_" + std::to_string(i);
        control.className = "DeviceKeyButton";
        control.text = std::string(300, 'k');
        ui.controls.push_back(control);
    }
    QJsonArray all;
    int from = 0;
    int pages = 0;
    for (;;) {
        const RequestOutcome outcome = Handle({{"type", "app.ui.list"}, {"from", from}});
        ASSERT_TRUE(outcome.reply.value("ok").toBool());
        EXPECT_LE(EncodeMessage(outcome.reply).size(), qsizetype{kMaxMessageBytes});
        EXPECT_EQ(outcome.reply.value("total").toInt(), 400);
        for (const QJsonValue& row : outcome.reply.value("controls").toArray()) all.append(row);
        ++pages;
        // A reply without next is the last page.
        if (!outcome.reply.contains("next")) break;
        const int next = outcome.reply.value("next").toInt();
        // An offset that did not advance would repeat pages and never end the loop.
        ASSERT_GT(next, from);
        from = next;
    }
    EXPECT_GT(pages, 1) << "400 rows of 300 characters do not fit one message";
    ASSERT_EQ(all.size(), 400);
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(all[i].toObject().value("name").toString().toStdString(),
                  "key_" + std::to_string(i));
    }

    // The longest rows still make pages: each holds at least one.
    ui.controls.assign(3, ControlInfo{});
    for (ControlInfo& control : ui.controls) control.text = std::string(100000, 'x');
    // With no from given, the reply must still return rows, at least one, and fit the message
    // limit.
    const RequestOutcome big = Handle({{"type", "app.ui.list"}});
    EXPECT_LE(EncodeMessage(big.reply).size(), qsizetype{kMaxMessageBytes});
    EXPECT_GE(big.reply.value("controls").toArray().size(), 1);
}

}  // namespace
}  // namespace rerov::ipc
