// The window's controls driven and inspected as rerovctl app ui does it, on a small layout of
// real toolkit and Qt controls: notifications reach the routing table as from a person,
// refusals change nothing, a modal window answers the click that opened it.

#include "remote_ui/remote_ui.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "controls/device_key_button.h"
#include "controls/layout_builder.h"
#include "controls/list_base.h"
#include "controls/notify_bridge.h"
#include "controls/notify_pump.h"
#include "controls/option_ui.h"
#include "controls/select_panel.h"
#include "remote_ui/control_inventory.h"

namespace rerov::remote_ui {
namespace {

// Upper bound in milliseconds for each wait on an answer; when it runs out, Perform returns
// "timeout" so a stuck action fails its test instead of hanging it. The modal test uses the same
// bound for its fallback timer.
constexpr int kWaitMs = 10000;

// Each control here serves a case in the tests: three "speed" options with the first selected and
// the third disabled, a three-item combo, an edit limited to 8 characters, a 0..100 slider at 50
// with single step 5 and page step 20, an inverted vertical slider from -10 to 10, a hidden and a
// disabled button, three buttons all named "twin" with the first hidden, and a list of three
// elements with none selected.
const char kLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Form</class>
<widget class="CContainerUI" name="root">
<property name="geometry"><rect><x>0</x><y>0</y><width>420</width><height>400</height></rect></property>
<property name="bkcolor" stdset="0"><string>#FF12151B</string></property>
<property name="bkimage" stdset="0"><string>images/logo.svg</string></property>
<layout class="QVBoxLayout" name="root_box">
<item><widget class="CButtonUI" name="apply">
<property name="minimumSize"><size><width>80</width><height>24</height></size></property>
<property name="text"><string>Apply</string></property></widget></item>
<item><widget class="CContainerUI" name="speed">
<property name="minimumSize"><size><width>0</width><height>28</height></size></property>
<layout class="QHBoxLayout" name="speed_box">
<item><widget class="COptionUI" name="speed_slow"><property name="group" stdset="0"><string>speed</string></property>
<property name="selected" stdset="0"><string>true</string></property></widget></item>
<item><widget class="COptionUI" name="speed_mid"><property name="group" stdset="0"><string>speed</string></property></widget></item>
<item><widget class="COptionUI" name="speed_fast"><property name="group" stdset="0"><string>speed</string></property>
<property name="enabled"><bool>false</bool></property></widget></item>
</layout></widget></item>
<item><widget class="QComboBox" name="lang">
<item><property name="text"><string>English</string></property></item>
<item><property name="text"><string>Deutsch</string></property></item>
<item><property name="text"><string>Français</string></property></item>
</widget></item>
<item><widget class="QLineEdit" name="profile_name"><property name="maxLength"><number>8</number></property></widget></item>
<item><widget class="QSlider" name="brightness">
<property name="orientation"><enum>Qt::Horizontal</enum></property>
<property name="maximum"><number>100</number></property>
<property name="singleStep"><number>5</number></property>
<property name="pageStep"><number>20</number></property>
<property name="value"><number>50</number></property></widget></item>
<item><widget class="QSlider" name="tilt">
<property name="orientation"><enum>Qt::Vertical</enum></property>
<property name="minimum"><number>-10</number></property>
<property name="maximum"><number>10</number></property>
<property name="invertedControls"><bool>true</bool></property></widget></item>
<item><widget class="CButtonUI" name="hidden_btn"><property name="visible" stdset="0"><string>false</string></property></widget></item>
<item><widget class="CButtonUI" name="disabled_btn"><property name="enabled"><bool>false</bool></property></widget></item>
<item><widget class="CContainerUI" name="twins">
<property name="minimumSize"><size><width>0</width><height>24</height></size></property>
<layout class="QHBoxLayout" name="twins_box">
<item><widget class="CButtonUI" name="twin"><property name="text"><string>first</string></property>
<property name="visible" stdset="0"><string>false</string></property></widget></item>
<item><widget class="CButtonUI" name="twin"><property name="text"><string>second</string></property></widget></item>
<item><widget class="CButtonUI" name="twin"><property name="text"><string>third</string></property></widget></item>
</layout></widget></item>
<item><widget class="CListUI" name="macros">
<property name="minimumSize"><size><width>0</width><height>66</height></size></property>
<layout class="QVBoxLayout" name="macros_box">
<item><widget class="CListContainerElementUI" name="macro_0"><property name="minimumSize"><size><width>0</width><height>20</height></size></property></widget></item>
<item><widget class="CListContainerElementUI" name="macro_1"><property name="minimumSize"><size><width>0</width><height>20</height></size></property></widget></item>
<item><widget class="CListContainerElementUI" name="macro_2"><property name="minimumSize"><size><width>0</width><height>20</height></size></property></widget></item>
</layout></widget></item>
</layout></widget></ui>
)";

// A window built from kLayout with a notification bridge and a routing table that records
// every notification it routes as "type name wParam".
class Window : public ui::INotifyUI {
  public:
    // The widget is owned through unique_ptr, so it is destroyed with the Window; its object name
    // "TestWnd" is the window name the inventory and the refusals report.
    Window() : widget(std::make_unique<QWidget>()) {
        widget->setObjectName(QStringLiteral("TestWnd"));
        // The bridge is a Qt child of the widget, so the widget deletes it. Adding this Window as
        // notifier sends every bridged notification to Notify.
        bridge = new ui::NotifyBridge(widget.get());
        bridge->AddNotifier(this);
        ui::LayoutBuilder builder;
        root = builder.CreateFromData(QByteArray(kLayout), nullptr, widget.get());
        // With zero margins the root fills the whole window, so the window's 420x400 is also the
        // root's size.
        auto* box = new QVBoxLayout(widget.get());
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(root);
        // Attached once the built controls exist, as the picture test also does for the panel it
        // adds later.
        bridge->Attach(widget.get());
        // Only these six types are recorded; a notification of any other type never reaches
        // routed. A click on "apply" is recorded as "click apply 0".
        for (const QString& type : {ui::notify_type::kClick, ui::notify_type::kSelectChanged,
                                    ui::notify_type::kItemSelect, ui::notify_type::kValueChanged,
                                    ui::notify_type::kReturn, ui::notify_type::kTextChanged}) {
            pump.OnType(type, [this](const ui::Notification& msg) {
                routed.push_back(msg.type + u' ' + msg.SenderName() + u' ' +
                                 QString::number(msg.wParam));
            });
        }
        // The inventory and screenshot tests expect this exact size. Showing the window matters,
        // because unshown widgets report themselves as not visible, and visibility is what the
        // hidden-control refusals test.
        widget->resize(420, 400);
        widget->show();
    }
    // The bridge is still alive here: the destructor body runs before the members, and the widget,
    // which deletes the bridge, is destroyed last.
    ~Window() override { bridge->RemoveNotifier(this); }
    // Hands every notification to the pump, which runs the handlers registered with OnType and On.
    void Notify(const ui::Notification& msg) override { pump.LoopDispatch(msg); }

    template <typename T>
    T* Get(const char* name) const {
        // Searches the whole widget tree by object name and returns the first match or null. For a
        // repeated name such as "twin", the tests use findChildren instead.
        return widget->findChild<T*>(QLatin1String(name));
    }
    // The routed notifications of one type.
    QStringList Routed(const QString& type) const {
        // Matching "type " with its trailing space keeps a type from matching another type that
        // merely starts with the same letters.
        QStringList matching;
        for (const QString& line : routed) {
            if (line.startsWith(type + u' ')) matching.append(line);
        }
        return matching;
    }

    std::unique_ptr<QWidget> widget;
    ui::NotifyBridge* bridge = nullptr;
    QWidget* root = nullptr;
    ui::NotifyPump pump;
    // Every recorded notification, in the order routed; tests clear it to look only at the effects
    // of later steps.
    QStringList routed;
};

// What `number` means depends on the kind: an item index for Select, a target value for Value.
// `text` is used only by Text.
UiAction Action(UiAction::Kind kind, const char* control, int number = 0,
                const std::string& text = {}) {
    UiAction action;
    action.kind = kind;
    action.control = control;
    action.number = number;
    action.text = text;
    return action;
}

// Performs `action` and runs the event loop until it is answered; "timeout" if it is not.
std::string Perform(RemoteUi& remote, const UiAction& action) {
    // Stays "timeout" unless the callback answers; an empty answer means success, any other text
    // is the refusal.
    std::string result = "timeout";
    // A local loop lets asynchronous work such as typed keys and slider steps run until the
    // callback quits it.
    QEventLoop loop;
    remote.Perform(action, [&](const std::string& error) {
        result = error;
        loop.quit();
    });
    // The timer's context is the loop, so if the loop is gone before the timer fires, Qt drops the
    // call.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

// Members are built in declaration order, so the window exists before RemoteUi is built on its
// widget, and RemoteUi is destroyed first.
class RemoteUiTest : public ::testing::Test {
  protected:
    Window window;
    RemoteUi remote{window.widget.get()};
};

TEST_F(RemoteUiTest, AClickGoesThroughTheBridgeToTheRoutingTable) {
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Click, "apply")), "");
    EXPECT_EQ(window.Routed("click"), QStringList{"click apply 0"});
}

TEST_F(RemoteUiTest, HiddenDisabledAndUnknownControlsAreRefusedWithoutEffect) {
    // `says` is a fragment that must occur in the refusal text, not the whole message.
    struct Case {
        UiAction action;
        const char* says;
    };
    // Worked cases: "speed" has items 0..2, so 3 is out of range and item 2 is the disabled
    // speed_fast. "lang" also takes 0..2. 52 is refused because the brightness slider moves in
    // single steps of 5.
    const Case cases[] = {
        {Action(UiAction::Kind::Click, "hidden_btn"), "\"hidden_btn\" is hidden"},
        {Action(UiAction::Kind::Click, "disabled_btn"), "\"disabled_btn\" is disabled"},
        {Action(UiAction::Kind::Click, "nowhere"), "no control named \"nowhere\""},
        {Action(UiAction::Kind::Click, "qt_internal"), "no control named"},
        {Action(UiAction::Kind::Select, "speed", 2), "item 2 of \"speed\" is disabled"},
        {Action(UiAction::Kind::Select, "speed", 3),
         "index 3 is out of range: \"speed\" has 3 items"},
        {Action(UiAction::Kind::Select, "lang", -1), "index -1 is out of range"},
        {Action(UiAction::Kind::Select, "lang", 3), "\"lang\" has 3 items (0..2)"},
        {Action(UiAction::Kind::Select, "macros", 5), "out of range"},
        {Action(UiAction::Kind::Select, "apply", 0), "has no items to select"},
        {Action(UiAction::Kind::Value, "brightness", 101),
         "101 is out of range: \"brightness\" takes 0..100"},
        {Action(UiAction::Kind::Value, "brightness", 52), "steps of 5"},
        {Action(UiAction::Kind::Value, "lang", 1), "is not a slider"},
        {Action(UiAction::Kind::Text, "brightness", 0, "x"), "is not a one-line edit"},
        {Action(UiAction::Kind::Text, "profile_name", 0, "a\tb"), "control character"},
    };
    // On failure, the control and the full error text are printed.
    for (const Case& c : cases) {
        const std::string error = Perform(remote, c.action);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.action.control << ": " << error;
    }
    // After every refusal, nothing was routed and the slider and combo still hold their starting
    // values, so refusals change no state.
    EXPECT_TRUE(window.routed.isEmpty()) << window.routed.join(u',').toStdString();
    EXPECT_EQ(window.Get<QSlider>("brightness")->value(), 50);
    EXPECT_EQ(window.Get<QComboBox>("lang")->currentIndex(), 0);
}

// Counts the mouse releases a widget receives: which of several same-named controls a click
// reached.
class ReleaseCounter : public QObject {
  public:
    int releases = 0;

  protected:
    // Returning false only counts the release and still lets it reach the widget, so the click
    // works as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++releases;
        return false;
    }
};

TEST_F(RemoteUiTest, RepeatedNamesAreListedWithTheirNumberAndReachedByIt) {
    // The counters are indexed like these widgets, and the expected listing pairs #0..#2 with
    // first, second and third, so this order matches the layout order.
    const QList<QWidget*> twins = window.widget->findChildren<QWidget*>(QStringLiteral("twin"));
    ASSERT_EQ(twins.size(), 3);
    std::vector<std::unique_ptr<ReleaseCounter>> counters;
    for (QWidget* twin : twins) {
        counters.push_back(std::make_unique<ReleaseCounter>());
        twin->installEventFilter(counters.back().get());
    }
    std::vector<std::pair<std::string, std::string>> listed;
    for (const ControlInfo& control : remote.Controls()) {
        // rfind at position 0 is a prefix test: only the numbered twin rows are collected.
        if (control.name.rfind("twin#", 0) == 0)
            listed.emplace_back(control.name, control.text.value_or(""));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"twin#0", "first"}, {"twin#1", "second"}, {"twin#2", "third"}};
    EXPECT_EQ(listed, expected);

    // Two are shown: the bare name does not say which.
    std::string error = Perform(remote, Action(UiAction::Kind::Click, "twin"));
    EXPECT_NE(error.find("3 controls are named \"twin\" and 2 of them shown"), std::string::npos)
        << error;
    // Numbers run 0..2 for three controls, so #3 is refused and the count is given.
    error = Perform(remote, Action(UiAction::Kind::Click, "twin#3"));
    EXPECT_NE(error.find("there are 3 named \"twin\""), std::string::npos) << error;
    EXPECT_NE(Perform(remote, Action(UiAction::Kind::Click, "twin#0")).find("is hidden"),
              std::string::npos);
    EXPECT_TRUE(window.routed.isEmpty()) << window.routed.join(u',').toStdString();

    // The numbered name reaches the third widget: exactly one release lands on its counter.
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Click, "twin#2")), "");
    EXPECT_EQ(counters[2]->releases, 1);
    // With one of them shown, the bare name means that one.
    twins[2]->hide();
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Click, "twin")), "");
    EXPECT_EQ(counters[1]->releases, 1);
    EXPECT_EQ(counters[0]->releases, 0);
    // Both clicks are routed under the plain object name "twin": the #number is used only for
    // addressing.
    EXPECT_EQ(window.Routed("click"), (QStringList{"click twin 0", "click twin 0"}));
}

TEST_F(RemoteUiTest, SelectPicksComboListAndOptionItemsAsAClickWould) {
    // Selecting a combo item works like a click on it: the index changes, the popup is closed
    // again, and itemselect carries the index in wParam.
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Select, "lang", 2)), "");
    EXPECT_EQ(window.Get<QComboBox>("lang")->currentIndex(), 2);
    EXPECT_FALSE(window.Get<QComboBox>("lang")->view()->isVisible()) << "the list closed again";
    EXPECT_EQ(window.Routed("itemselect"), QStringList{"itemselect lang 2"});

    // Option 1 of the group is speed_mid. Picking it clears speed_slow, and the click is routed
    // from the option itself, not from the "speed" container.
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Select, "speed", 1)), "");
    EXPECT_TRUE(window.Get<ui::COptionUI>("speed_mid")->IsSelected());
    EXPECT_FALSE(window.Get<ui::COptionUI>("speed_slow")->IsSelected());
    EXPECT_EQ(window.Routed("click"), QStringList{"click speed_mid 0"});
    // Selecting the selected option again changes nothing and reports nothing.
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Select, "speed", 1)), "");
    EXPECT_EQ(window.Routed("click").size(), 1);

    // Cleared so that only the list's notification is checked next.
    window.routed.clear();
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Select, "macros", 1)), "");
    EXPECT_EQ(window.Get<ui::CListUI>("macros")->GetCurSel(), 1);
    EXPECT_EQ(window.Routed("itemselect"), QStringList{"itemselect macros 1"});
}

TEST_F(RemoteUiTest, TextIsTypedAndFinishedWithReturn) {
    // The preset "old" shows that the text is replaced, not appended to.
    auto* edit = window.Get<QLineEdit>("profile_name");
    edit->setText(QStringLiteral("old"));
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Text, "profile_name", 0, "Grüße")), "");
    EXPECT_EQ(edit->text(), QStringLiteral("Grüße"));
    EXPECT_EQ(window.Routed("return"), QStringList{"return profile_name 0"});
    // "Grüße" has five characters, and each typed key yields one textchanged, so five in all.
    // Removing "old" adds no routed textchanged of its own.
    EXPECT_EQ(window.Routed("textchanged").size(), 5) << "one per key, as typed";

    // An empty text clears the edit and succeeds.
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Text, "profile_name", 0, "")), "");
    EXPECT_TRUE(edit->text().isEmpty());

    // The edit takes 8 characters: the rest is refused and Return is not pressed.
    window.routed.clear();
    const std::string error =
        Perform(remote, Action(UiAction::Kind::Text, "profile_name", 0, "much too long"));
    EXPECT_NE(error.find("did not take"), std::string::npos) << error;
    EXPECT_TRUE(window.Routed("return").isEmpty());
}

TEST_F(RemoteUiTest, SlidersMoveByKeysToExactlyTheValue) {
    auto* brightness = window.Get<QSlider>("brightness");
    struct Case {
        const char* name;
        int target;
    };
    // Each case starts where the previous one ended. The brightness targets are multiples of its
    // step of 5. Tilt runs -10..10 with inverted controls, so its keys move the other way.
    const Case cases[] = {{"brightness", 85}, {"brightness", 0}, {"brightness", 100},
                          {"brightness", 35}, {"tilt", -7},      {"tilt", 10},
                          {"tilt", 3}};
    for (const Case& c : cases) {
        window.routed.clear();
        EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Value, c.name, c.target)), "") << c.name;
        EXPECT_EQ(window.Get<QSlider>(c.name)->value(), c.target) << c.name;
        // Asserted first, because last() on an empty list must not be called.
        ASSERT_FALSE(window.Routed("valuechanged").isEmpty()) << c.name;
        // The last valuechanged carries the final position in wParam, for example "valuechanged
        // tilt -7".
        EXPECT_EQ(window.Routed("valuechanged").last(),
                  QStringLiteral("valuechanged %1 %2").arg(QLatin1String(c.name)).arg(c.target));
    }
    // Already there: no key, no notification.
    window.routed.clear();
    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Value, "brightness", 35)), "");
    EXPECT_TRUE(window.routed.isEmpty());
    EXPECT_EQ(brightness->value(), 35);
}

TEST_F(RemoteUiTest, TheInventoryDescribesEachKindOfControl) {
    // Set before Controls() is called, so the inventory shows the edit's current text.
    window.Get<QLineEdit>("profile_name")->setText(QStringLiteral("Game"));
    const std::vector<ControlInfo> controls = remote.Controls();
    // The pointer points into `controls` and stays valid only while that vector lives.
    const auto find = [&](const std::string& name) -> const ControlInfo* {
        for (const ControlInfo& control : controls) {
            if (control.name == name) return &control;
        }
        return nullptr;
    };
    ASSERT_FALSE(controls.empty());
    // The window's own row comes first, with the size set by resize.
    EXPECT_EQ(controls.front().name, "TestWnd") << "the window's own row first";
    EXPECT_EQ(controls.front().width, 420);
    EXPECT_EQ(controls.front().height, 400);
    for (const ControlInfo& control : controls) {
        // No row has a "qt_" name, and every row belongs to TestWnd, the only window open.
        EXPECT_NE(control.name.rfind("qt_", 0), 0u) << control.name;
        EXPECT_EQ(control.window, "TestWnd");
    }
    const ControlInfo* apply = find("apply");
    ASSERT_NE(apply, nullptr);
    // Toolkit controls are reported without their "C" and "UI" (CButtonUI as "Button"); Qt widgets
    // such as QComboBox keep their class name.
    EXPECT_EQ(apply->className, "Button");
    EXPECT_EQ(apply->text, "Apply");
    // Background fields are empty unless the layout gives them, as it does only for root.
    EXPECT_FALSE(apply->bkcolor) << "no background of its own";
    EXPECT_FALSE(apply->bkimage);
    const ControlInfo* root = find("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->bkcolor, "#FF12151B");
    EXPECT_EQ(root->bkimage, "images/logo.svg");
    EXPECT_TRUE(apply->visible);
    EXPECT_TRUE(apply->enabled);
    EXPECT_GT(apply->width, 0);

    const ControlInfo* slow = find("speed_slow");
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->className, "Option");
    EXPECT_EQ(slow->selected, true);
    EXPECT_EQ(find("speed_fast")->enabled, false);
    EXPECT_EQ(find("hidden_btn")->visible, false);
    EXPECT_EQ(find("disabled_btn")->enabled, false);

    const ControlInfo* lang = find("lang");
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->className, "QComboBox");
    EXPECT_EQ(lang->index, 0);
    EXPECT_EQ(lang->count, 3);
    EXPECT_EQ(lang->text, "English");

    EXPECT_EQ(find("profile_name")->text, "Game");
    const ControlInfo* brightness = find("brightness");
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->value, 50);
    EXPECT_EQ(brightness->minimum, 0);
    EXPECT_EQ(brightness->maximum, 100);
    const ControlInfo* macros = find("macros");
    ASSERT_NE(macros, nullptr);
    EXPECT_EQ(macros->className, "List");
    EXPECT_EQ(macros->count, 3);
    // The list starts with nothing selected, so index is -1; the combo starts at 0.
    EXPECT_EQ(macros->index, -1);
}

TEST_F(RemoteUiTest, EveryKeyOfThePictureIsListedWithItsPlaceAndLightAndClickable) {
    // A small picture of three keys, one of them hidden, one unlit.
    auto* panel = new ui::CSelectPanelUI;
    panel->setObjectName(QStringLiteral("pad_picture"));
    panel->setMinimumSize(120, 40);
    const struct {
        const char* name;
        QRect place;
        quint32 colour;  // byte 0 red
        int level;
        int on;
        bool shown;
    } keys[] = {
        {"key_0", {0, 0, 30, 30}, 0x3080FF, 255, 1, true},
        {"key_1", {40, 0, 30, 30}, 0x00FF00, 64, 1, true},
        {"key_2", {80, 0, 30, 30}, 0, 0, 0, true},
        {"key_3", {80, 0, 30, 30}, 0, 0, 0, false},
    };
    for (const auto& k : keys) {
        auto* key = new ui::CDeviceKeyButtonUI(panel);
        key->setObjectName(QLatin1String(k.name));
        key->setGeometry(k.place);
        key->SetText(QString::fromLatin1(k.name).toUpper());
        // Byte 0 is red, so 0x3080FF lights red FF, green 80 and blue 30, and is listed as
        // "#FF8030". A key with `on` set to 0 is listed as "off" with level 0.
        key->SetKeyLight(k.colour, k.level, k.on);
        key->setVisible(k.shown);
    }
    window.root->layout()->addWidget(panel);
    // Attaching the panel lets clicks on its keys reach the routing table.
    window.bridge->Attach(panel);
    // Lets the layout place the panel before positions are read.
    QApplication::processEvents();

    const std::vector<ControlInfo> controls = remote.Controls();
    const auto find = [&](const std::string& name) -> const ControlInfo* {
        for (const ControlInfo& control : controls) {
            if (control.name == name) return &control;
        }
        return nullptr;
    };
    // Inventory positions are relative to the window, so each key's place is shifted by where the
    // panel's corner lies in the window.
    const QPoint origin = panel->mapTo(window.widget.get(), QPoint(0, 0));
    const struct {
        const char* name;
        const char* light;
        int level;
        bool visible;
    } expected[] = {
        {"key_0", "#FF8030", 255, true},
        {"key_1", "#00FF00", 64, true},
        {"key_2", "off", 0, true},
        {"key_3", "off", 0, false},
    };
    // `expected` and `keys` share their index order, so keys[i].place belongs to expected[i].
    for (size_t i = 0; i < std::size(expected); ++i) {
        const ControlInfo* key = find(expected[i].name);
        ASSERT_NE(key, nullptr) << expected[i].name;
        EXPECT_EQ(key->className, "DeviceKeyButton");
        EXPECT_EQ(key->light, expected[i].light) << expected[i].name;
        EXPECT_EQ(key->lightLevel, expected[i].level);
        EXPECT_EQ(key->visible, expected[i].visible);
        EXPECT_EQ(QRect(key->x, key->y, key->width, key->height), keys[i].place.translated(origin));
        EXPECT_EQ(key->text, QString::fromLatin1(expected[i].name).toUpper().toStdString());
    }

    EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Click, "key_1")), "");
    EXPECT_EQ(window.Routed("click"), QStringList{"click key_1 0"});
    // The hidden key is refused, and the click count stays at one.
    EXPECT_NE(Perform(remote, Action(UiAction::Kind::Click, "key_3")), "") << "hidden";
    EXPECT_EQ(window.Routed("click").size(), 1);
}

TEST_F(RemoteUiTest, AClickThatOpensAModalWindowIsAnsweredWhileItIsOpen) {
    // "apply" opens a dialog with a control named like one of the main window's.
    QPointer<QDialog> dialog;
    int dialogResult = -1;
    window.pump.On(ui::notify_type::kClick, QStringLiteral("apply"), [&](const ui::Notification&) {
        // The dialog lives on the handler's stack, and exec() runs a nested loop, so the handler
        // does not return until the dialog closes. The QPointer becomes null when `box` is
        // destroyed.
        QDialog box(window.widget.get());
        box.setObjectName(QStringLiteral("ConfirmWnd"));
        auto* layout = new QHBoxLayout(&box);
        auto* ok = new QPushButton(QStringLiteral("OK"), &box);
        ok->setObjectName(QStringLiteral("confirm_ok"));
        auto* twin = new QPushButton(QStringLiteral("Twin"), &box);
        // It shares the name "apply" with the main window's button, to test which of the two the
        // name finds.
        twin->setObjectName(QStringLiteral("apply"));
        layout->addWidget(ok);
        layout->addWidget(twin);
        // OK accepts and the twin rejects, so an Accepted result proves the remote click reached
        // confirm_ok.
        QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
        QObject::connect(twin, &QPushButton::clicked, &box, &QDialog::reject);
        dialog = &box;
        dialogResult = box.exec();
    });

    // What a second rerovctl sees and does while the dialog's loop runs.
    const auto whileOpen = [&] {
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        const std::vector<ControlInfo> controls = remote.Controls();
        ASSERT_FALSE(controls.empty());
        // Rows of the modal window are listed after those of the window it blocks.
        EXPECT_EQ(controls.back().window, "ConfirmWnd") << "the modal window's controls come last";
        QString findError;
        EXPECT_EQ(
            FindNamedControl(window.widget.get(), QStringLiteral("apply"), &findError)->window(),
            dialog.data())
            << "the modal window's control of a shared name wins";

        // A control of the blocked main window is refused, and the refusal names both windows.
        const std::string blocked = Perform(remote, Action(UiAction::Kind::Select, "lang", 1));
        EXPECT_NE(blocked.find("\"lang\" is in \"TestWnd\", which the modal window "
                               "\"ConfirmWnd\" blocks"),
                  std::string::npos)
            << blocked;

        // A screenshot taken while the dialog is open shows the dialog: the reported window and
        // the image size are the dialog's.
        QTemporaryDir folder;
        const std::string shot = folder.filePath(QStringLiteral("modal.png")).toStdString();
        ScreenshotInfo info;
        std::string error;
        EXPECT_TRUE(remote.SaveScreenshot(shot, &info, &error)) << error;
        EXPECT_EQ(info.window, "ConfirmWnd");
        EXPECT_EQ(QImage(QString::fromStdString(shot)).size(), dialog->size());

        // Accepting here ends exec(), so the handler returns after this nested Perform completes.
        EXPECT_EQ(Perform(remote, Action(UiAction::Kind::Click, "confirm_ok")), "");
    };

    // The helper Perform is not used, because this callback must also run whileOpen before
    // quitting the loop.
    bool answered = false;
    QEventLoop loop;
    remote.Perform(Action(UiAction::Kind::Click, "apply"), [&](const std::string& error) {
        answered = true;
        EXPECT_EQ(error, "");
        whileOpen();
        loop.quit();
    });
    // A dialog left open would hold the test in its loop.
    QTimer::singleShot(kWaitMs, window.widget.get(), [&] {
        if (dialog) dialog->reject();
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(answered) << "answered while the modal loop ran";
    // A null QPointer shows that `box` was destroyed, so the handler returned.
    EXPECT_FALSE(dialog) << "the dialog closed and its handler returned";
    EXPECT_EQ(dialogResult, QDialog::Accepted);
    // Once the dialog is gone, the last row belongs to the main window again.
    EXPECT_EQ(remote.Controls().back().window, "TestWnd");
}

TEST_F(RemoteUiTest, ScreenshotsAreWholeFilesOfTheWindowOrNone) {
    // The temporary folder and its files are removed when the folder object goes out of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("window.png"));
    ScreenshotInfo info;
    std::string error;
    ASSERT_TRUE(remote.SaveScreenshot(path.toStdString(), &info, &error)) << error;
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(420, 400));
    EXPECT_EQ(info.width, 420);
    EXPECT_EQ(info.window, "TestWnd");

    // The subfolders do not exist, so the write fails with "cannot write" and creates no file.
    const QString missing = folder.filePath(QStringLiteral("no/such/folder/window.png"));
    EXPECT_FALSE(remote.SaveScreenshot(missing.toStdString(), &info, &error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_FALSE(QFile::exists(missing));
    // Only the earlier screenshot remains; the failed save left no partial or temporary file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"window.png"})
        << "no temporary file left behind";
    // Also refused when the path names an existing folder.
    EXPECT_FALSE(remote.SaveScreenshot(folder.path().toStdString(), &info, &error))
        << "a folder is not a file";
}

}  // namespace
}  // namespace rerov::remote_ui
