// The pages of a section that another area owns (the settings pages of bookings, loyalty and
// combos), as the section's area shows them. The owning area fills the seam in its
// overrides; without it the seam holds nothing and the section shows a placeholder instead, so
// the section's area never includes the owner.
#pragma once

#include "platform/provider.h"
#include "platform/widgets/page_navigator.h"
#include "shell/area.h"

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velto::shell {

// Makes the page under the frame it will stand in (parent), so that it finds the app's container.
using SectionPageMaker
    = std::function<QWidget *(const DashRouteContext &context, QWidget *parent,
                              const std::shared_ptr<platform::widgets::PageNavigator> &navigator)>;

struct SectionPage
{
    SectionPageMaker make;
};

using SectionPageSeam = platform::Provider<std::optional<SectionPage>>;

extern const SectionPageSeam bookingSettingsPageProvider;
extern const SectionPageSeam loyaltySettingsPageProvider;
extern const SectionPageSeam comboSettingsPageProvider;

} // namespace velto::shell
