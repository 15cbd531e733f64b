#include "controls/layout_builder.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTabWidget>
#include <QUiLoader>

#include "controls/control_base.h"
#include "controls/control_factory.h"
#include "controls/language_texts.h"
#include "controls/resource_index.h"

namespace rerov::ui {
namespace {

// Layout attributes whose names QWidget already uses for properties of another type or
// read-only ones ("font" is a QFont, "height" cannot be set): the loader would hand them
// to those properties and drop them, so they are renamed on the way in and handed to
// SetAttribute under their own names by ApplyDynamicAttributes.
constexpr const char* kShadowedAttributes[] = {"font", "width",   "height",  "pos",
                                               "size", "visible", "enabled", "cursor"};

// The markup is ASCII, so the bytes are renamed as they are (UTF-8 elsewhere stays intact).
QByteArray RenameShadowedAttributes(QByteArray ui) {
    for (const char* name : kShadowedAttributes) {
        const QByteArray from = QByteArray("<property name=\"") + name + "\" stdset=\"0\">";
        const QByteArray to =
            QByteArray("<property name=\"") + kShadowedAttributePrefix + name + "\" stdset=\"0\">";
        ui.replace(from, to);
    }
    return ui;
}

// A layout file as the loader takes it, read and renamed once; read again only when the
// file changed (size or time).
struct PreparedLayout {
    QDateTime modified;
    qint64 size = -1;
    QByteArray data;
};

// UI thread only, as the widgets built from it.
QHash<QString, PreparedLayout>& PreparedLayouts() {
    static QHash<QString, PreparedLayout> layouts;
    return layouts;
}

// The prepared text of the layout file `path`; false with *error set when it cannot be read.
bool PreparedLayoutData(const QString& path, QByteArray* data, QString* error) {
    const QFileInfo info(path);
    PreparedLayout& prepared = PreparedLayouts()[path];
    if (prepared.size >= 0 && prepared.size == info.size() &&
        prepared.modified == info.lastModified()) {
        *data = prepared.data;
        return true;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        PreparedLayouts().remove(path);
        *error = QStringLiteral("cannot open layout ") + path;
        return false;
    }
    prepared.data = RenameShadowedAttributes(file.readAll());
    prepared.size = info.size();
    prepared.modified = info.lastModified();
    *data = prepared.data;
    return true;
}

// Resolves class names through the factory and the window's callback before Qt's own widgets.
class Loader : public QUiLoader {
  public:
    explicit Loader(IDialogBuilderCallback* callback) : callback_(callback) {}

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = ControlFactory::Instance().CreateControl(className);
        if (widget == nullptr && callback_ != nullptr) widget = callback_->CreateControl(className);
        if (widget == nullptr) {
            if (!availableWidgets().contains(className)) return nullptr;
            return QUiLoader::createWidget(className, parent, name);
        }
        widget->setParent(parent);
        widget->setObjectName(name);
        return widget;
    }

  private:
    IDialogBuilderCallback* callback_;
};

constexpr const char* kTextProperties[] = {"text", "toolTip", "title", "placeholderText",
                                           "windowTitle"};

}  // namespace

QWidget* LayoutBuilder::Create(const QString& resource, IDialogBuilderCallback* callback,
                               QWidget* parent) {
    QByteArray data;
    if (!PreparedLayoutData(ResourceIndex::Instance().LayoutPath(resource), &data, &error_)) {
        return nullptr;
    }
    return Build(data, callback, parent);
}

QWidget* LayoutBuilder::CreateFromData(const QByteArray& ui, IDialogBuilderCallback* callback,
                                       QWidget* parent) {
    return Build(RenameShadowedAttributes(ui), callback, parent);
}

QWidget* LayoutBuilder::Build(QByteArray data, IDialogBuilderCallback* callback, QWidget* parent) {
    error_.clear();
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read layout data");
        return nullptr;
    }
    Loader loader(callback);
    QWidget* root = loader.load(&buffer, parent);
    if (root == nullptr) {
        error_ = loader.errorString();
        return nullptr;
    }
    ApplyDynamicAttributes(root);
    // Qt's own widgets take the layout's "visible" attribute too.
    const QByteArray visible = QByteArray(kShadowedAttributePrefix) + "visible";
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (qobject_cast<CControlUI*>(widget) == nullptr &&
            widget->property(visible.constData()).toString() == QLatin1String("false")) {
            widget->setVisible(false);
        }
    }
    BindLanguageTexts(root);
    QList<CControlUI*> controls = root->findChildren<CControlUI*>();
    if (auto* self = qobject_cast<CControlUI*>(root)) controls.prepend(self);
    for (CControlUI* control : controls) control->Init();
    return root;
}

void LayoutBuilder::BindLanguageTexts(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QString key;
    for (QWidget* w : widgets) {
        for (const char* property : kTextProperties) {
            const QVariant value = w->property(property);
            if (value.typeId() == QMetaType::QString &&
                LanguageTexts::IsKeyReference(value.toString(), &key)) {
                LanguageTexts::BindText(w, property, key);
            }
        }
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) {
                if (LanguageTexts::IsKeyReference(combo->itemText(i), &key)) {
                    LanguageTexts::BindItemText(combo, i, key);
                }
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (LanguageTexts::IsKeyReference(tabs->tabText(i), &key)) {
                    LanguageTexts::BindTabText(tabs, i, key);
                }
            }
        }
    }
}

}  // namespace rerov::ui
