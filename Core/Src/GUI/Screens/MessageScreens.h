// The information screens of the main menu: message screens whose body is the USB resource
// text, the instrument's identity, or the waveform information of the last generation pass.
#pragma once

#include "Message.h"
#include "Parameter.h"

class ViewUsb : public MessageView {
public:
    using MessageView::MessageView;
};

class PresenterUsb : public MessagePresenter {
public:
    void setup(long value, ScreenCallArgs args) override;
};

class ViewAbout : public MessageView {
public:
    using MessageView::MessageView;
};

// The device name, the serial number and the firmware version.
class PresenterAbout : public MessagePresenter {
public:
    void setup(long value, ScreenCallArgs args) override;
};

class ViewWaveformInfo : public MessageView {
public:
    using MessageView::MessageView;
};

// Shows the information anew after every generation pass, except while direct programming is
// on.
class PresenterWaveformInfo : public MessagePresenter, public ParameterObserver {
public:
    ~PresenterWaveformInfo() override;
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override;
    void parameterChanged(const Parameter* parameter) override;
};
