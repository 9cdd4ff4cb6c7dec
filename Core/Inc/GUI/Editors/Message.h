// The message screen: a title and the text of a string parameter (the error list, a help
// text), wrapped into the body, with only a close button.
#pragma once

#include "Labels.h"
#include "NavigationView.h"
#include "Presenter.h"

#include <string>

class MessageView : public NavigationView {
public:
    explicit MessageView(Screenset* screenset);

    // Close on either release; nothing else reacts.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
    void show() override;

    // Neither draws.
    void setCaption(const std::string& caption) { title.setText(caption, false); }
    void setText(const std::string& text) { body.setText(text, false); }
    const std::string& getText() const { return body.getText(); }
    // Only the body, for a text that changes while the screen is shown.
    void drawText() { body.draw(); }

private:
    CaptionLabel title;
    MessageField body;
};

class MessagePresenter : public Presenter {
public:
    void setup(long value, ScreenCallArgs args) override;
};
