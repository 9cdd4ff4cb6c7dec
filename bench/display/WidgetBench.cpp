// What the widgets cost on the display: the feedback of a button press, a slider move against a
// whole slider, and the show of a typical settings screen (title, four rows of label, number
// field and unit button, navigation buttons and the indicator); and the host time of one touch
// evaluation pass over a view's widgets while nobody touches the panel.
#include "Button.h"
#include "DisplayCost.h"
#include "ErrorButton.h"
#include "Fields.h"
#include "Fonts.h"
#include "Labels.h"
#include "NavigationView.h"
#include "TouchMonitor.h"
#include "VSlider.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Four rows as the channel screens lay them out, 51 pixels apart from y 51.
class SettingsView : public NavigationView {
public:
    explicit SettingsView(Screenset* set) : NavigationView(set) {
        for (int i = 0; i < 4; ++i) {
            const auto y = static_cast<int16_t>(51 + 51 * i);
            labels.push_back(std::make_unique<Label>(Touchscreen::rect{0, y, -1, 0}, "Delay"));
            fields.push_back(std::make_unique<NumberField<double>>(
                static_cast<tWidgetId>(100 + i), Touchscreen::rect{228, y, 414, int16_t(y + 44)},
                this));
            fields.back()->setValue(1.25, false);
            units.push_back(std::make_unique<PushButton>(
                static_cast<tWidgetId>(110 + i), Touchscreen::rect{416, y, 480, int16_t(y + 44)},
                "us", this));
        }
        ErrorButton::createButton(this);
    }
    void setup(long value, ScreenCallArgs args) override {
        NavigationView::setup(value, std::move(args));
        for (int i = 0; i < 4; ++i) {
            registerWidget(fields[i].get());
            registerWidget(units[i].get());
        }
    }
    void show() override {
        NavigationView::show();
        title.draw();
        for (int i = 0; i < 4; ++i) {
            labels[i]->draw();
            fields[i]->draw();
            units[i]->draw();
        }
        ErrorButton::Draw(this);
    }

private:
    CaptionLabel title{{0, 0, 434, 26}, 3, 0x0257, 0x0000, &Font_NotoMono16x25, "Channel 1 Pulse"};
    std::vector<std::unique_ptr<Label>> labels;
    std::vector<std::unique_ptr<NumberField<double>>> fields;
    std::vector<std::unique_ptr<PushButton>> units;
};

Screenset& pairOfScreens() {
    static Screenset set = [] {
        Screenset s;
        s.ids = {14, 15};
        return s;
    }();
    return set;
}

SettingsView& settingsView() {
    static SettingsView* view = [] {
        display();
        auto* v = new SettingsView(&pairOfScreens());
        v->setup(123, {});
        return v;
    }();
    return *view;
}

void BM_ButtonPressAndRelease(benchmark::State& state) {
    display();
    PushButton button(1, {311, 153, 480, 197}, "...", nullptr);
    measure(state, [&] {
        button.handleEvent(400, 170, Touchscreen::TAP_PRESS);
        button.handleEvent(400, 170, Touchscreen::TAP_RELEASE);
        button.refresh();
    });
}
BENCHMARK(BM_ButtonPressAndRelease)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SliderDraw(benchmark::State& state) {
    display();
    VSlider slider(30, {436, 46, 480, 282}, 0, 0, 10, nullptr);
    measure(state, [&] { slider.draw(); });
}
BENCHMARK(BM_SliderDraw)->Iterations(10)->Unit(benchmark::kMillisecond);

// One tenth of the range: the knob moves 20 pixels.
void BM_SliderMove(benchmark::State& state) {
    display();
    VSlider slider(30, {436, 46, 480, 282}, 0, 0, 10, nullptr);
    slider.draw();
    double value = 0;
    measure(state, [&] {
        value = value >= 9 ? 0 : value + 1;
        slider.setValue(value, true);
    });
}
BENCHMARK(BM_SliderMove)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_SettingsScreenShow(benchmark::State& state) {
    SettingsView& view = settingsView();
    measureScreen(state, view);
}
BENCHMARK(BM_SettingsScreenShow)->Iterations(10)->Unit(benchmark::kMillisecond);

// Thirteen registered widgets, no touch: the tap query, the backlight check and the idle tick.
void BM_TouchEvaluationPass(benchmark::State& state) {
    SettingsView& view = settingsView();
    for (auto _ : state) {
        benchmark::DoNotOptimize(view.start());
    }
}
BENCHMARK(BM_TouchEvaluationPass);

} // namespace
