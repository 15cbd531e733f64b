/*
 * Tests how controls come to exist and how they are found. ControlFactory matches class names
 * exactly, and TagTable matches tags without regard to case, either constructing a control or
 * building a layout file and returning its root. LayoutBuilder reads Qt .ui XML and resolves each
 * widget class through the factory, then the builder callback, then Qt's own classes, skipping a
 * child it cannot resolve. Further tests check that a build always reads the file as it now is on
 * disk, that every skin layout with a known root class builds, how ResourceIndex turns names into
 * paths, and how the lookup helpers search by object name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUiLoader>

#include "controls/audio_record.h"
#include "controls/circle_progress.h"
#include "controls/combo_edit_container_element.h"
#include "controls/control_factory.h"
#include "controls/control_lookup.h"
#include "controls/device_key_button.h"
#include "controls/hand_img_button.h"
#include "controls/hand_img_select_button.h"
#include "controls/layout_builder.h"
#include "controls/redio_macro_button.h"
#include "controls/render_engine.h"
#include "controls/resource_index.h"
#include "controls/select_panel.h"

namespace rerov::ui {
namespace {

// Wraps a fragment in a minimal .ui document whose root is a QWidget named "root", so a test can
// build a few widgets without a file. It returns UTF-8 bytes because CreateFromData takes raw
// data.
QByteArray UiWith(const QString& body) {
    return QStringLiteral(
               "<?xml version=\"1.0\"?><ui version=\"4.0\"><widget class=\"QWidget\" "
               "name=\"root\">%1</widget></ui>")
        .arg(body)
        .toUtf8();
}

// The expected class names are pinned as the controls report them, with no common pattern:
// CChartViewUI reports "Control" and CCloudShareListItemUI keeps its "UI" suffix.
TEST(ControlFactory, ClassTableCreatesEachClass) {
    struct Case {
        const char* name;
        const char* className;  // GetClass of the created control
    };
    const Case cases[] = {
        {"CCircleProgressUI", "CircleProgress"},
        {"CChartViewUI", "Control"},
        {"CWndUI", "Wnd"},
        {"CSelectPanelUI", "SelectPanel"},
        {"CDeviceKeyButtonUI", "DeviceKeyButton"},
        {"CCloudShareListItemUI", "CloudShareListItemUI"},
        {"CComboEditContainerElementUI", "ComboEditContainerElement"},
        {"CHandImgButtonUI", "HandImgButton"},
        {"CHandImgSelectButtonUI", "HandImgSelectButton"},
        {"CRedioMacroButtonUI", "RedioMacroButton"},
        {"CAudioRecordUI", "AudioRecord"},
    };
    for (const Case& c : cases) {
        // The unique_ptr frees each control before the next case. qobject_cast yields null both
        // for an unknown name and for a widget that is not a CControlUI, so the ASSERT catches
        // either.
        std::unique_ptr<QWidget> w(ControlFactory::Instance().CreateControl(c.name));
        auto* control = qobject_cast<CControlUI*>(w.get());
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->GetClass(), c.className) << c.name;
    }
    // Unlike TagTable, the factory does not fold case, so the lowercase spelling of a registered
    // name must fail.
    EXPECT_EQ(ControlFactory::Instance().CreateControl("CNoSuchUI"), nullptr);
    EXPECT_EQ(ControlFactory::Instance().CreateControl("ccircleprogressui"), nullptr)
        << "class names are exact";
}

TEST(TagTable, CustomControlTagsAreCaseInsensitive) {
    const TagTable table(CustomControlTagRows());
    struct Case {
        const char* tag;
        const char* className;
    };
    const Case cases[] = {
        {"CircleProgress", "CircleProgress"},
        {"circleprogress", "CircleProgress"},
        {"SELECTPANEL", "SelectPanel"},
        {"DeviceKeyButton", "DeviceKeyButton"},
        {"handimgbutton", "HandImgButton"},
        {"AudioRecord", "AudioRecord"},
        {"HandImgSelectButton", "HandImgSelectButton"},
        {"RedioMacroButton", "RedioMacroButton"},
        {"comboeditcontainerelement", "ComboEditContainerElement"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> w(table.Create(c.tag));
        auto* control = qobject_cast<CControlUI*>(w.get());
        ASSERT_NE(control, nullptr) << c.tag;
        EXPECT_EQ(control->GetClass(), c.className) << c.tag;
    }
    // Only a whole tag matches: a registered tag with extra characters appended finds nothing, and
    // an empty tag finds nothing.
    EXPECT_EQ(table.Create("DeviceKeyButtonX"), nullptr);
    EXPECT_EQ(table.Create(""), nullptr);
}

// A row whose third field is a layout path builds that file. Create returns the layout's root, and
// finding "delay_edit" under it shows the file's content was built. A row whose file does not
// exist yields null rather than an empty widget.
TEST(TagTable, LayoutBuiltRowsReturnTheLayoutRoot) {
    TagTable table;
    table.Add({"ComboItem", {}, "XML\\CustomControlXML\\ComboEditElementItem.xml"});
    table.Add({"Missing", {}, "XML\\CustomControlXML\\NoSuchLayout.xml"});
    std::unique_ptr<QWidget> root(table.Create("comboitem"));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(FindSubControlByName(root.get(), "delay_edit"), nullptr);
    EXPECT_EQ(table.Create("missing"), nullptr);
}

// Delegates to a TagTable of the custom tags and records every tag it is asked for, so a test can
// tell which classes reached the callback rather than the factory.
class Callback : public IDialogBuilderCallback {
  public:
    QWidget* CreateControl(const QString& tag) override {
        asked << tag;
        return table.Create(tag);
    }
    TagTable table{CustomControlTagRows()};
    QStringList asked;
};

TEST(LayoutBuilder, ResolvesFactoryCallbackAndQtClassesAndSkipsUnknown) {
    Callback callback;
    LayoutBuilder builder;
    // The fragment covers each resolution path in order: a factory class, a tag only the callback
    // knows, a Qt class, an unknown class, and a Qt class after the unknown one. Properties marked
    // stdset="0" are applied as control attributes, while "text" is a standard property.
    std::unique_ptr<QWidget> root(builder.CreateFromData(
        UiWith("<widget class=\"CDeviceKeyButtonUI\" name=\"key_0\">"
               "<property name=\"lightimage\" stdset=\"0\"><string>images/key_light.svg</string>"
               "</property><property name=\"text\"><string>Q</string></property></widget>"
               "<widget class=\"CircleProgress\" name=\"ring\">"
               "<property name=\"value\" stdset=\"0\"><string>40</string></property></widget>"
               "<widget class=\"QPushButton\" name=\"plain\"/>"
               "<widget class=\"CMysteryUI\" name=\"mystery\"/>"
               "<widget class=\"QLabel\" name=\"after\"/>"),
        &callback, nullptr));
    ASSERT_NE(root, nullptr) << builder.ErrorString().toStdString();
    auto* key = FindSubControl<CDeviceKeyButtonUI>(root.get(), "key_0");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetLightImage(), "images/key_light.svg");
    EXPECT_EQ(key->GetText(), "Q");
    auto* ring = FindSubControl<CCircleProgressUI>(root.get(), "ring");
    ASSERT_NE(ring, nullptr);
    // The value arrives in the XML as the string "40" and is read back as the integer 40.
    EXPECT_EQ(ring->GetValue(), 40);
    EXPECT_NE(FindSubControl<QPushButton>(root.get(), "plain"), nullptr);
    EXPECT_EQ(FindSubControlByName(root.get(), "mystery"), nullptr) << "unknown class: no control";
    EXPECT_NE(FindSubControl<QLabel>(root.get(), "after"), nullptr) << "building went on";
    // CircleProgress is not a factory name, so the builder had to ask the callback for it.
    // CDeviceKeyButtonUI was resolved by the factory and so never reached the callback.
    EXPECT_TRUE(callback.asked.contains("CircleProgress"));
    EXPECT_FALSE(callback.asked.contains("CDeviceKeyButtonUI")) << "the factory came first";
}

TEST(LayoutBuilder, AttributesNamedLikeWidgetPropertiesReachTheControl) {
    // "font" and "height" are also QWidget properties (a QFont, a read-only int); the
    // layout's values must still arrive as attributes.
    LayoutBuilder builder;
    // The font attribute "3" goes through render::FontForIndex(3). A height of 33 pins both the
    // minimum and the maximum height, since QWidget's own height property cannot be set.
    std::unique_ptr<QWidget> root(builder.CreateFromData(
        UiWith("<widget class=\"CDeviceKeyButtonUI\" name=\"key_0\">"
               "<property name=\"font\" stdset=\"0\"><string>3</string></property>"
               "<property name=\"height\" stdset=\"0\"><string>33</string></property>"
               "</widget>"),
        nullptr, nullptr));
    ASSERT_NE(root, nullptr) << builder.ErrorString().toStdString();
    auto* key = FindSubControl<CDeviceKeyButtonUI>(root.get(), "key_0");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetFont(), render::FontForIndex(3));
    EXPECT_NE(render::FontForIndex(3), render::FontForIndex(-1))
        << "the case must tell fonts apart";
    EXPECT_EQ(key->maximumHeight(), 33);
    EXPECT_EQ(key->minimumHeight(), 33);
}

TEST(LayoutBuilder, MalformedOrMissingLayoutsFailCleanly) {
    LayoutBuilder builder;
    // Truncated XML, empty data and a name missing from the resource index all yield null.
    // ErrorString holds the message of the last failure, so it is checked after the final failing
    // call.
    EXPECT_EQ(builder.CreateFromData("<ui version=\"4.0\"><widget", nullptr, nullptr), nullptr);
    EXPECT_EQ(builder.CreateFromData("", nullptr, nullptr), nullptr);
    EXPECT_EQ(builder.Create("XML_NOT_IN_THE_INDEX", nullptr, nullptr), nullptr);
    EXPECT_FALSE(builder.ErrorString().isEmpty());
    // An unknown root class fails the whole build, unlike an unknown child, which is only skipped.
    std::unique_ptr<QWidget> unknownRoot(builder.CreateFromData(
        "<ui version=\"4.0\"><widget class=\"CMysteryUI\" name=\"root\"/></ui>", nullptr, nullptr));
    EXPECT_EQ(unknownRoot, nullptr);
}

TEST(LayoutBuilder, AFileIsBuiltAgainAsItIsOnDisk) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("layout.ui");
    // Truncates the file before writing. It returns false if the file cannot be opened or if no
    // bytes were written.
    const auto write = [&](const QString& body) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(UiWith(body)) > 0;
    };
    const auto keyHeight = [](const QString& height) {
        return QStringLiteral(
                   "<widget class=\"CDeviceKeyButtonUI\" name=\"key_0\">"
                   "<property name=\"height\" stdset=\"0\"><string>%1</string>"
                   "</property></widget>")
            .arg(height);
    };
    // One builder serves every build below, so a reading kept from an earlier build must not leak
    // into a later one.
    LayoutBuilder builder;
    ASSERT_TRUE(write(keyHeight("33")));
    // Built twice from one reading: each build has the layout's attributes.
    for (int build = 0; build < 2; ++build) {
        std::unique_ptr<QWidget> root(builder.Create(path, nullptr, nullptr));
        ASSERT_NE(root, nullptr) << builder.ErrorString().toStdString();
        auto* key = FindSubControl<CDeviceKeyButtonUI>(root.get(), "key_0");
        ASSERT_NE(key, nullptr) << "build " << build;
        EXPECT_EQ(key->minimumHeight(), 33) << "build " << build;
    }
    // Changed on disk (other content, other size): the new content is built.
    ASSERT_TRUE(write(keyHeight("7") + "<widget class=\"QLabel\" name=\"added\"/>"));
    std::unique_ptr<QWidget> changed(builder.Create(path, nullptr, nullptr));
    ASSERT_NE(changed, nullptr) << builder.ErrorString().toStdString();
    // After the rewrite the key has height 7 instead of 33, and the added label exists, so the new
    // file content was read.
    EXPECT_EQ(FindSubControl<CDeviceKeyButtonUI>(changed.get(), "key_0")->minimumHeight(), 7);
    EXPECT_NE(FindSubControl<QLabel>(changed.get(), "added"), nullptr);
    // Gone: nothing is built from what was read before.
    ASSERT_TRUE(QFile::remove(path));
    // Once the file is removed, the build fails with an error instead of reusing the old content.
    EXPECT_EQ(builder.Create(path, nullptr, nullptr), nullptr);
    EXPECT_FALSE(builder.ErrorString().isEmpty());
}

// Walks every .ui file under the skin directory, including subdirectories, and builds each one
// with a fresh builder.
TEST(LayoutBuilder, EverySkinLayoutBuilds) {
    const QString skin = ResourceIndex::Instance().SkinDir();
    QDirIterator it(skin, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories);
    int built = 0;
    const QStringList qtClasses = QUiLoader().availableWidgets();
    while (it.hasNext()) {
        const QString path = it.next();
        // Layouts whose root is a class of a higher layer (the device host's list entry, say)
        // are built by that layer's tests, where the class is registered.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The root widget is the first widget element in a .ui file, so the first match of the
        // regular expression is the root class.
        const QString rootClass = QRegularExpression(QStringLiteral("<widget class=\"(\\w+)\""))
                                      .match(QString::fromUtf8(file.readAll()))
                                      .captured(1);
        if (!ControlFactory::Instance().IsRegistered(rootClass) && !qtClasses.contains(rootClass)) {
            continue;
        }
        LayoutBuilder builder;
        std::unique_ptr<QWidget> root(builder.Create(path, nullptr, nullptr));
        EXPECT_NE(root, nullptr) << path.toStdString() << ": "
                                 << builder.ErrorString().toStdString();
        // The counter includes builds that failed, which are reported by the EXPECT above. The
        // final check only proves that some layout was found, so an empty or wrong skin directory
        // cannot pass unnoticed.
        ++built;
    }
    EXPECT_GT(built, 0);
}

TEST(ResourceIndex, NamesMapToLayoutFiles) {
    const ResourceIndex& index = ResourceIndex::Instance();
    const QString skin = index.SkinDir();
    // A resource name maps to the skin's .ui file whatever its case. For a backslash name, the
    // separators become slashes and .xml becomes .ui under the skin directory. SkinPath prefixes a
    // relative path with the skin directory and returns an absolute path unchanged.
    EXPECT_EQ(index.LayoutPath("XML_GALLERY"), skin + "/gallery.ui");
    EXPECT_EQ(index.LayoutPath("xml_gallery"), skin + "/gallery.ui") << "names ignore case";
    // Backslash names fall back to the .ui file of the same name.
    EXPECT_EQ(index.LayoutPath("XML\\CustomControlXML\\ComboEditElementItem.xml"),
              skin + "/XML/CustomControlXML/ComboEditElementItem.ui");
    EXPECT_EQ(index.SkinPath("images/a.svg"), skin + "/images/a.svg");
    EXPECT_EQ(index.SkinPath("/abs/file.svg"), "/abs/file.svg");
}

// The tree is window → page_a → key_0..key_2, and window → page_b → unnamed widget → key_7.
// FindControl searches from the top-level window of the widget it is given, so it can find
// siblings and even the window itself. FindSubControlByName searches the container's descendants
// at any depth but not the container itself.
TEST(Lookup, FindsControlsInTheWindowAndInsideContainers) {
    QWidget window;
    window.setObjectName("window");
    auto* pageA = new QWidget(&window);
    pageA->setObjectName("page_a");
    auto* pageB = new QWidget(&window);
    pageB->setObjectName("page_b");
    // Each child has a parent, so the window on the stack frees all of them when the test ends.
    for (int i = 0; i < 3; ++i) {
        (new QLabel(pageA))->setObjectName(IndexedName("key_", i));
    }
    auto* deep = new QLabel(new QWidget(pageB));
    deep->setObjectName("key_7");

    EXPECT_EQ(IndexedName("color_option_", 12), "color_option_12");
    EXPECT_EQ(FindControl(deep, "key_1")->parentWidget(), pageA) << "searched from the window";
    EXPECT_EQ(FindControl(pageA, "window"), &window);
    EXPECT_EQ(FindSubControlByName(pageB, "key_7"), deep);
    EXPECT_EQ(FindSubControlByName(pageA, "key_7"), nullptr) << "not inside page_a";
    EXPECT_EQ(FindSubControlByName(pageA, "page_a"), nullptr) << "the container itself excluded";
    EXPECT_EQ(FindControl(&window, ""), nullptr);
    // An empty name and a null starting widget both return null instead of matching.
    EXPECT_EQ(FindControl(nullptr, "key_1"), nullptr);
}

}  // namespace
}  // namespace rerov::ui
