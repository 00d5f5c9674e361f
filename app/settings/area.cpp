/*
 * Assembles the DashArea of the settings pages: its routes and the provider overrides through
 * which other areas reach this one. Each route pairs a path with a builder, and some add a
 * prefetch function and a language policy; routes made by given() take their page from a seam
 * instead of a class named here. One shared Section makes all the routes, so each page gets the
 * same surrounding shell. The prefetch functions check the scope or the user's rights before they
 * warm a read. The payment method dialog and the loyalty page leave through overrides, so code
 * outside needs only the shell's providers.
 */
#include "settings/area.h"

#include "pages/section_frame.h"
#include "settings/appearance_page.h"
#include "settings/brand_page.h"
#include "settings/data/brand.h"
#include "settings/data/whatsapp.h"
#include "settings/delivery_settings_page.h"
#include "settings/delivery_zones_page.h"
#include "settings/integrations_page.h"
#include "settings/kitchen_routing_page.h"
#include "settings/kitchen_stations_page.h"
#include "settings/links_page.h"
#include "settings/loyalty_page.h"
#include "settings/payment_method_dialog.h"
#include "settings/payment_methods_page.h"
#include "settings/qr_page.h"
#include "settings/settings_shell.h"
#include "settings/staff_pool_page.h"
#include "settings/whatsapp_page.h"

#include "kit/overlays.h"
#include "pages/placeholder_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "shell/area.h"
#include "shell/payment_method_opener.h"
#include "shell/section_pages.h"
#include "state/authz/state.h"
#include "state/catalog/menu_items.h"
#include "state/data/query_cache.h"
#include "state/routes/table.h"
#include "state/scope/state.h"

namespace velto::settings {

namespace {

using Navigator = std::shared_ptr<platform::widgets::PageNavigator>;

// Every settings page stands in the settings frame, which marks the entry of its path.
const pages::Section &settingsSection()
{
    // Built on the first call and kept for the rest of the run, so given() and settingsArea() work
    // on one Section and may hold it by reference.
    static const pages::Section section(
        QStringLiteral("settings"),
        [](Navigator navigator, const QString &path, QWidget *parent) -> pages::SectionFrame * {
            return new SettingsShell(std::move(navigator), path, parent);
        });
    return section;
}

// Makes a builder for a page that shows just the title of the path's entry in the route table. The
// path must therefore be one the table knows.
shell::SectionPageMaker placeholderPage(const QString &path)
{
    const state::DashRouteInfo &info = state::dashRouteInfo(path);
    // The init-captures give the builder its own titleKey and title, since it runs long after this
    // function has returned.
    return [titleKey = info.titleKey, title = info.title](
               const shell::DashRouteContext &, QWidget *parent, const Navigator &) -> QWidget * {
        return new pages::PlaceholderPage(titleKey, title,
                                          QStringLiteral("settings.placeholderBody"), parent);
    };
}

// A settings page of another area's data, given through its seam.
shell::DashRoute given(const char *path, const shell::SectionPageSeam &seam,
                       pages::OnLanguage onLanguage = pages::OnLanguage::MakeAgain)
{
    // One string serves both as the route's path and as the lookup for the placeholder's title, so
    // the two cannot drift apart.
    const QString at = QString::fromLatin1(path);
    return settingsSection().seamRoute(at, seam, placeholderPage(at), onLanguage);
}

void prefetchBrand(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // Without an organization there is no key to read by, so nothing is warmed. With one, this is
    // the provider BrandPage::update() watches, so a page opened for the same organization meets a
    // read that has already been asked for.
    if (scope.orgId)
        prefetcher.warm(orgBrandProvider(*scope.orgId));
}

void prefetchPaymentMethods(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // The same guard as for the brand: the provider is keyed by organization, and dereferencing an
    // empty orgId would be undefined.
    if (scope.orgId)
        prefetcher.warm(paymentMethodsProvider(*scope.orgId));
}

// The staff drinks of the scope's level, and the menu items that name its drinks; nothing for a
// user the page refuses.
void prefetchStaffPool(state::DashPrefetcher &prefetcher, const state::Scope &scope)
{
    // Either right is enough. A user with only "org.settings.read" makes the inner test true and
    // its negation false, so the reads go on; a user with neither right, or a scope without an
    // organization, returns before anything is warmed.
    const state::Authz authz = prefetcher.container().read(state::authzProvider);
    if (!scope.orgId
        || !(authz.can(QStringLiteral("org.settings.read"))
             || authz.can(QStringLiteral("org.settings.edit"))))
        return;
    // The scope's level is carried by the key: a chosen branch passes its id, and a scope with no
    // branch passes a null QString.
    prefetcher.warm(staffPoolSettingsProvider(scope.branchId.value_or(QString())));
    prefetcher.warm(state::menuOptionItemsProvider);
}

// The link's status, for the platform operator alone: no one else reads it.
void prefetchWhatsapp(state::DashPrefetcher &prefetcher, const state::Scope &)
{
    // Both tests must hold. While the rights are still loading nothing is warmed, even for an
    // operator.
    const state::Authz authz = prefetcher.container().read(state::authzProvider);
    if (authz.loaded() && authz.platform())
        prefetcher.warm(whatsappStatusProvider);
}

// The payment method dialog as the other areas open it (the onboarding's methods step).
shell::PaymentMethodOpener paymentMethodOpener()
{
    // The opener reports back through one callback with a bool: true only when the dialog finished
    // with a result that converts to true. A caller that passes no callback still gets the dialog.
    shell::PaymentMethodOpener opener;
    opener.show = [](QWidget *context, platform::ProviderContainer &container,
                     shell::PaymentMethodOpener::Closed closed) {
        // The nullopt stands where an existing method would be named, so through this opener the
        // dialog is not given one to edit.
        kit::DashOverlayRoute *route = showPaymentMethodDialog(context, container, std::nullopt);
        // An empty std::function throws when called, so this test has to come before both uses of
        // closed below.
        if (!closed)
            return;
        // With no route there is nothing whose end could be awaited, so the caller hears false at
        // once and is not left waiting.
        if (!route)
            return closed(false);
        // The callback is moved into the handler because the dialog outlasts this call. A dialog
        // dismissed without a result gives nullopt, and closed receives false; a result holding
        // true gives true.
        route->onFinished([closed = std::move(closed)](const std::optional<QVariant> &result) {
            closed(result.has_value() && result->toBool());
        });
    };
    opener.identifier = pmIdentifier;
    return opener;
}

} // namespace

shell::DashArea settingsArea()
{
    shell::DashArea area;
    // Named for its folder and string tables, as every area is; the route table groups it "setup".
    area.id = QStringLiteral("settings");
    const pages::Section &section = settingsSection();
    area.routes = {
        section.route(QStringLiteral("/settings"),
                      [](const shell::DashRouteContext &, QWidget *parent,
                         const Navigator &) -> QWidget * { return new AppearancePage(parent); }),
        section.route(
            QStringLiteral("/settings/brand"),
            [](const shell::DashRouteContext &, QWidget *parent, const Navigator &) -> QWidget * {
                // KeepPage fits here because BrandPage watches the translator itself and rebuilds
                // its content on a language switch, carrying over what was typed.
                return new BrandPage(parent);
            },
            prefetchBrand, pages::OnLanguage::KeepPage),
        section.route(
            QStringLiteral("/settings/links"),
            [](const shell::DashRouteContext &, QWidget *parent, const Navigator &) -> QWidget * {
                return new LinksPage(parent);
            },
            {}, pages::OnLanguage::KeepPage),
        section.route(
            QStringLiteral("/settings/delivery"),
            [](const shell::DashRouteContext &, QWidget *parent, const Navigator &) -> QWidget * {
                return new DeliverySettingsPage(parent);
            },
            {}, pages::OnLanguage::KeepPage),
        section.route(QStringLiteral("/settings/delivery-zones"),
                      [](const shell::DashRouteContext &, QWidget *parent,
                         const Navigator &navigator) -> QWidget * {
                          return new DeliveryZonesPage(navigator, parent);
                      }),
        given("/settings/bookings", shell::bookingSettingsPageProvider),
        // Its programme form follows a language switch itself, keeping what was typed.
        given("/settings/loyalty", shell::loyaltySettingsPageProvider, pages::OnLanguage::KeepPage),
        section.route(QStringLiteral("/settings/qr"),
                      [](const shell::DashRouteContext &, QWidget *parent,
                         const Navigator &) -> QWidget * { return new QrPage(parent); }),
        // Its form follows a language switch itself, keeping what was typed.
        given("/settings/combos", shell::comboSettingsPageProvider, pages::OnLanguage::KeepPage),
        section.route(
            QStringLiteral("/settings/payment-methods"),
            [](const shell::DashRouteContext &, QWidget *parent, const Navigator &navigator)
                -> QWidget * { return new PaymentMethodsPage(navigator, parent); },
            prefetchPaymentMethods),
        section.route(
            QStringLiteral("/settings/staff-pool"),
            [](const shell::DashRouteContext &, QWidget *parent, const Navigator &) -> QWidget * {
                return new StaffPoolPage(parent);
            },
            prefetchStaffPool, pages::OnLanguage::KeepPage),
        section.route(QStringLiteral("/settings/kitchen-stations"),
                      [](const shell::DashRouteContext &, QWidget *parent,
                         const Navigator &navigator) -> QWidget * {
                          return new KitchenStationsPage(navigator, parent);
                      }),
        section.route(QStringLiteral("/settings/kitchen-routing"),
                      [](const shell::DashRouteContext &, QWidget *parent, const Navigator &)
                          -> QWidget * { return new KitchenRoutingPage(parent); }),
        section.route(QStringLiteral("/settings/integrations"),
                      [](const shell::DashRouteContext &, QWidget *parent,
                         const Navigator &navigator) -> QWidget * {
                          return new IntegrationsPage(navigator, parent);
                      }),
        section.route(
            QStringLiteral("/settings/whatsapp"),
            [](const shell::DashRouteContext &, QWidget *parent, const Navigator &) -> QWidget * {
                return new WhatsappPage(parent);
            },
            prefetchWhatsapp),
    };
    // Whoever reads this shell provider gets the opener built above, without including anything
    // from the settings folder.
    area.overrides.push_back(
        shell::paymentMethodOpenerProvider.overrideWithValue(paymentMethodOpener()));
    // The loyalty set-up is this area's page over the shared loyalty data, given through the
    // loyalty seam; its members pane comes from the customers area through the shell.
    area.overrides.push_back(shell::loyaltySettingsPageProvider.overrideWithValue(
        shell::SectionPage{[](const shell::DashRouteContext &, QWidget *parent, const Navigator &) {
            // The cast makes the lambda's deduced return type QWidget *, the type the route
            // builders above spell out.
            return static_cast<QWidget *>(new LoyaltyPage(parent));
        }}));
    return area;
}

} // namespace velto::settings
