#include "ChannelPresenter.h"

#include "Editor.h"

void ChannelPresenter::setup(long value, ScreenCallArgs args) {
    if (EditorValue::isClosedReturn(value)) {
        attach();
        return;
    }
    // The arguments carry the channel also when a screen of the same set hands them on with a
    // value that is not positive (next after a return from an editor).
    if (!args.params.empty() && !args.params.front().index.empty() &&
        args.params.front().index.front() < kChannels) {
        channel = args.params.front().index.front();
    }
    bind();
}
