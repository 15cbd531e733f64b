/*
 * Keeps a label and a set of edit marks for each key button of a page, rebuilt from the device's
 * key list. Attach makes the object a child of the page, connects keysChanged to ShowAll and
 * keySelectionShown to ShowSelection, and labels once; Of finds it again among the page's direct
 * children. labels_ and marks_ are sized from the family's key count, so a shorter key list leaves
 * its trailing labels empty. MarkKeysSent and ClearMarks reset the marks after a download or a
 * profile load, and a language change rebuilds every label while the commit queue is held.
 */
#include "pages/key_button_labels.h"

#include <QEvent>
#include <algorithm>

#include "controls/device_key_button.h"
#include "devices/keyed_device.h"
#include "pages/device_page.h"

namespace rerov {

namespace {

// The key list of the page's device; none for a family without keys.
std::vector<KeyEntry> KeysOf(CDevicePageUI& page) {
    // A device that is not keyed yields an empty list, so every label becomes empty.
    const auto* keyed = dynamic_cast<const CZidiraKeyedDevice*>(&page.Device());
    return keyed != nullptr ? keyed->KeyList() : std::vector<KeyEntry>{};
}

}  // namespace

// A negative key count clamps to zero, which leaves empty vectors and no key labelled.
KeyButtonLabels::KeyButtonLabels(CDevicePageUI& page, const KeyFamilyLabels& family)
    : QObject(&page),
      page_(page),
      family_(family),
      labels_(static_cast<size_t>(std::max(family.keyCount, 0))),
      marks_(static_cast<size_t>(std::max(family.keyCount, 0))) {}

KeyButtonLabels* KeyButtonLabels::Attach(CDevicePageUI& page, const KeyFamilyLabels& family) {
    auto* labels = new KeyButtonLabels(page, family);
    connect(&page, &CDevicePageUI::keysChanged, labels, &KeyButtonLabels::ShowAll);
    connect(&page, &CDevicePageUI::keySelectionShown, labels, &KeyButtonLabels::ShowSelection);
    labels->ShowAll();
    return labels;
}

KeyButtonLabels* KeyButtonLabels::Of(CDevicePageUI& page) {
    // Finds the first direct child of this type; Attach makes the page its parent.
    return page.findChild<KeyButtonLabels*>(QString(), Qt::FindDirectChildrenOnly);
}

LanguageText KeyButtonLabels::Text() const {
    // The lambda holds a pointer to the page, so it stays valid only while the page lives.
    return [page = &page_](const std::string& key) { return page->LanguageText(key); };
}

bool KeyButtonLabels::HasButton(int key) const { return page_.KeyButton(key) != nullptr; }

std::string KeyButtonLabels::Name(int key) const {
    return family_.name != nullptr ? family_.name(key, Text()) : std::string();
}

std::string KeyButtonLabels::Label(int key) const {
    if (key < 0 || static_cast<size_t>(key) >= labels_.size()) return {};
    return labels_[static_cast<size_t>(key)];
}

KeyMarkFlags KeyButtonLabels::Marks(int key) const {
    if (key < 0 || static_cast<size_t>(key) >= marks_.size()) return {};
    return marks_[static_cast<size_t>(key)];
}

void KeyButtonLabels::ShowAll() {
    const std::vector<KeyEntry> keys = KeysOf(page_);
    const DeviceNameLists& lists = page_.Device().NameLists();
    const LanguageText text = Text();
    for (size_t i = 0; i < labels_.size(); ++i) {
        const int key = static_cast<int>(i);
        std::string label;
        // Keys past the end of the key list keep an empty label.
        if (i < keys.size()) {
            label = AssignmentLabel(keys[i].current, lists.macroNames, lists.patterns, text);
        }
        labels_[i] = label;
        // The label is stored even when the page has no button for the key.
        if (!HasButton(key)) continue;
        if (!family_.marksEdits) {
            page_.SetKeyLabel(key, KeyToolTipText(Name(key), label, text));
            continue;
        }
        // With edit marks, an empty label leaves the button's tip and marks as they were.
        if (label.empty()) continue;
        const std::string name = Name(key);
        // A key whose own name is not its label (a media or function key, named from another
        // table) still counts as unchanged while it has its default assignment; else every
        // such key would carry the mark in a fresh profile.
        marks_[i].changed = LabelIsDefaultName(name, label) || IsDefaultAssignment(keys[i]);
        page_.SetKeyLabel(key, KeyToolTipText(name, label, text));
        ShowMarks(key);
    }
    emit labelsShown();
}

// Families with edit marks pass marks_ to SelectKeyMarks, which returns the keys whose marks it
// changed; only those buttons are redrawn.
void KeyButtonLabels::ShowSelection(int key) {
    if (family_.marksEdits) {
        const std::vector<int> changed =
            SelectKeyMarks(&marks_, KeysOf(page_), key, [this](int i) { return HasButton(i); });
        for (int k : changed) ShowMarks(k);
        return;
    }
    // A family without edit marks shows the selection as a selection, not as a badge.
    if (ui::CDeviceKeyButtonUI* old = page_.KeyButton(markedKey_);
        old != nullptr && markedKey_ != key)
        old->SetKeyChosen(0);
    if (ui::CDeviceKeyButtonUI* button = page_.KeyButton(key)) button->SetKeyChosen(1);
    markedKey_ = key;
}

void KeyButtonLabels::MarkKeysSent() {
    if (!family_.marksEdits) return;
    const std::vector<KeyEntry> keys = KeysOf(page_);
    for (size_t i = 0; i < marks_.size(); ++i) {
        // Keys beyond the key list count as default; each key's flags are replaced wholesale.
        const bool isDefault = i >= keys.size() || IsDefaultAssignment(keys[i]);
        marks_[i] = KeyMarkFlags{isDefault, true, false};
        if (HasButton(static_cast<int>(i))) ShowMarks(static_cast<int>(i));
    }
}

void KeyButtonLabels::ClearMarks() {
    if (!family_.marksEdits) return;
    for (size_t i = 0; i < marks_.size(); ++i) {
        // Default-constructed flags clear every mark.
        marks_[i] = KeyMarkFlags{};
        if (HasButton(static_cast<int>(i))) ShowMarks(static_cast<int>(i));
    }
}

void KeyButtonLabels::ShowMarks(int key) {
    const KeyMarkFlags marks = Marks(key);
    // The page draws the button's badges from changed and pendingMark.
    page_.ShowKeyMarks(key, marks.changed, marks.pendingMark);
}

bool KeyButtonLabels::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The key list is read while no commit changes it.
        const CommitQueue::Held held = page_.Commits().Hold();
        ShowAll();
    }
    // The event still goes on to QObject so that its normal handling runs.
    return QObject::event(event);
}

}  // namespace rerov
