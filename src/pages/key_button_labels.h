#pragma once
// KeyButtonLabels: what the key buttons of a page with keys (keyboard, mouse) show besides
// their print. Each key's label (what its current assignment does) becomes the button's tip,
// and the marks of edits are drawn: "keysetimage" where the key does something else than its
// own job, "keyunsetimage" on the key selected in the key editor and on keys edited since the
// last download. Labels and marks are made from the device object's key list and macro names
// in the page's language whenever the page says the keys changed or the settings are shown,
// and when the language switches. What differs by family comes as a KeyFamilyLabels from the
// family's page wiring. UI thread only.

#include <QObject>
#include <string>
#include <vector>

#include "devices/keyboard/key_labels.h"
#include "devices/keyboard/key_marks.h"

namespace rerov {

class CDevicePageUI;

/// How a family names and marks its keys.
struct KeyFamilyLabels {
    /// Keys 0 to this - 1 of the key list are labelled.
    int keyCount = 0;
    /// The key's own name in the language `text` gives ("" when it has none).
    std::string (*name)(int key, const LanguageText& text) = nullptr;
    /// True: the marks follow the edits (changed against the default, edited since the last
    /// download) and a key whose assignment has no label keeps the tip it has. False: only
    /// the selected key is marked, and every key button gets a tip.
    bool marksEdits = false;
};

class KeyButtonLabels : public QObject {
    Q_OBJECT
  public:
    /// Labels the keys of `page` now and from then on; the page owns the result.
    static KeyButtonLabels* Attach(CDevicePageUI& page, const KeyFamilyLabels& family);
    /// The labels of `page`, or null.
    static KeyButtonLabels* Of(CDevicePageUI& page);

    /// Every key's label, tip and "changed" mark made again.
    void ShowAll();
    /// The bare label of key `key` as last made ("" when none).
    std::string Label(int key) const;
    /// The key's own name in the page's language ("" when none).
    std::string Name(int key) const;
    /// The marks of key `key` (a family that marks no edits keeps the defaults).
    KeyMarkFlags Marks(int key) const;
    /// A key download went through and was saved: changed exactly where the current
    /// assignment differs from the default, no key pending.
    void MarkKeysSent();
    /// A profile was just loaded: no key carries a mark of an edit.
    void ClearMarks();

  signals:
    /// Every label was made again (ShowAll).
    void labelsShown();

  protected:
    /// A language change, handed on by the page: the labels follow.
    bool event(QEvent* event) override;

  private:
    KeyButtonLabels(CDevicePageUI& page, const KeyFamilyLabels& family);
    LanguageText Text() const;
    bool HasButton(int key) const;
    // The key editor selected `key`: the marks follow.
    void ShowSelection(int key);
    void ShowMarks(int key);

    CDevicePageUI& page_;
    const KeyFamilyLabels family_;
    std::vector<std::string> labels_;
    std::vector<KeyMarkFlags> marks_;
    int markedKey_ = -1;  // the selected key whose mark shows (families without edit marks)
};

}  // namespace rerov
