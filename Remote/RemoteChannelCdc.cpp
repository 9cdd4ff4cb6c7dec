#include "RemoteChannelCdc.h"

RemoteChannelCdc::RemoteChannelCdc() : RemoteChannel(CDC, new TransmitFifo) {
    setCarriageReturnEndsLine(true);
}
