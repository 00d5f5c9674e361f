/*
 * Defines three page seams that share one default builder, which yields an empty optional until an
 * override puts a page maker there.
 */
#include "shell/section_pages.h"

namespace velto::shell {

namespace {

std::optional<SectionPage> none(const platform::Ref &)
{
    return std::nullopt;
}

} // namespace

const SectionPageSeam bookingSettingsPageProvider{"bookingSettingsPageProvider", none};
const SectionPageSeam loyaltySettingsPageProvider{"loyaltySettingsPageProvider", none};
const SectionPageSeam comboSettingsPageProvider{"comboSettingsPageProvider", none};

} // namespace velto::shell
