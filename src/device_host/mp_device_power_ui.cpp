/*
 * Draws a battery gauge and fills the power display of a device page from a power status block.
 * CPowerBarUI splits its control into a body and a terminal on the right, and fills the value's
 * share of the body from the right. CMpDevicePowerUI finds its sub-controls by name on first use
 * and keeps them in QPointer caches. ShowPowerStatus copies the block into a zero-filled 64-byte
 * buffer before it reads any byte, then sets the level, wireless logo, charge picture and phone
 * picture on those cached controls.
 */
#include "device_host/mp_device_power_ui.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "controls/control_lookup.h"
#include "controls/language_texts.h"
#include "controls/notification.h"
#include "controls/render_engine.h"

namespace rerov::shell {
namespace {

constexpr size_t kBlockSize = 64;

enum ChargeState : uint8_t { kPowered = 0, kCharging = 1, kOnBattery = 2 };

struct ChargePicture {
    uint8_t state;
    const char* image;
};
constexpr ChargePicture kChargePictures[] = {
    {kPowered, "file='power/powered.png'"},
    {kCharging, "file='power/powering.png'"},
    {kOnBattery, "file='power/power.png'"},
};

struct PhonePicture {
    uint8_t type;  // 0: any type not listed
    const char* textKey;
    const char* image;
};
constexpr PhonePicture kPhonePictures[] = {
    {1, "Phone_type_iphone", "file='power/Phone_type_iphone.png'"},
    {2, "Phone_type_samsung", "file='power/Phone_type_samsung.png'"},
    {3, "Phone_type_other", "file='power/Phone_type_other.png'"},
    {0, "Phone_type_no_device", "file='power/Phone_type_no_device.png'"},
};

void SetControlBkImage(QWidget* control, const QString& image) {
    if (auto* c = qobject_cast<ui::CControlUI*>(control)) c->SetBkImage(image);
}

}  // namespace

void CPowerBarUI::PaintForeColor(QPainter& painter, const QRect&) {
    // An empty or inverted range would divide by zero or below, so nothing is drawn.
    if (max_ <= min_) return;
    const QRect body = BodyRect();
    const double part = std::clamp(double(value_ - min_) / double(max_ - min_), 0.0, 1.0);
    // Example: width 103 gives a body 100 wide (right edge 99); value 20 in 0..100 gives part 0.2,
    // w = 20, and the fill spans x 80..99.
    const int w = int(body.width() * part);
    ui::render::DrawColor(painter, QRect(body.right() + 1 - w, 0, w, height()),
                          GetAdjustColor(foreColor_));
}

void CPowerBarUI::PaintBkColor(QPainter& painter, const QRect&) {
    ui::render::DrawColor(painter, BodyRect(), GetAdjustColor(bkColor_));
}

void CPowerBarUI::PaintBorder(QPainter& painter, const QRect&) {
    // The battery outline and its terminal on the right.
    const QRect body = BodyRect();
    if (borderSize_ > 0) ui::render::DrawRect(painter, body, borderSize_, borderColor_);
    // The terminal is drawn even when borderSize_ is 0: one third of the height, at least 2
    // pixels, centred vertically.
    const int nubHeight = std::max(2, height() / 3);
    ui::render::DrawColor(painter,
                          QRect(body.right() + 1, (height() - nubHeight) / 2, kNubWidth, nubHeight),
                          borderColor_);
}

QRect CPowerBarUI::BodyRect() const {
    return QRect(0, 0, std::max(0, width() - kNubWidth), height());
}

void CMpDevicePowerUI::SetKindRole(int kind, int role) {
    kind_ = kind;
    role_ = role;
}

QWidget* CMpDevicePowerUI::Sub(QPointer<QWidget>* cache, const char* name) {
    // A lookup that failed, or a control that was destroyed, leaves the cache null, so the next
    // call searches again.
    if (cache->isNull()) *cache = ui::FindSubControlByName(this, QString::fromLatin1(name));
    return cache->data();
}

void CMpDevicePowerUI::ShowPowerLayout(bool show) {
    if (QWidget* layout = Sub(&powerLayout_, "device_power_Layout")) layout->setVisible(show);
}

void CMpDevicePowerUI::ShowPowerStatus(const uint8_t* block, size_t length) {
    std::array<uint8_t, kBlockSize> b{};
    // Bytes past a short block, or every byte when the block is null, stay zero.
    if (block != nullptr) std::copy_n(block, std::min(length, kBlockSize), b.begin());

    QWidget* value = Sub(&value_, "device_power_value");
    QWidget* logo = Sub(&wirelessLogo_, "device_wuxian_logo");
    QWidget* progress = Sub(&progress_, "device_Power_progress");
    QWidget* status = Sub(&status_, "device_power_status");
    QWidget* phone = Sub(&phoneType_, "device_phone_type");
    if (value == nullptr || logo == nullptr || progress == nullptr || status == nullptr ||
        phone == nullptr) {
        return;
    }

    const int level = b[0];
    // The bar counts the spent part: level 80 gives value 20 and the text "80%". The percent sign
    // goes in as an argument so it is not read as a conversion.
    if (auto* bar = qobject_cast<ui::CProgressUI*>(progress)) bar->SetValue(100 - level);
    if (auto* label = qobject_cast<ui::CControlUI*>(value)) {
        label->SetText(QString::asprintf("%d%s", level, "%"));
    }

    const bool wireless = b[3] != 0;
    // Only kinds 1 and 2 show the wireless logo; for other kinds it keeps whatever visibility it
    // had.
    if (kind_ == 1 || kind_ == 2) logo->setVisible(wireless);

    for (const ChargePicture& picture : kChargePictures) {
        // An unknown charge state matches no picture, so the bar's visibility and the status image
        // stay as they were.
        if (picture.state != b[1]) continue;
        // A charging device on the receiver reports no useful level.
        progress->setVisible(!(picture.state == kCharging && wireless));
        SetControlBkImage(status, QString::fromLatin1(picture.image));
    }

    if (kind_ == 3) {
        // Starts from the last entry (type 0), so a phone type missing from the table shows the
        // no-device picture and text.
        const PhonePicture* chosen = &kPhonePictures[std::size(kPhonePictures) - 1];
        for (const PhonePicture& picture : kPhonePictures) {
            if (picture.type != 0 && picture.type == b[5]) chosen = &picture;
        }
        ui::LanguageTexts::BindText(phone, "toolTip", QString::fromLatin1(chosen->textKey));
        SetControlBkImage(phone, QString::fromLatin1(chosen->image));
    }
}

bool CMpDevicePowerUI::Activate() {
    if (!ui::CHorizontalLayoutUI::Activate()) return false;
    // The notification goes out only when the base activation succeeded.
    ui::SendNotify(this, ui::notify_type::kSelectChanged);
    return true;
}

}  // namespace rerov::shell
