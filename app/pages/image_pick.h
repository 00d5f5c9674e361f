#pragma once
// The pick routine of an image uploader: asks the platform's file gateway for a picture.

#include "kit/uploader.h"

class QObject;

namespace velto::platform {
class ProviderContainer;
}

namespace velto::pages {

// Asks for at most the control's cap; answers a file over it as too large, and nothing when the
// pick is cancelled or fails, or when `owner` is gone by then.
[[nodiscard]] kit::DashPickRoutine imagePicker(platform::ProviderContainer &container,
                                               QObject *owner);

} // namespace velto::pages
