// What the editors cost on the display: the show of the real-value editor (keypad, field, unit
// button, step and bottom buttons) and of the text editor (27 keys) over a screen that covered
// the panel, and a digit typed into the real-value editor and deleted again (key feedback and two
// redraws of the field).
#include "DisplayCost.h"
#include "NumberEditView.h"
#include "Presenter.h"
#include "TextEdit.h"

#include <benchmark/benchmark.h>

namespace {

// The editor with the text its presenter would give it, after the screen's setup.
class RealValueEditor : public DoubleEditView {
public:
    RealValueEditor() : DoubleEditView(nullptr) {
        setPresenter(&presenter);
        setCaption("Channel 1 Pulse");
        setFormat("%12.3f");
        setNumber(500.0);
        setUnit("us");
        setup(34, {});
    }
    ~RealValueEditor() override { teardown(); }
    // A tap released on the widget, as the touch monitor hands it on.
    void tap(tWidgetId id) {
        Widget* widget = touchMonitor.getWidget(id);
        widget->handleEvent(0, 0, Touchscreen::TAP_PRESS);
        widget->handleEvent(0, 0, Touchscreen::TAP_RELEASE);
        handleWidgetEvent(0, 0, Touchscreen::TAP_RELEASE, widget);
        widget->refresh();
    }

private:
    Presenter presenter; // accepts every number
};

class TextEditor : public TextEditView {
public:
    TextEditor() : TextEditView(nullptr) {
        setPresenter(&presenter);
        setText("Hello");
        setup(48, {});
    }
    ~TextEditor() override { teardown(); }

private:
    Presenter presenter;
};

void BM_NumberEditorShow(benchmark::State& state) {
    display();
    RealValueEditor editor;
    measureScreen(state, editor);
}
BENCHMARK(BM_NumberEditorShow)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_TextEditorShow(benchmark::State& state) {
    display();
    TextEditor editor;
    measureScreen(state, editor);
}
BENCHMARK(BM_TextEditorShow)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_NumberEditorDigitTypedAndDeleted(benchmark::State& state) {
    display();
    RealValueEditor editor;
    editor.show();
    editor.tap(NumberEditBaseView::kFirstKeyId + 7); // the first digit replaces the value
    measure(state, [&] {
        editor.tap(NumberEditBaseView::kFirstKeyId + 5);
        editor.tap(NumberEditBaseView::kDeleteId);
    });
}
BENCHMARK(BM_NumberEditorDigitTypedAndDeleted)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
