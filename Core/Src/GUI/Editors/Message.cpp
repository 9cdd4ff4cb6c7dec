#include "Message.h"

#include "DbUtil.h"
#include "Editor.h"
#include "ErrorButton.h"
#include "Fonts.h"
#include "GuiColors.h"

MessageView::MessageView(Screenset* screenset)
    : NavigationView(screenset),
      title({0, 0, 434, 26}, 3, GuiColor::Teal, GuiColor::Black, &Font_NotoMono16x25, "Message"),
      body({0, 51, 480, 275}, 3, GuiColor::DarkGrey, GuiColor::White, &Font_11x18, "") {}

void MessageView::show() {
    NavigationView::show();
    title.draw();
    body.draw();
    ErrorButton::Draw(this);
}

NavCmd MessageView::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                      Widget* widget) {
    if (widget != nullptr && widget->getId() == kCloseId &&
        (tap == Touchscreen::TAP_RELEASE || tap == Touchscreen::TAP_LONGRELEASE)) {
        return EditorValue::back(EditorValue::Closed);
    }
    return {};
}

void MessagePresenter::setup(long value, ScreenCallArgs args) {
    if (!EditorValue::isOpening(value)) {
        return; // back from the screensaver: the message stays
    }
    auto* message = static_cast<MessageView*>(view);
    message->setCaption(args.text);
    message->setText(args.params.empty() ? std::string()
                                         : DbUtil::getStringParameter(args.params.front()));
}
