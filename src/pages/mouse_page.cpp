#include "pages/mouse_page.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "devices/mouse/shoot_files.h"
#include "pages/device_page.h"
#include "pages/mouse_button_list.h"
#include "pages/mouse_pointer_panel.h"
#include "pages/mouse_stage_panel.h"
#include "profiles/profile_folders.h"

namespace rerov {

namespace {
Q_LOGGING_CATEGORY(lcMousePage, "rerov.pages.mouse", QtWarningMsg)

std::string ButtonName(int button, const LanguageText& text) {
    if (button < 0 || button >= mouse::kButtonCount) return {};
    return text(mouse::kButtonDefaults[static_cast<size_t>(button)].nameKey);
}
}  // namespace

KeyFamilyLabels MouseButtonLabels() {
    return {.keyCount = mouse::kButtonCount, .name = &ButtonName, .marksEdits = false};
}

CZidiraMouseDevice* MouseOf(CDevicePageUI& page) {
    return dynamic_cast<CZidiraMouseDevice*>(&page.Device());
}

ScreenSize ScreenSizeOf(const QScreen* screen) {
    if (screen == nullptr) return {};
    const QSize logical = screen->size();
    const qreal ratio = screen->devicePixelRatio();
    const auto pixels = [ratio](int length) {
        const long value = std::lround(length * ratio);
        return static_cast<int>(std::clamp<long>(value, 0, 0xFFFF));
    };
    return {.width = pixels(logical.width()), .height = pixels(logical.height())};
}

void WireMousePage(CDevicePageUI& page) {
    CZidiraMouseDevice* mouse = MouseOf(page);
    if (mouse == nullptr) return;
    // The block carries the screen's size; rerovctl later sends the one recorded here.
    const ScreenSize screen = ScreenSizeOf(QGuiApplication::primaryScreen());
    if (screen.width != 0 && screen.height != 0 && mouse->LastScreenSize() != screen &&
        !mouse->RecordScreenSize(screen)) {
        qCWarning(lcMousePage, "the screen size could not be kept for the command line");
    }
    // The gun files a button may be bound to are set up from their factory patterns where
    // missing, as the shooting-pattern editor does, so the key editor lists them by name.
    // The page loaded the lists already: they are loaded again only when a file was missing.
    const std::vector<shoot::PatternChoice>& patterns = mouse->NameLists().patterns;
    if (std::any_of(patterns.begin(), patterns.end(),
                    [](const shoot::PatternChoice& p) { return !p.usable; })) {
        const mouse::ShootFileOutcome prepared =
            mouse::ShootFiles(mouse->ProfileFolder(), DefaultDataFolder()).Prepare();
        if (!prepared.Ok()) qCWarning(lcMousePage, "gun files: %s", prepared.detail.c_str());
        mouse->LoadNameLists();
    }
    MouseStagePanel::Attach(page);
    MousePointerPanel::Attach(page);
    MouseButtonList::Attach(page);
    // No mouse yet: the stages, buttons and lighting of the shown profile are still the
    // page's to show and edit.
    if (!mouse->MainLink().IsConnected() && mouse->ApplyProfile()) mouse->AnnounceSettings();
}

}  // namespace rerov
