// The editors routed by their own page, without the window: a lighting or system change
// reaches the page's keyboard (its parameter block on the simulated keyboard), a refused
// write is named through the page's host and the editor shows what the keyboard kept; the
// profile bar's commands change nothing that the host did not confirm; and a commit's
// report picks the same notice wherever it is shown.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/notify_bridge.h"
#include "devices/keyboard/parameter_block.h"
#include "editors/profile_bar/device_profile_ui.h"
#include "pages/commit_report.h"
#include "pages/keyboard_page.h"
#include "pages/keyboard_system_panel.h"
#include "pages/page_host.h"
#include "sim/keyboard_model.h"
#include "sim/simulated_bus.h"
#include "tests/devices/family_page_support.h"
#include "tests/devices/recording_host.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/sim_paths.h"
#include "tests/support/skin_texts.h"

namespace rerov {
namespace {

class DevicePageRoutes : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data_.isValid());
        ASSERT_TRUE(ui::LanguageTexts::Instance().Load(QStringLiteral("lan_en.xml")));
        // The XDG data home points at the temporary directory. The environment is held in an
        // optional so TearDown can restore it after the page is destroyed.
        dataHome_.emplace("XDG_DATA_HOME", data_.path().toLocal8Bit());
        bus_ = std::make_shared<sim::SimulatedBus>();
        QString error;
        // CreateFamilyPage hands back a page that the fixture then owns. On failure `error` holds
        // the reason, which the assertion prints.
        page_.reset(CreateFamilyPage(kFamilyKeyboard, SupportedDevices()[kKeyboardCableCommandRow],
                                     nullptr, nullptr, &error, bus_));
        ASSERT_NE(page_, nullptr) << error.toStdString();
        // The page hears its controls through the bridge of the window it sits in.
        bridge_ = std::make_unique<ui::NotifyBridge>(page_.get());
        bridge_->Attach(page_.get());
        page_->RegisterNotifier();
        page_->SetHost(&host_);
        // The page is laid out at a fixed size, so its controls get real geometry and clicks at a
        // rectangle's centre land on them.
        testing::LayOut(*page_, QSize(1000, 519));
        keyboard_ = KeyboardOf(*page_);
        ASSERT_NE(keyboard_, nullptr);
        // Plugged and read out as on its arrival: a keyboard not read out refuses writes.
        bus_->Plug(sim::SimPath::KeyboardCable);
        const std::string path = test::PathOfRow(*bus_, kKeyboardCableCommandRow);
        ASSERT_FALSE(path.empty());
        DeviceLink& link = keyboard_->MainLink();
        // The wired link is opened on the plugged keyboard's path, set to wired mode and marked
        // connected before ReadAll. Without this, the keyboard would not be read out and would
        // refuse writes.
        ASSERT_TRUE(link.Wired().Open(path, kCommandAccess)) << link.Wired().LastError();
        link.SetLinkMode(LinkMode::Wired);
        link.SetConnected(true);
        keyboard_->ReadAll();
        ASSERT_TRUE(keyboard_->IsReadOut());
    }
    // The bridge is destroyed before the page it was built on. The data home is restored only
    // after the page is gone.
    void TearDown() override {
        bridge_.reset();
        page_.reset();
        dataHome_.reset();
    }
    template <typename T = QWidget>
    T* Control(const char* name) const {
        // The lookup is by object name and then by type. A missing or mistyped control gives null
        // and a non-fatal failure naming it, so callers still ASSERT on the result.
        auto* widget = qobject_cast<T*>(ui::FindSubControlByName(page_.get(), QLatin1String(name)));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Byte `offset` of the parameter block of the onboard profile the keyboard is on.
    int DeviceByte(size_t offset) const {
        const std::vector<uint8_t> block =
            bus_->Keyboard().ParameterBlock(bus_->Keyboard().CurrentProfile());
        // An offset past the block gives -1, which cannot be mistaken for any byte value from 0 to
        // 255.
        return offset < block.size() ? block[offset] : -1;
    }
    void RefuseNextParameterWrite() {
        // Exactly one StatusFE is armed, on the first write-parameters command after this call.
        // Later commits go through.
        bus_->InjectFault(
            sim::SimPath::KeyboardCable,
            {sim::SimFault::Kind::StatusFE, 1, kCmdWriteParameters, std::chrono::milliseconds(0)});
    }

    QTemporaryDir data_;
    std::optional<test::ScopedEnvironment> dataHome_;
    std::shared_ptr<sim::SimulatedBus> bus_;
    std::unique_ptr<CDevicePageUI> page_;
    std::unique_ptr<ui::NotifyBridge> bridge_;
    RecordingHost host_;
    CZidiraKeyboardDevice* keyboard_ = nullptr;
};

TEST_F(DevicePageRoutes, AModeChangeReachesThePagesKeyboardOrIsNamedAsRefused) {
    auto* modes = Control<QComboBox>("light_combo_modeSelect");
    ASSERT_NE(modes, nullptr);
    struct Case {
        int mode;
        bool refused;
    };
    // The factory mode list's codes are the mode indices.
    for (const Case c : {Case{5, false}, Case{7, true}, Case{2, false}}) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " refused " << c.refused);
        host_.notices.clear();
        const int before = DeviceByte(keyboard::kModeByte);
        if (c.refused) RefuseNextParameterWrite();
        modes->setCurrentIndex(c.mode);  // as the user's pick, it notifies
        // FinishCommits must report true, so every commit the pick started has finished before the
        // bytes are compared.
        ASSERT_TRUE(testing::FinishCommits(*page_));
        const int kept = c.refused ? before : c.mode;
        EXPECT_EQ(DeviceByte(keyboard::kModeByte), kept);
        EXPECT_EQ(keyboard_->Lighting().Setting().bytes[LightSetting::kMode], kept);
        EXPECT_EQ(modes->currentIndex(), kept) << "the editor shows what the keyboard has";
        EXPECT_EQ(host_.notices, c.refused ? QStringList{QStringLiteral("message_lighting_refused")}
                                           : QStringList{});
    }
}

TEST_F(DevicePageRoutes, ASystemChangeReachesThePagesKeyboardOrIsNamedAsRefused) {
    // The system tab is the page's fourth function tab.
    ASSERT_TRUE(page_->SelectTab(kFunctionSwitchName, 3));
    // Events are processed so the selected tab's controls exist and are shown before they are
    // looked up.
    QCoreApplication::processEvents();
    auto* rate2 = Control<QAbstractButton>("polling_rate_option_2");
    auto* rate1 = Control<QAbstractButton>("polling_rate_option_1");
    ASSERT_NE(rate2, nullptr);
    ASSERT_NE(rate1, nullptr);
    // The first click on option 2 goes through: the keyboard's byte becomes 2 and no notice is
    // shown.
    QTest::mouseClick(rate2, Qt::LeftButton, {}, rate2->rect().center());
    ASSERT_TRUE(testing::FinishCommits(*page_));
    EXPECT_EQ(DeviceByte(keyboard::kPollingRateByte), 2);
    EXPECT_TRUE(host_.notices.isEmpty());

    RefuseNextParameterWrite();
    // The refused click on option 1 leaves the byte at 2, gives exactly one notice, and leaves
    // option 2 checked in the panel.
    QTest::mouseClick(rate1, Qt::LeftButton, {}, rate1->rect().center());
    ASSERT_TRUE(testing::FinishCommits(*page_));
    EXPECT_EQ(DeviceByte(keyboard::kPollingRateByte), 2);
    EXPECT_EQ(host_.notices, QStringList{QStringLiteral("message_system_refused")});
    EXPECT_TRUE(rate2->isChecked()) << "the tab shows what the keyboard kept";
    EXPECT_EQ(KeyboardSystemPanel::Of(*page_)->Read().pollingRate, 2);
}

TEST_F(DevicePageRoutes, TheBarsCommandsWaitForTheHostsYes) {
    profile_bar::CDeviceProfileUI* bar = page_->Editors()->ProfileBar();
    ASSERT_NE(bar, nullptr);
    bar->SetMenuVisible(true);
    QCoreApplication::processEvents();
    QWidget* add = Control("device_add_btn");
    ASSERT_NE(add, nullptr);
    // The count is taken before any click, so each answer below is measured against the same
    // starting number.
    const int count = bar->GetProfileCount();

    // When the host says no, the question is asked exactly once and no profile is added.
    host_.answer = false;
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_EQ(host_.questions, QStringList{QStringLiteral("message_text_27")});
    EXPECT_EQ(bar->GetProfileCount(), count);

    page_->SetHost(nullptr);  // nobody to ask: nothing happens
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_EQ(bar->GetProfileCount(), count);

    page_->SetHost(&host_);
    // Only a yes from a host adds a profile, one at a time.
    host_.answer = true;
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_EQ(bar->GetProfileCount(), count + 1);
}

TEST(DevicePageCommitReport, EachOutcomeHasOneNotice) {
    ASSERT_TRUE(ui::LanguageTexts::Instance().Load(QStringLiteral("lan_en.xml")));
    // The expected text for report -103 is message_text_16 with its %d replaced by -103. It is
    // shown as text, not as a notice key.
    QString overflow = rerov::test::KnownText(QStringLiteral("message_text_16"));
    ASSERT_TRUE(overflow.contains(QLatin1String("%d")));
    overflow.replace(QStringLiteral("%d"), QStringLiteral("-103"));
    struct Case {
        CommitRecord record;
        SaveResult save;
        DownloadReport download;
        const char* notice;  // "" none
        QString text;        // empty: none
    };
    // DownloadReport is {report, link}. A link of 0 or 1 with a good save gives no notice. A
    // negative link gives the record's refused notice, even when the save succeeded. A report of
    // -1 or -103 picks a macro message. A Failed or NoProfile save gives kNotSavedKey even when
    // the link is fine.
    const Case cases[] = {
        {CommitRecord::Lighting, SaveResult::Saved, {0, 1}, "", {}},
        {CommitRecord::Lighting, SaveResult::Saved, {0, 0}, "", {}},
        {CommitRecord::Lighting, SaveResult::NotTried, {0, -1}, "message_lighting_refused", {}},
        {CommitRecord::SystemSettings, SaveResult::NotTried, {0, -7}, "message_system_refused", {}},
        {CommitRecord::CustomColours, SaveResult::Saved, {0, -2}, "message_colours_refused", {}},
        {CommitRecord::Key, SaveResult::Saved, {0, -1}, kDownloadRefusedKey, {}},
        {CommitRecord::Profile, SaveResult::Saved, {0, kDownloadNotReadOut}, kNotReadOutKey, {}},
        {CommitRecord::Macros, SaveResult::Saved, {-1, 1}, "message_text_7", {}},
        {CommitRecord::Macros, SaveResult::Saved, {-103, 1}, "", overflow},
        {CommitRecord::Lighting, SaveResult::Failed, {0, 1}, kNotSavedKey, {}},
        {CommitRecord::Lighting, SaveResult::NoProfile, {0, 0}, kNotSavedKey, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.record) << " " << c.download.report << " "
                                          << c.download.link << " save " << int(c.save));
        RecordingHost host;
        ShowCommitOutcome(&host, CommitOutcome{c.record, c.save, c.download});
        EXPECT_EQ(host.notices,
                  *c.notice != '\0' ? QStringList{QLatin1String(c.notice)} : QStringList{});
        EXPECT_EQ(host.texts, c.text.isEmpty() ? QStringList{} : QStringList{c.text});
        // With no host, the outcome is only logged; the call must simply return.
        ShowCommitOutcome(nullptr, CommitOutcome{c.record, c.save, c.download});  // logged only
    }
    // A zero report has no text.
    EXPECT_EQ(DownloadReportText(0), QString());
}

}  // namespace
}  // namespace rerov
