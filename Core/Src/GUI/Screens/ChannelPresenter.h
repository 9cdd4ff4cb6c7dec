// The presenters of the screens that set up one channel. Each keeps the index of the channel it
// shows, taken from the first parameter instance it is opened with. Confirmed returns from an
// editor build the adapters anew, so they read what the editor stored; a closed return keeps
// the adapters and only lets them observe again.
#pragma once

#include "Presenter.h"

class ChannelPresenter : public Presenter {
public:
    static constexpr unsigned long kChannels = 8;

    void setup(long value, ScreenCallArgs args) final;
    unsigned long getChannel() const { return channel; }

protected:
    // Builds the adapters for the channel, filling the view's widgets without drawing.
    virtual void bind() = 0;
    // Fills the widgets again and observes again; nothing before the first bind.
    virtual void attach() = 0;

    unsigned long channel = 0;
};
