// The CDC channel (the virtual serial port): a plain byte stream in both directions. A carriage
// return ends a line like a line feed; the channel has no receive flow control.
#pragma once

#include "RemoteChannel.h"

class RemoteChannelCdc : public RemoteChannel {
public:
    RemoteChannelCdc();

    bool isOpen() override { return true; }
};
