// The organisation's payment methods and where each may be used: the label of a method, the
// system methods, the icon table, the identifier rule, the four reads, the writes with what they
// make stale, the allow list of an owner, the tellers a branch lists, and the declared form of
// one method.
#pragma once

#include "state/data/stale_paths.h"
#include "state/forms/form_key.h"
#include "state/forms/form_spec.h"

#include "api/client/devices.h"
#include "api/client/payment_methods.h"
#include "api/client/users.h"
#include "platform/provider.h"
#include "platform/provider_async.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>

#include <boost/json/object.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace velto::api {
class DashboardApi;
} // namespace velto::api

namespace velto::platform {
class ProviderContainer;
} // namespace velto::platform

namespace velto::settings {

namespace paymentMethodKeys {
inline constexpr state::FormKey<QString> name{"name"};
inline constexpr state::FormKey<QString> label_en{"label_en"};
inline constexpr state::FormKey<QString> label_ar{"label_ar"};
inline constexpr state::FormKey<QString> icon{"icon"};
inline constexpr state::FormKey<QString> color{"color"};
inline constexpr state::FormKey<bool> is_cash{"is_cash"};
inline constexpr state::FormKey<bool> is_active{"is_active"};
inline constexpr state::FormKey<bool> visible_in_integrations{"visible_in_integrations"};
} // namespace paymentMethodKeys

enum class PaymentMethodOwner { Branches, Users, Devices };

// The labels of `label_translations` that are texts, by language; empty when it is no object.
[[nodiscard]] QMap<QString, QString> pmTranslations(const api::OrgPaymentMethod &method);
// The label in the language, else English, else Arabic (an empty label counts as none), else
// the identifier.
[[nodiscard]] QString pmLabelOf(const api::OrgPaymentMethod &method, const QString &language);
[[nodiscard]] bool isSystemMethod(const api::OrgPaymentMethod &method);

struct PaymentMethodIcon
{
    const char *id;
    const char *glyph;
    const char *labelKey;
};
// In the order the dialog offers them.
[[nodiscard]] std::span<const PaymentMethodIcon> pmIcons();
// The icon's glyph; "banknote" for an icon the table does not hold.
[[nodiscard]] QString pmGlyph(const QString &icon);
// The swatches the dialog offers, as "#RRGGBB".
[[nodiscard]] std::span<const char *const> pmPalette();

// Lower case, then every character outside a-z, 0-9 and "_" becomes one "_".
[[nodiscard]] QString pmIdentifier(const QString &text);
// One or more of a-z, 0-9 and "_", at least one of them a letter or digit.
[[nodiscard]] bool pmIdentifierValid(const QString &text);

// The methods in the service's order, per organisation id.
extern const platform::Family<platform::FutureProvider<QList<api::OrgPaymentMethod>>, QString>
    paymentMethodsProvider;
// A branch's allow lists, per branch id.
extern const platform::Family<platform::FutureProvider<api::PaymentMethodAvailability>, QString>
    pmAvailabilityProvider;
// A branch's devices, per branch id.
extern const platform::Family<platform::FutureProvider<QList<api::Device>>, QString>
    pmDevicesProvider;
// The organisation's users, per organisation id.
extern const platform::Family<platform::FutureProvider<QList<api::UserPublic>>, QString>
    pmUsersProvider;

namespace stale {
// A method made, edited or switched, or an allow list saved: the methods and every branch's
// availability, never the devices or the users.
[[nodiscard]] state::StalePaths paymentMethods();
} // namespace stale

// The stored allow list of an owner: the branch's own; a user's or device's entry, restricted to
// its ids; unrestricted without an entry or without an availability.
[[nodiscard]] api::AllowList
allowListFor(const std::optional<api::PaymentMethodAvailability> &availability,
             PaymentMethodOwner owner, const QString &id);
// The active tellers and branch managers of no branch or of this one, in the order given.
[[nodiscard]] QList<api::UserPublic> availabilityTellers(const QList<api::UserPublic> &users,
                                                         const QString &branchId);

struct PaymentMethodOption
{
    QString id;
    QString label;
};
// The active methods in the list's order, labelled in the language.
[[nodiscard]] QList<PaymentMethodOption> pmOptions(const QList<api::OrgPaymentMethod> &methods,
                                                   const QString &language);
// What tellers and devices may be offered under the branch's stored list.
[[nodiscard]] QList<PaymentMethodOption> pmOffered(const QList<PaymentMethodOption> &options,
                                                   const api::AllowList &branch);

// The edits of one allow-list card. A reload replaces an unedited card; a card with edits keeps
// them and is marked when its stored list moved underneath (another card's save reloads them
// all).
class AllowListDraft
{
public:
    explicit AllowListDraft(api::AllowList stored = {});

    void reload(const api::AllowList &stored);
    [[nodiscard]] const api::AllowList &stored() const { return m_stored; }
    [[nodiscard]] bool restricted() const { return m_restricted; }
    [[nodiscard]] const QList<QString> &ids() const { return m_ids; }
    // The flag or the ids differ from the stored ones, order included.
    [[nodiscard]] bool dirty() const;
    // A save was tried on a restricted card with nothing ticked.
    [[nodiscard]] bool invalid() const;
    // The stored list changed while the card held edits.
    [[nodiscard]] bool moved() const { return m_moved; }

    void setRestricted(bool restricted);
    // Ticking appends the id; unticking removes every occurrence of it.
    void setTicked(const QString &id, bool ticked);
    // What a save sends, or none (the card then shows why): a restricted card its ids, an
    // unrestricted one an empty list.
    [[nodiscard]] std::optional<api::AllowList> attempt();

private:
    api::AllowList m_stored;
    bool m_restricted = false;
    QList<QString> m_ids;
    bool m_tried = false;
    bool m_moved = false;
};

// The switches of the methods list: a press while the same method's last one is on its way
// waits for its answer, so the service ends as the last press left the switch.
class PaymentMethodSwitches
{
public:
    struct Events
    {
        std::function<void(const std::exception_ptr &failure)> failed;
        std::function<void()> changed; // what a switch shows moved
    };
    PaymentMethodSwitches(platform::ProviderContainer &container, Events events);
    ~PaymentMethodSwitches();
    PaymentMethodSwitches(const PaymentMethodSwitches &) = delete;
    PaymentMethodSwitches &operator=(const PaymentMethodSwitches &) = delete;

    // The state the switch shows: the last press while one is pending, else the stored one.
    [[nodiscard]] bool shown(const QString &id, bool stored) const;
    [[nodiscard]] bool pending(const QString &id) const;
    void toggle(const QString &id, bool stored);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

[[nodiscard]] QCoro::Task<> setPaymentMethodActive(platform::ProviderContainer &container,
                                                   QString id, bool active);
[[nodiscard]] QCoro::Task<> saveAllowList(platform::ProviderContainer &container,
                                          PaymentMethodOwner owner, QString id,
                                          api::AllowList list);

// The identifier (locked once stored), the two labels, the icon, the colour and the three
// switches; the body is the seven members of both the create and the update request.
// The code a taken identifier is refused with once read: the service sends a bare 409.
inline constexpr const char *kPaymentIdentifierTaken = "PAYMENT_METHOD_EXISTS";
[[nodiscard]] state::FormSpec paymentMethodForm(bool editing);
[[nodiscard]] QCoro::Task<api::OrgPaymentMethod>
savePaymentMethod(std::shared_ptr<api::DashboardApi> api, std::optional<QString> id,
                  boost::json::object body);

} // namespace velto::settings
