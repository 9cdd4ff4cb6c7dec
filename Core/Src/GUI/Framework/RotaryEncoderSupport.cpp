#include "RotaryEncoderSupport.h"

// x from 480 up to 1: a rectangle that holds no point.
RotaryEncoderSupport::RotaryEncoderSupport(View* view)
    : view(view), placeholderButton(kPlaceholderId, {480, 0, 1, 1}, "", view) {
    placeholderButton.setHidden(true);
}
