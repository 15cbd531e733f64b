// Cost of building a layout of the skin again, as every device page builds the lighting
// editor's and the pages' list entries and power displays build theirs: the file is read and
// prepared once, so a second build costs the widgets only.
#include <benchmark/benchmark.h>

#include <QString>
#include <QWidget>
#include <memory>

#include "controls/layout_builder.h"

namespace {

void BM_BuildLayoutAgain(benchmark::State& state, const char* resource) {
    QWidget parent;
    rerov::ui::LayoutBuilder builder;
    const QString name = QLatin1String(resource);
    // The first build (reading the file) is not measured.
    delete builder.Create(name, nullptr, &parent);
    for (auto _ : state) {
        std::unique_ptr<QWidget> root(builder.Create(name, nullptr, &parent));
        if (!root) {
            state.SkipWithError(qPrintable(builder.ErrorString()));
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_BuildLayoutAgain, LightEditor, "XML\\CustomControlXML\\LightControl.xml")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildLayoutAgain, KeyboardPicture, "XML\\DeviceXml\\keyboard_picture.xml")
    ->Unit(benchmark::kMillisecond);

}  // namespace
