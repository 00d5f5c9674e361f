/*
 * Builds the description by which the shell takes in the bookings pages. The route's builder runs
 * with a context and makes the page from the widget container, a navigator and the query of the
 * address. The settings page comes in separately, by overriding a provider of the shell.
 */
#include "bookings/area.h"

#include "bookings/page.h"
#include "bookings/settings_page.h"
#include "pages/page_route.h"

#include "shell/area.h"
#include "shell/router.h"
#include "shell/section_pages.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

namespace velto::bookings {

namespace {

// Tells a missing key, nullopt, from one present with an empty value.
std::optional<QString> queryOf(const shell::DashRouteContext &context, const QString &key)
{
    const auto it = context.query.constFind(key);
    if (it == context.query.constEnd())
        return std::nullopt;
    return it.value();
}

shell::DashRoute bookingsRoute()
{
    return shell::dashRoute(
        QStringLiteral("/bookings"), [](const shell::DashRouteContext &context) -> QWidget * {
            auto &container = platform::widgets::containerOf(context.parent);
            auto navigator = pages::routeNavigator(container);
            const auto date = queryOf(context, QStringLiteral("date"));
            // A date that isBookingYmd refuses is dropped and the page opens as if none was given;
            // the booking value is passed on unchecked.
            return new BookingsPage(container, navigator, isBookingYmd(date) ? date : std::nullopt,
                                    queryOf(context, QStringLiteral("booking")), context.parent);
        });
}

} // namespace

shell::DashArea bookingsArea()
{
    shell::DashArea area;
    area.id = QStringLiteral("bookings");
    area.routes = {bookingsRoute()};
    // The settings area shows it under "/settings/bookings" in its own frame.
    area.overrides.push_back(shell::bookingSettingsPageProvider.overrideWithValue(
        shell::SectionPage{[](const shell::DashRouteContext &, QWidget *parent,
                              const std::shared_ptr<platform::widgets::PageNavigator> &) {
            return static_cast<QWidget *>(new BookingRulesPage(parent));
        }}));
    return area;
}

} // namespace velto::bookings
