// The power display: what a power status block shows.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <vector>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/layout_builder.h"
#include "controls/skin_setup.h"
#include "device_host/mp_device_power_ui.h"
#include "tests/support/skin_texts.h"

namespace rerov::shell {
namespace {

// The layout file is built, and the kind is set only if qobject_cast finds a CMpDevicePowerUI;
// otherwise the returned pointer is null, which the tests assert against.
std::unique_ptr<CMpDevicePowerUI> BuildPower(int kind) {
    ui::LayoutBuilder builder;
    auto* power = qobject_cast<CMpDevicePowerUI*>(builder.Create(
        QStringLiteral("XML\\CustomControlXML\\MpDevicePower.xml"), nullptr, nullptr));
    if (power != nullptr) power->SetKindRole(kind, 0);
    return std::unique_ptr<CMpDevicePowerUI>(power);
}

ui::CControlUI* Sub(QWidget* root, const char* name) {
    // Yields null when no control has the name or the found widget is not a CControlUI.
    return qobject_cast<ui::CControlUI*>(ui::FindSubControlByName(root, QLatin1String(name)));
}

struct PowerCase {
    const char* what;
    int kind;
    std::vector<uint8_t> block;
    const char* text;
    int progress;
    bool progressShown;
    bool logoShown;
    const char* statusImage;
};

// Makes gtest print only the case's name when reporting a failing parameter.
void PrintTo(const PowerCase& c, std::ostream* os) { *os << c.what; }

class PowerStatus : public ::testing::TestWithParam<PowerCase> {};

TEST_P(PowerStatus, ShowsLevelChargeStateAndWirelessLogo) {
    const PowerCase& c = GetParam();
    auto power = BuildPower(c.kind);
    ASSERT_NE(power, nullptr);
    // The widget is shown first, so the hidden flags checked afterwards come from ShowPowerStatus
    // alone.
    power->show();
    power->ShowPowerStatus(c.block.data(), c.block.size());
    EXPECT_EQ(Sub(power.get(), "device_power_value")->GetText(), QString::fromUtf8(c.text));
    auto* bar = qobject_cast<ui::CProgressUI*>(Sub(power.get(), "device_Power_progress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetValue(), c.progress);
    // isHidden reads the widget's own hide flag, so the check is independent of any ancestor's
    // visibility.
    EXPECT_EQ(!bar->isHidden(), c.progressShown);
    EXPECT_EQ(!Sub(power.get(), "device_wuxian_logo")->isHidden(), c.logoShown);
    EXPECT_EQ(Sub(power.get(), "device_power_status")->GetBkImage(),
              QString::fromLatin1(c.statusImage));
}

// Each case's name is used as the test's name, so the names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PowerStatus,
    ::testing::Values(
        // A keyboard on the receiver that charges: no level bar, wireless logo, charging.
        PowerCase{"charging_on_receiver",
                  1,
                  {87, 1, 0, 1, 0, 0},
                  "87%",
                  13,
                  false,
                  true,
                  "file='power/powering.png'"},
        PowerCase{"charging_by_cable",
                  1,
                  {40, 1, 0, 0, 0, 0},
                  "40%",
                  60,
                  true,
                  false,
                  "file='power/powering.png'"},
        PowerCase{"powered_mouse",
                  2,
                  {100, 0, 0, 0, 0, 0},
                  "100%",
                  0,
                  true,
                  false,
                  "file='power/powered.png'"},
        PowerCase{"battery_mouse_on_receiver",
                  2,
                  {5, 2, 0, 9, 0, 0},
                  "5%",
                  95,
                  true,
                  true,
                  "file='power/power.png'"},
        // An unknown charge state leaves the bar (hidden until a known state) and the
        // picture alone; a short block reads as zeros.
        PowerCase{"unknown_charge_state", 1, {60, 7}, "60%", 40, false, false, ""},
        // Only keyboards and mice show the wireless logo.
        PowerCase{"pad_never_shows_logo",
                  3,
                  {50, 2, 0, 1, 0, 0},
                  "50%",
                  50,
                  true,
                  false,
                  "file='power/power.png'"}),
    [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.what); });

struct PhoneCase {
    uint8_t type;
    const char* key;
};

TEST(PowerStatus, MousePadShowsThePhoneLyingOnIt) {
    ui::ApplyLanguage(
        QStringLiteral("lan_en.xml"));  // the texts the window starts with here (English)
    // Types 1 to 3 each have their own key, while 0 and the unlisted 7 both fall back to the
    // no-device picture.
    const PhoneCase cases[] = {{1, "Phone_type_iphone"},
                               {2, "Phone_type_samsung"},
                               {3, "Phone_type_other"},
                               {0, "Phone_type_no_device"},
                               {7, "Phone_type_no_device"}};
    for (const PhoneCase& c : cases) {
        SCOPED_TRACE(c.type);
        auto pad = BuildPower(3);
        ASSERT_NE(pad, nullptr);
        // The phone type is read from the sixth byte of the block.
        const uint8_t block[6] = {80, 0, 0, 0, 0, c.type};
        pad->ShowPowerStatus(block, sizeof block);
        ui::CControlUI* phone = Sub(pad.get(), "device_phone_type");
        EXPECT_EQ(phone->GetBkImage(), QStringLiteral("file='power/%1.png'").arg(c.key));
        // Checks that the key has an entry, so the tooltip comparison tests a real text rather
        // than the key echoed back.
        EXPECT_TRUE(ui::LanguageTexts::Instance().Has(QLatin1String(c.key)));
        EXPECT_EQ(phone->toolTip(), rerov::test::KnownText(QLatin1String(c.key)));
    }
}

TEST(PowerStatus, KeyboardIgnoresThePhoneByte) {
    auto power = BuildPower(1);
    ASSERT_NE(power, nullptr);
    // Kind 1 is given the iPhone byte, yet its phone control keeps an empty background image.
    const uint8_t block[6] = {80, 0, 0, 0, 0, 1};
    power->ShowPowerStatus(block, sizeof block);
    EXPECT_TRUE(Sub(power.get(), "device_phone_type")->GetBkImage().isEmpty());
}

TEST(PowerStatus, LongBlockIsCutAndNullBlockReadsAsZero) {
    auto power = BuildPower(1);
    ASSERT_NE(power, nullptr);
    std::vector<uint8_t> big(4096, 0);
    big[0] = 33;
    big[1] = 2;
    // Only the leading bytes of the 4096-byte block are read, so the level byte 33 is what is
    // shown.
    power->ShowPowerStatus(big.data(), big.size());
    EXPECT_EQ(Sub(power.get(), "device_power_value")->GetText(), QStringLiteral("33%"));
    // A null pointer with size 6 reads as six zero bytes, giving 0% and, for charge state 0, the
    // same powered picture as the powered mouse case.
    power->ShowPowerStatus(nullptr, 6);
    EXPECT_EQ(Sub(power.get(), "device_power_value")->GetText(), QStringLiteral("0%"));
    EXPECT_EQ(Sub(power.get(), "device_power_status")->GetBkImage(),
              QStringLiteral("file='power/powered.png'"));
}

TEST(PowerStatus, MissingControlShowsNothing) {
    auto power = BuildPower(1);
    ASSERT_NE(power, nullptr);
    // Removing only the phone-type control makes the whole block show nothing: no level text, no
    // status picture and a hidden bar.
    delete ui::FindSubControlByName(power.get(), QStringLiteral("device_phone_type"));
    const uint8_t block[6] = {87, 1, 0, 1, 0, 0};
    power->ShowPowerStatus(block, sizeof block);
    EXPECT_TRUE(Sub(power.get(), "device_power_value")->GetText().isEmpty());
    EXPECT_TRUE(Sub(power.get(), "device_power_status")->GetBkImage().isEmpty());
    EXPECT_TRUE(Sub(power.get(), "device_Power_progress")->isHidden());
}

TEST(PowerStatus, PowerLayoutFollowsTheFlag) {
    auto power = BuildPower(2);
    ASSERT_NE(power, nullptr);
    QWidget* layout = ui::FindSubControlByName(power.get(), QStringLiteral("device_power_Layout"));
    ASSERT_NE(layout, nullptr);
    // ShowPowerLayout sets and clears the hidden flag of the named layout, in either order.
    power->ShowPowerLayout(false);
    EXPECT_TRUE(layout->isHidden());
    power->ShowPowerLayout(true);
    EXPECT_FALSE(layout->isHidden());
}

}  // namespace
}  // namespace rerov::shell
