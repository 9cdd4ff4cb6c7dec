// A gallery of the widgets in their looks, against its golden picture in tests/gui/golden
// (tests/display/update_goldens.sh renews it).
#include "Button.h"
#include "ErrorButton.h"
#include "Fields.h"
#include "Fonts.h"
#include "GoldenImage.h"
#include "GuiFixture.h"
#include "Labels.h"
#include "VSlider.h"
#include "View.h"

namespace {

// The indicator's buttons need a view to register with and to be drawn on. These empty overrides
// supply one that adds nothing to the picture.
class GalleryView : public View {
public:
    void teardown() override {}
    void show() override {}
};

class GuiGolden : public GuiFixture {};

TEST_F(GuiGolden, WidgetGallery) {
    // Gives every pixel a known start, so areas that no widget covers also match the golden
    // picture.
    paintScreen(0x0000);
    GalleryView view;
    // The indicator's buttons must be created before ErrorButton::Draw() can show them.
    ErrorButton::createButton(&view);
    CaptionLabel title({0, 0, 434, 26}, 3, 0x0257, 0x0000, &Font_NotoMono16x25, "Widgets");
    Label frequency({0, 51, -1, 0}, "Frequency");
    NumberField<double> value(1, {160, 51, 374, 95}, nullptr);
    PushButton unit(2, {376, 51, 436, 95}, "MHz", nullptr);
    Label mode({0, 102, -1, 0}, "Mode");
    PushButton pressed(3, {160, 102, 374, 146}, "Pulse", nullptr);
    ToggleButton off(4, {160, 153, 264, 197}, "Off", "On", nullptr);
    ToggleButton on(5, {270, 153, 374, 197}, "Off", "On", nullptr);
    TextField disabled(6, {160, 204, 374, 248}, nullptr);
    KeyButton key(7, {0, 204, 53, 257}, "7", nullptr);
    VSlider slider(8, {436, 46, 480, 282}, 3, 0, 10, nullptr);
    MenuButton close(9, {20, 279, -1, -1}, "!", "!", nullptr);
    MenuButton next(10, {120, 279, -1, -1}, "%", "%", nullptr);

    // Formats 12.5 as " 12.500", seven characters wide. Values and states are set before the loop
    // below, so one draw of each widget shows its final look.
    value.setFormat("%7.3f");
    value.setValue(12.5, false);
    value.setCursor(1);
    on.setState(Button::ON, false);
    disabled.setText("GG", false);
    disabled.setEnabled(false);
    // Leaves out pressed, which is drawn on its own afterwards in its pushed look.
    for (Widget* widget :
         std::initializer_list<Widget*>{&title, &frequency, &value, &unit, &mode, &off, &on,
                                        &disabled, &key, &slider, &close, &next}) {
        widget->draw();
    }
    pressed.drawPushed();
    ErrorButton::Draw(&view);

    // Compares the whole screen, so moving or restyling any one widget calls for a renewed
    // picture.
    EXPECT_TRUE(matchesGolden(board().lcd().screen(), "widgets"));
}

} // namespace
