// The shooting-pattern editor on a page whose layout has its place, over the simulated mouse:
// guns and bullets chosen through the page's controls, edits kept to what the mouse takes,
// saved into the gun's file, sent into the mouse's shooting memory, and what a refused import
// or a declined reset leaves behind.

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <fstream>
#include <sstream>

#include "controls/language_texts.h"
#include "controls/notify_bridge.h"
#include "devices/mouse/shoot_data.h"
#include "editors/shoot/shoot_control_ui.h"
#include "pages/commit_report.h"
#include "pages/device_page.h"
#include "pages/shoot_editing.h"
#include "profiles/profile_folders.h"
#include "tests/devices/family_page_support.h"
#include "tests/devices/mouse/mouse_test_support.h"
#include "tests/devices/recording_host.h"
#include "tests/support/skin_texts.h"

namespace rerov::test {
namespace {

// The smallest page layout the page is built from here: a root widget whose only item is the
// widget named shoot_editor_place, with an empty vertical box. SetUp writes it to a file and
// points the device's config at that file.
constexpr const char* kShootLayout = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>T</class>
<widget class="QWidget" name="root"><layout class="QVBoxLayout" name="root_box">
<item><widget class="QWidget" name="shoot_editor_place"><layout class="QVBoxLayout" name="shoot_place_box"/></widget></item>
</layout></widget></ui>
)";

// Reads a file whole in binary, so the patterns' files are compared byte for byte rather than as
// parsed JSON.
std::string BytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// SetUp works in a fixed order. The texts are loaded and the layout is written and configured
// while the fixture still owns the device. The mouse then arrives, and only after that does the
// page take the device over. The editor is looked up last, once the page is built, hosted and laid
// out.
class DevicePageShootEditor : public MouseSimTest {
  protected:
    void SetUp() override {
        MouseSimTest::SetUp();
        ASSERT_TRUE(ui::LanguageTexts::Instance().Load(QStringLiteral("lan_en.xml")));
        ASSERT_TRUE(layoutDir_.isValid());
        const QString layout = layoutDir_.filePath(QStringLiteral("mouse_page.ui"));
        QFile file(layout);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kShootLayout);
        file.close();
        // The config is taken as a copy, changed and written back with Configure, so the device's
        // page layout path names the file just written.
        DeviceConfig config = device_->Config();
        config.pageLayoutPath = layout.toStdString();
        device_->Configure(config);
        // The mouse arrives through its receiver before the page takes the object over.
        Arrive(true);
        // The raw pointer is taken before release; from then on the page owns the device, and
        // mouse_ lives only as long as window_.
        mouse_ = device_.get();
        window_ = std::make_unique<QWidget>();
        // Parented to the window, so the bridge goes when the window does.
        bridge_ = new ui::NotifyBridge(window_.get());
        page_ =
            new CDevicePageUI(std::unique_ptr<CZidiraUSBDevice>(device_.release()), window_.get());
        QString error;
        // A failed build streams its error text and ends SetUp.
        ASSERT_TRUE(page_->BuildContent(nullptr, &error)) << error.toStdString();
        page_->SetHost(&host_);
        // The window is shown and laid out at the same 1200 by 400 before the editor is looked up.
        window_->resize(1200, 400);
        window_->show();
        testing::LayOut(*page_, QSize(1200, 400));
        editing_ = ShootEditing::Of(*page_);
        // Stops SetUp before Editor() would be called through a null pointer.
        ASSERT_NE(editing_, nullptr);
        editor_ = editing_->Editor();
    }
    // The window goes first so that the page and device are gone before the simulation's own
    // TearDown runs.
    void TearDown() override {
        window_.reset();  // the page, and with it the device
        MouseSimTest::TearDown();
    }
    // Finds a control of the editor by object name; it uses EXPECT so that it can still return,
    // which means a missing name fails the test and yields null.
    template <typename T>
    T* Control(const char* name) {
        T* control = editor_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // The user's pattern file for a gun in the mouse family's profile folder; Factory builds the
    // same file name under the test's default data.
    std::filesystem::path Gun(int gun) const {
        return mouse::ShootFilePath(ProfileFolder(kFamilyNameMouse), gun);
    }
    std::filesystem::path Factory(int gun) const {
        return mouse::ShootFilePath(REROV_TEST_DEFAULT_DATA, gun);
    }

    // Holds the layout file and, in the tests, the files for import and export.
    QTemporaryDir layoutDir_;
    std::unique_ptr<QWidget> window_;
    ui::NotifyBridge* bridge_ = nullptr;
    CDevicePageUI* page_ = nullptr;
    CZidiraMouseDevice* mouse_ = nullptr;
    RecordingHost host_;
    ShootEditing* editing_ = nullptr;
    editors::CShootControlUI* editor_ = nullptr;
};

// Fresh from SetUp, each gun's user file equals its factory file byte for byte, and the boxes show
// the factory's bullet 0 of gun 0.
TEST_F(DevicePageShootEditor, OpensOnGun0Bullet0WithTheFactoryPatternsSetUp) {
    EXPECT_EQ(editor_->Gun(), 0);
    EXPECT_EQ(editor_->Bullet(), 0);
    EXPECT_TRUE(Control<QRadioButton>("shoot_gun_op_0")->isChecked());
    for (int gun = 0; gun < shoot::kGunCount; ++gun)
        EXPECT_EQ(BytesOf(Gun(gun)), BytesOf(Factory(gun))) << gun;
    const Json::Value factory = JsonFileIO::ReadJsonFile(Factory(0));
    const shoot::Bullet first = shoot::ReadBullet(factory, 0);
    EXPECT_EQ(Control<QLineEdit>("bullet_x_eidt")->text(), QString::number(first.x));
    EXPECT_EQ(Control<QLineEdit>("bullet_delay_eidt")->text(), QString::number(first.delay));
    EXPECT_EQ(Control<QListWidget>("bullet_list")->count(), shoot::kBulletCount);
}

// Out-of-range requests are clamped rather than refused: 31 selects 29 and -1 selects 0. The label
// counts from one, so bullet 29 shows "30". Prev at bullet 0 stays at 0, and gun 9 becomes gun 3
// with only its radio button checked.
TEST_F(DevicePageShootEditor, GunsAndBulletsAreChosenThroughTheControlsAndClamped) {
    Control<QRadioButton>("shoot_gun_op_2")->click();
    EXPECT_EQ(editor_->Gun(), 2);
    const shoot::Bullet third = shoot::ReadBullet(JsonFileIO::ReadJsonFile(Gun(2)), 7);
    Control<QListWidget>("bullet_list")->setCurrentRow(7);
    EXPECT_EQ(editor_->Bullet(), 7);
    EXPECT_EQ(editor_->EditedBullet(), third);
    struct Case {
        int asked, selected;
        const char* label;
    };
    // The list's current row must follow each programmatic selection too, not only clicks in the
    // list.
    for (const Case& c : {Case{31, 29, "30"}, Case{-1, 0, "1"}, Case{12, 12, "13"}}) {
        editor_->SelectBullet(c.asked);
        EXPECT_EQ(editor_->Bullet(), c.selected) << c.asked;
        EXPECT_EQ(Control<QLabel>("bullet_select_index")->text(), c.label) << c.asked;
        EXPECT_EQ(Control<QListWidget>("bullet_list")->currentRow(), c.selected) << c.asked;
    }
    Control<QPushButton>("bullet_selected_next")->click();
    EXPECT_EQ(editor_->Bullet(), 13);
    editor_->SelectBullet(0);
    Control<QPushButton>("bullet_selected_prev")->click();
    EXPECT_EQ(editor_->Bullet(), 0);
    editor_->SelectGun(9);
    EXPECT_EQ(editor_->Gun(), 3);
    EXPECT_TRUE(Control<QRadioButton>("shoot_gun_op_3")->isChecked());
    EXPECT_FALSE(Control<QRadioButton>("shoot_gun_op_2")->isChecked());
}

// The bullet is saved as {x 3, left true, y 7, y unchecked, delay 90}. Then a delay of 250, left
// in its box unsaved, is sent with the patterns.
TEST_F(DevicePageShootEditor, AnEditIsSavedIntoTheGunsFileAndSentIntoTheMouse) {
    Control<QRadioButton>("shoot_gun_op_1")->click();
    Control<QListWidget>("bullet_list")->setCurrentRow(2);
    const std::string before = BytesOf(Gun(1));
    // Toggling a direction changes its text only.
    auto* left = Control<QCheckBox>("bullet_x_check");
    // The file is read before and after the toggle; equal bytes show that toggling wrote nothing.
    left->setChecked(true);
    EXPECT_EQ(left->text(), rerov::test::KnownText(QStringLiteral("mouse_move_to_left_text")));
    EXPECT_EQ(BytesOf(Gun(1)), before);

    Control<QLineEdit>("bullet_x_eidt")->setText(QStringLiteral("3"));
    Control<QLineEdit>("bullet_y_eidt")->setText(QStringLiteral("7"));
    Control<QCheckBox>("bullet_y_check")->setChecked(false);
    Control<QLineEdit>("bullet_delay_eidt")->setText(QStringLiteral("90"));
    Control<QPushButton>("shootdate_save_btn")->click();
    // An empty host_.texts means the save showed no error text.
    EXPECT_TRUE(host_.texts.isEmpty()) << host_.texts.join('\n').toStdString();
    const shoot::Bullet saved{3, true, 7, false, 90};
    EXPECT_EQ(shoot::ReadBullet(JsonFileIO::ReadJsonFile(Gun(1)), 2), saved);
    EXPECT_EQ(editor_->Pattern()[2], saved);
    // The path moves 3 left and 7 down for bullet 2 (points[0] is the start).
    const std::vector<QPoint>& path = editor_->Plot()->Points();
    // The test pins 31 points, path[0] being the start, so bullet 2's move is path[3] minus
    // path[2].
    ASSERT_EQ(path.size(), 31u);
    EXPECT_EQ(path[3] - path[2], QPoint(-3, 7));
    EXPECT_EQ(editor_->Plot()->Selected(), 2);

    // An edit still in its box is saved before the patterns go; the mouse's shooting memory
    // then holds the blob of the four files.
    // The button waits for the patterns' outcome, then takes clicks again.
    Control<QLineEdit>("bullet_delay_eidt")->setText(QStringLiteral("250"));
    auto* send = Control<QPushButton>("shootdate_send_btn");
    send->click();
    // The button is read right after the click, while the commit is still open.
    EXPECT_FALSE(send->isEnabled()) << "the button shows no commit going on";
    // FinishCommits must report that every commit ended before the button is checked again.
    ASSERT_TRUE(testing::FinishCommits(*page_));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_TRUE(host_.notices.isEmpty()) << host_.notices.join(' ').toStdString();
    // The 250 typed before the send reached the gun's file, so the box was saved before the
    // patterns went.
    EXPECT_EQ(shoot::ReadBullet(JsonFileIO::ReadJsonFile(Gun(1)), 2).delay, 250);
    const std::vector<uint8_t> blob = mouse::BuildShootBlob(ProfileFolder(kFamilyNameMouse));
    const std::vector<uint8_t> area = Firmware().ShootArea();
    ASSERT_GE(area.size(), blob.size());
    // The firmware's shooting area must begin with the blob built from the profile folder; it may
    // be longer.
    EXPECT_TRUE(std::equal(blob.begin(), blob.end(), area.begin()));
    // The blob's size is checked against a sum fixed by the test, growing with kPatternEvents.
    EXPECT_EQ(blob.size(), 16u + 8 + 16 + 4u * 4 * shoot::kPatternEvents);
}

// The mouse's receiver goes while the patterns go out: the download ends with its message,
// the button takes clicks again and the page's worker takes the next commit.
TEST_F(DevicePageShootEditor, AMouseGoneMidDownloadEndsItWithItsMessage) {
    // The simulated receiver is given a disconnect fault tied to the write of shooting data, so
    // the first send fails partway through.
    bus_->InjectFault(sim::SimPath::MouseReceiver,
                      {sim::SimFault::Kind::DisconnectDuring, 2, kCmdWriteShootData});
    auto* send = Control<QPushButton>("shootdate_send_btn");
    send->click();
    ASSERT_TRUE(testing::FinishCommits(*page_)) << "the download hangs";
    // A failed download must still give the button back and leave exactly the refusal notice.
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(host_.notices, QStringList{QLatin1String(kDownloadRefusedKey)});

    // The worker takes the next download, which finds the mouse gone as well.
    host_.notices.clear();
    // A second send shows the page's worker did not stay stuck on the failed commit.
    send->click();
    ASSERT_TRUE(testing::FinishCommits(*page_));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(host_.notices, QStringList{QLatin1String(kDownloadRefusedKey)});
}

// Losing focus with the box unchanged must write nothing; after a change, it saves the new y into
// gun 0's bullet 0.
TEST_F(DevicePageShootEditor, AnEditLosingTheFocusSavesOnlyWhenItChangedTheBullet) {
    const auto loseFocus = [](QWidget* edit) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    };
    const auto fileId = [this] { return std::filesystem::last_write_time(Gun(0)); };
    auto* y = Control<QLineEdit>("bullet_y_eidt");
    // Dated back, so a rewrite within the clock's resolution still shows.
    const auto before = fileId() - std::chrono::hours(24);
    std::filesystem::last_write_time(Gun(0), before);
    const std::string bytes = BytesOf(Gun(0));
    loseFocus(y);
    EXPECT_EQ(fileId(), before) << "nothing changed, nothing written";
    EXPECT_EQ(BytesOf(Gun(0)), bytes);
    y->setText(QStringLiteral("41"));
    loseFocus(y);
    EXPECT_EQ(shoot::ReadBullet(JsonFileIO::ReadJsonFile(Gun(0)), 0).y, 41);
}

// Each case saves through editing_ and reads the file back. 999 is held to 255 and 70000 to 65535,
// "abc" and -5 become 0, and "12px" keeps its leading 12. The box then shows the stored value.
TEST_F(DevicePageShootEditor, ValuesPastWhatTheMouseTakesAreKeptToItsRange) {
    struct Case {
        const char* x;
        const char* delay;
        int savedX, savedDelay;
    };
    for (const Case& c :
         {Case{"999", "70000", 255, 65535}, Case{"abc", "-5", 0, 0}, Case{"12px", "33", 12, 33}}) {
        SCOPED_TRACE(c.x);
        Control<QLineEdit>("bullet_x_eidt")->setText(QString::fromLatin1(c.x));
        Control<QLineEdit>("bullet_delay_eidt")->setText(QString::fromLatin1(c.delay));
        editing_->Save();
        const shoot::Bullet stored = shoot::ReadBullet(JsonFileIO::ReadJsonFile(Gun(0)), 0);
        EXPECT_EQ(stored.x, c.savedX);
        EXPECT_EQ(stored.delay, c.savedDelay);
        // The box is rewritten with the value actually stored, not left with the text typed.
        EXPECT_EQ(Control<QLineEdit>("bullet_x_eidt")->text(), QString::number(c.savedX));
    }
}

// Gun 3 is first made the user's file and then edited to x 77, so it differs from the factory file
// before the refused import and the declined reset.
TEST_F(DevicePageShootEditor, RefusedImportAndDeclinedResetLeaveTheGunsFile) {
    editor_->SelectGun(3);
    editing_->Save();  // the gun's file is the user's now
    Control<QLineEdit>("bullet_x_eidt")->setText(QStringLiteral("77"));
    editing_->Save();
    const std::string edited = BytesOf(Gun(3));
    ASSERT_NE(edited, BytesOf(Factory(3)));

    const QString bad = layoutDir_.filePath(QStringLiteral("bad.shoot"));
    {
        std::ofstream out(bad.toStdString());
        // A file with an empty Events list, which the import must refuse with one message.
        out << R"({"Events":[]})";
    }
    editing_->Import(bad);
    // Exactly one text, and the gun's file is unchanged by the refusal.
    ASSERT_EQ(host_.texts.size(), 1);
    EXPECT_TRUE(host_.texts[0].contains(QStringLiteral("not a shooting pattern")))
        << host_.texts[0].toStdString();
    EXPECT_EQ(BytesOf(Gun(3)), edited);

    host_.answer = false;
    // With answer false the host records the question but never confirms, so the file stays as
    // edited.
    editing_->Reset();
    EXPECT_EQ(host_.questions, QStringList{QStringLiteral("shoot_reset_question")});
    EXPECT_EQ(BytesOf(Gun(3)), edited);
    host_.answer = true;
    // Confirmed, the reset restores the factory bytes and reloads the editor's bullet 0 from them.
    editing_->Reset();
    EXPECT_EQ(BytesOf(Gun(3)), BytesOf(Factory(3)));
    EXPECT_EQ(editor_->EditedBullet(), shoot::ReadBullet(JsonFileIO::ReadJsonFile(Factory(3)), 0));

    // Export then import carries the gun's bytes.
    const QString out = layoutDir_.filePath(QStringLiteral("three.shoot"));
    // Export writes gun 3's bytes out; importing them while gun 0 is selected makes gun 0's file
    // byte-equal to factory gun 3.
    editing_->Export(out);
    editor_->SelectGun(0);
    editing_->Import(out);
    EXPECT_EQ(BytesOf(Gun(0)), BytesOf(Factory(3)));
    // Still one text: the export and the good import added no message.
    EXPECT_EQ(host_.texts.size(), 1);
}

}  // namespace
}  // namespace rerov::test
