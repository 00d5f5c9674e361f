/*
 * Loads, labels, edits and saves an organisation's payment methods and the allow lists that limit
 * which of them a branch, user or device may use. Reads go through four providers keyed by
 * organisation or branch; setPaymentMethodActive and saveAllowList write, then mark the payment
 * method paths stale once the service has accepted. AllowListDraft holds unsaved edits against the
 * last stored list, and PaymentMethodSwitches runs on/off presses through a shared state so that a
 * method has one call running at a time. paymentMethodForm declares the edit form, and
 * savePaymentMethod names the refusal that form places under a field.
 */
#include "settings/data/payment_methods.h"

#include "state/data/core_providers.h"
#include "state/forms/form_body.h"
#include "state/query/service_read.h"

#include "api/client/facade.h"
#include "api/exception.h"
#include "platform/future.h"
#include "platform/provider_container.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace velto::settings {

namespace {

namespace json = boost::json;

// Each row holds the id a method stores, the glyph drawn for it and the key of its label. The
// array size must follow the rows: with fewer rows than the size, the trailing entries would be
// empty and still reach the form's options.
constexpr std::array<PaymentMethodIcon, 13> kPaymentIcons{{
    {"money", "banknote", "settings.pm.iconLabel.money"},
    {"credit_card", "credit-card", "settings.pm.iconLabel.credit_card"},
    {"wallet", "wallet", "settings.pm.iconLabel.wallet"},
    {"pie_chart", "pie-chart", "settings.pm.iconLabel.pie_chart"},
    {"delivery", "truck", "settings.pm.iconLabel.delivery"},
    {"qr_code", "qr-code", "settings.pm.iconLabel.qr_code"},
    {"bank", "landmark", "settings.pm.iconLabel.bank"},
    {"gift_card", "gift", "settings.pm.iconLabel.gift_card"},
    {"smartphone", "smartphone", "settings.pm.iconLabel.smartphone"},
    {"receipt", "receipt", "settings.pm.iconLabel.receipt"},
    {"store", "store", "settings.pm.iconLabel.store"},
    {"star", "star", "settings.pm.iconLabel.star"},
    {"link", "link", "settings.pm.iconLabel.link"},
}};

constexpr std::array<const char *, 14> kPaymentPalette{
    "#0F172A", "#334155", "#10B981", "#059669", "#3B82F6", "#2563EB", "#8B5CF6",
    "#7C3AED", "#F59E0B", "#D97706", "#EF4444", "#DC2626", "#EC4899", "#DB2777"};

// Both defaults are entries of the tables above, so a form that starts with them shows a choice
// the user could also have picked.
constexpr const char *kPaymentDefaultIcon = "money";
constexpr const char *kPaymentDefaultColour = "#10B981";

// The value must hold a string; the callers here test is_string() before calling.
QString methodText(const json::value &value)
{
    const json::string &text = value.get_string();
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QCoro::Task<QList<api::OrgPaymentMethod>> loadPaymentMethods(platform::Ref ref, QString orgId)
{
    (void)orgId; // the service reads the organisation from the session
    // This path is the one stale::paymentMethods() names, so the two have to change together. The
    // organisation id still matters as the provider's key, though the request does not carry it.
    const auto api = state::serviceRead(ref, QStringLiteral("/payment-methods"));
    return api->paymentMethods().listPaymentMethods();
}

QCoro::Task<api::PaymentMethodAvailability> loadPmAvailability(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/payment-methods/availability"));
    return api->paymentMethods().getAvailability(branchId);
}

QCoro::Task<QList<api::Device>> loadPmDevices(platform::Ref ref, QString branchId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/devices"));
    return api->devices().listDevices(branchId);
}

QCoro::Task<QList<api::UserPublic>> loadPmUsers(platform::Ref ref, QString orgId)
{
    const auto api = state::serviceRead(ref, QStringLiteral("/users"));
    return api->users().listUsers(orgId);
}

// The label of one language as the record holds it.
state::FieldRead labelRead(const char *language)
{
    // The language is captured as a bare pointer, so it must outlive the form's closures; the form
    // passes string literals. A missing map, a missing language and a non-string label all read as
    // empty text.
    return [language](const json::object &record) -> QVariant {
        const json::value *labels = record.if_contains("label_translations");
        if (!labels || !labels->is_object())
            return QString();
        const json::value *label = labels->get_object().if_contains(language);
        return label && label->is_string() ? methodText(*label) : QString();
    };
}

// Both labels are always sent, an empty one included: the map replaces the stored one.
state::FieldWrite labelWrite(const char *language)
{
    return [language](json::object &body, const QVariant &value) {
        // The two label writers share this member. The first to run finds null and makes the
        // object, and the second adds its own key beside it: "Cash" in English with no Arabic
        // gives {"en": "Cash", "ar": ""}.
        json::value &labels = body["label_translations"];
        if (!labels.is_object())
            labels = json::object();
        labels.get_object()[language] = value.toString().toStdString();
    };
}

// Gives the fallback when the member is missing, not a string, empty or lacking the prefix. A
// stored colour "red" has no "#", so the form shows "#10B981" instead.
state::FieldRead textOr(const char *member, const char *fallback, const char *prefix = "")
{
    return [member, fallback, prefix](const json::object &record) -> QVariant {
        const json::value *value = record.if_contains(member);
        const QString text = value && value->is_string() ? methodText(*value) : QString();
        return text.isEmpty() || !text.startsWith(QLatin1String(prefix))
                   ? QString::fromLatin1(fallback)
                   : text;
    };
}

} // namespace

QMap<QString, QString> pmTranslations(const api::OrgPaymentMethod &method)
{
    QMap<QString, QString> labels;
    if (!method.labelTranslations.is_object())
        return labels;
    // Entries that are not strings are skipped, so pmLabelOf treats them like a language that has
    // no label.
    for (const auto &entry : method.labelTranslations.get_object())
        if (entry.value().is_string())
            labels.insert(QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())),
                          methodText(entry.value()));
    return labels;
}

QString pmLabelOf(const api::OrgPaymentMethod &method, const QString &language)
{
    const QMap<QString, QString> labels = pmTranslations(method);
    // An empty label counts as missing. For language "ar" with only an English "Cash" stored, the
    // first try finds nothing and the second returns "Cash"; with no label at all, the method's
    // identifier is shown.
    for (const QString &tried : {language, QStringLiteral("en"), QStringLiteral("ar")}) {
        const QString label = labels.value(tried);
        if (!label.isEmpty())
            return label;
    }
    return method.name;
}

bool isSystemMethod(const api::OrgPaymentMethod &method)
{
    // Matched by identifier, exactly and in lower case, not by id. The list is built once, on the
    // first call.
    static const QStringList system{
        QStringLiteral("cash"),  QStringLiteral("card"),           QStringLiteral("digital_wallet"),
        QStringLiteral("mixed"), QStringLiteral("talabat_online"), QStringLiteral("talabat_cash")};
    return system.contains(method.name);
}

std::span<const PaymentMethodIcon> pmIcons()
{
    return kPaymentIcons;
}

QString pmGlyph(const QString &icon)
{
    for (const PaymentMethodIcon &entry : kPaymentIcons)
        if (icon == QLatin1String(entry.id))
            return QString::fromLatin1(entry.glyph);
    // An unknown or empty icon id gets the glyph of "money", the same icon the form falls back to.
    return QStringLiteral("banknote");
}

std::span<const char *const> pmPalette()
{
    return kPaymentPalette;
}

// At least one letter or digit: a name typed in another script becomes underscores only, and
// every such method would share one identifier.
const QString kPaymentIdentifierPattern = QStringLiteral("^[a-z0-9_]*[a-z0-9][a-z0-9_]*$");

// Replaces each character outside a-z, 0-9 and underscore with one underscore, after lowering the
// case. "Gift Card" becomes "gift_card" and "Visa-2" becomes "visa_2"; text in another script
// becomes underscores only, which pmIdentifierValid refuses.
QString pmIdentifier(const QString &text)
{
    const QString lower = text.toLower();
    QString out;
    out.reserve(lower.size());
    for (const QChar c : lower) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                          || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                          || c == QLatin1Char('_');
        out.append(kept ? c : QLatin1Char('_'));
    }
    return out;
}

bool pmIdentifierValid(const QString &text)
{
    // Static, so the pattern is compiled once. It is the same pattern the form's identifier field
    // uses, so both accept the same names.
    static const QRegularExpression pattern(kPaymentIdentifierPattern);
    return pattern.match(text).hasMatch();
}

// Methods and users are keyed by organisation id, availability and devices by branch id. All four
// keys are plain strings, so the compiler will not notice when the wrong one is passed.
const platform::Family<platform::FutureProvider<QList<api::OrgPaymentMethod>>, QString>
    paymentMethodsProvider{"paymentMethodsProvider", loadPaymentMethods, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<api::PaymentMethodAvailability>, QString>
    pmAvailabilityProvider{"pmAvailabilityProvider", loadPmAvailability, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::Device>>, QString> pmDevicesProvider{
    "pmDevicesProvider", loadPmDevices, platform::kAutoDispose};
const platform::Family<platform::FutureProvider<QList<api::UserPublic>>, QString> pmUsersProvider{
    "pmUsersProvider", loadPmUsers, platform::kAutoDispose};

state::StalePaths stale::paymentMethods()
{
    return {QStringLiteral("/payment-methods")};
}

// Finds the stored allow list of one owner. The availability was loaded for one branch, so for
// Branches the id is not looked at. A user or device that has an entry is restricted by that fact
// alone; one without an entry gets a default list.
api::AllowList allowListFor(const std::optional<api::PaymentMethodAvailability> &availability,
                            PaymentMethodOwner owner, const QString &id)
{
    if (!availability)
        return {};
    if (owner == PaymentMethodOwner::Branches)
        return availability->branch;
    api::AllowList list;
    if (owner == PaymentMethodOwner::Users) {
        for (const api::UserAllowList &entry : availability->users)
            if (entry.userId == id)
                return api::AllowList{entry.paymentMethodIds, true};
    } else {
        for (const api::DeviceAllowList &entry : availability->devices)
            if (entry.deviceId == id)
                return api::AllowList{entry.paymentMethodIds, true};
    }
    return list;
}

QList<api::UserPublic> availabilityTellers(const QList<api::UserPublic> &users,
                                           const QString &branchId)
{
    QList<api::UserPublic> tellers;
    for (const api::UserPublic &user : users) {
        // An account without a branch is kept for whichever branch is asked about, while one tied
        // to another branch is left out. Inactive accounts and other roles never appear.
        const bool selling = user.role == "teller" || user.role == "branch_manager";
        if (user.isActive && selling && (!user.branchId || *user.branchId == branchId))
            tellers.append(user);
    }
    return tellers;
}

QList<PaymentMethodOption> pmOptions(const QList<api::OrgPaymentMethod> &methods,
                                     const QString &language)
{
    QList<PaymentMethodOption> options;
    // Inactive methods are left out here, so pmOffered cannot bring one back even when a branch's
    // list still names its id.
    for (const api::OrgPaymentMethod &method : methods)
        if (method.isActive)
            options.append({method.id, pmLabelOf(method, language)});
    return options;
}

QList<PaymentMethodOption> pmOffered(const QList<PaymentMethodOption> &options,
                                     const api::AllowList &branch)
{
    if (!branch.restricted)
        return options;
    // Walks the options, not the branch's ids, so the order of the options is kept and an id
    // without an option is ignored. With options A, B, C and branch ids C, A the result is A, C.
    QList<PaymentMethodOption> offered;
    for (const PaymentMethodOption &option : options)
        if (branch.paymentMethodIds.contains(option.id))
            offered.append(option);
    return offered;
}

QCoro::Task<> setPaymentMethodActive(platform::ProviderContainer &container, QString id,
                                     bool active)
{
    // Made before the first await and called after the service has answered. When the call throws,
    // marked() is not reached and the exception goes on to the caller.
    const state::StaleMarker marked(container, stale::paymentMethods());
    const auto api = container.read(state::apiProvider);
    if (active)
        co_await api->paymentMethods().activatePaymentMethod(id);
    else
        co_await api->paymentMethods().deactivatePaymentMethod(id);
    marked();
}

QCoro::Task<> saveAllowList(platform::ProviderContainer &container, PaymentMethodOwner owner,
                            QString id, api::AllowList list)
{
    const state::StaleMarker marked(container, stale::paymentMethods());
    const auto api = container.read(state::apiProvider);
    const api::PaymentMethodsApi &methods = api->paymentMethods();
    // One of the three calls runs, so the list is moved from once. The id is a branch, user or
    // device id depending on the owner.
    if (owner == PaymentMethodOwner::Branches)
        co_await methods.putBranchAvailability(id, std::move(list));
    else if (owner == PaymentMethodOwner::Users)
        co_await methods.putUserAvailability(id, std::move(list));
    else
        co_await methods.putDeviceAvailability(id, std::move(list));
    marked();
}

// The working copy is taken from m_stored, because the argument has already been moved from by
// then. This needs m_stored to be declared before the other two members, since members are
// initialised in declaration order.
AllowListDraft::AllowListDraft(api::AllowList stored)
    : m_stored(std::move(stored))
    , m_restricted(m_stored.restricted)
    , m_ids(m_stored.paymentMethodIds)
{}

// Takes a fresh answer from the service without losing edits. An untouched draft simply becomes
// the new list. An edited one keeps its edits and is measured against the new list from then on,
// with m_moved noting that the stored list changed underneath.
void AllowListDraft::reload(const api::AllowList &stored)
{
    // Compared before m_stored is overwritten below; afterwards the two would always be equal.
    const bool same = stored.restricted == m_stored.restricted
                      && stored.paymentMethodIds == m_stored.paymentMethodIds;
    if (!dirty()) {
        *this = AllowListDraft(stored);
        return;
    }
    if (!same)
        m_moved = true;
    m_stored = stored;
    // The service may now hold just what was typed. With A stored, B ticked and a new answer of A,
    // B, nothing is left to save, so the draft starts afresh and the note in m_moved goes with it.
    if (!dirty())
        *this = AllowListDraft(stored);
}

bool AllowListDraft::dirty() const
{
    return m_restricted != m_stored.restricted || m_ids != m_stored.paymentMethodIds;
}

bool AllowListDraft::invalid() const
{
    // Quiet until a save has been tried. After that it follows the edits: ticking a method or
    // lifting the restriction clears it, with m_tried left set.
    return m_tried && m_restricted && m_ids.isEmpty();
}

void AllowListDraft::setRestricted(bool restricted)
{
    // The ticks are left alone, so switching the restriction off and on again brings them back.
    m_restricted = restricted;
}

void AllowListDraft::setTicked(const QString &id, bool ticked)
{
    // Removing first keeps an id in the list at most once, however often it is ticked. A method
    // ticked again goes to the end.
    m_ids.removeAll(id);
    if (ticked)
        m_ids.append(id);
}

// Records the try, then gives the list to save. Unrestricted sends no ids even if some are still
// ticked; restricted with none ticked gives nothing, and invalid() turns true.
std::optional<api::AllowList> AllowListDraft::attempt()
{
    m_tried = true;
    if (!m_restricted)
        return api::AllowList{{}, false};
    if (m_ids.isEmpty())
        return std::nullopt;
    return api::AllowList{m_ids, true};
}

// Shared by the PaymentMethodSwitches object and its running coroutines, so it outlives the object
// while a call is under way. The container is held by reference and must outlive those runs too.
// An entry exists only while its method is being switched: wanted is what the user last asked for,
// confirmed what the service last accepted.
struct PaymentMethodSwitches::State
{
    struct Entry
    {
        bool wanted = false;
        bool confirmed = false;
    };
    platform::ProviderContainer &container;
    Events events;
    QHash<QString, Entry> entries;
    bool alive = true;
};

namespace {

// Sends calls for one method until the service agrees with the user. From stored off, a press
// sends activate; a second press during that call sets wanted back to off, so the loop then sends
// deactivate and ends. Presses in between that cancel out send nothing more.
QCoro::Task<> runSwitches(std::shared_ptr<PaymentMethodSwitches::State> state, QString id)
{
    while (true) {
        // Looked up again on each round, because other methods may be added to or removed from the
        // hash during the await, which can invalidate an iterator.
        const auto at = state->entries.constFind(id);
        if (at == state->entries.constEnd())
            co_return;
        if (at->wanted == at->confirmed)
            break;
        // Copied before the await: wanted may flip while the call runs, and confirmed must record
        // what was actually sent.
        const bool target = at->wanted;
        std::exception_ptr failure;
        try {
            co_await setPaymentMethodActive(state->container, id, target);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Dropping the entry also drops any later press, and shown() goes back to the stored
            // value. It happens before the events, so a listener that asks pending() already gets
            // false.
            state->entries.remove(id);
            if (state->alive) {
                if (state->events.failed)
                    state->events.failed(failure);
                if (state->events.changed)
                    state->events.changed();
            }
            co_return;
        }
        // The entry is still there: only this coroutine removes it, and toggle starts no second
        // run for an id that has one.
        state->entries[id].confirmed = target;
    }
    state->entries.remove(id);
    // With the owner gone the remaining calls still go out, but no event is raised.
    if (state->alive && state->events.changed)
        state->events.changed();
}

} // namespace

PaymentMethodSwitches::PaymentMethodSwitches(platform::ProviderContainer &container, Events events)
    : m_state(std::make_shared<State>(State{container, std::move(events), {}}))
{}

PaymentMethodSwitches::~PaymentMethodSwitches()
{
    // Running coroutines keep the state alive through their own pointer; this flag is what stops
    // them from calling back into a destroyed owner.
    m_state->alive = false;
}

bool PaymentMethodSwitches::shown(const QString &id, bool stored) const
{
    // While a switch is under way the user's wish is shown, not the stored value, so the control
    // does not jump back before the service answers.
    const auto at = m_state->entries.constFind(id);
    return at == m_state->entries.constEnd() ? stored : at->wanted;
}

bool PaymentMethodSwitches::pending(const QString &id) const
{
    return m_state->entries.contains(id);
}

void PaymentMethodSwitches::toggle(const QString &method, bool stored)
{
    // Copied first: the caller's text may live in the list a change notice rebuilds.
    const QString id = method;
    const auto at = m_state->entries.find(id);
    // A run is already going for this method. Flipping wanted is enough, since the loop compares
    // it again after its current call; a second run would send overlapping calls.
    if (at != m_state->entries.end()) {
        at->wanted = !at->wanted;
        if (m_state->events.changed)
            m_state->events.changed();
        return;
    }
    // Inserted before the run starts, because runSwitches ends at once when it finds no entry. For
    // a method stored as on, wanted is off and confirmed is on, so the first round has something
    // to send.
    m_state->entries.insert(id, {!stored, stored});
    if (m_state->events.changed)
        m_state->events.changed();
    // The coroutine gets its own copies of the state pointer and the id, so it depends on neither
    // this call nor this object.
    platform::runDetached(runSwitches(m_state, id), "switch the payment method");
}

state::FormSpec paymentMethodForm(bool editing)
{
    std::vector<state::FieldOption> icons;
    for (const PaymentMethodIcon &icon : kPaymentIcons)
        icons.push_back(
            state::fieldOption(QString::fromLatin1(icon.id), QString::fromLatin1(icon.labelKey)));
    // Typed text is turned into an identifier as it is entered, so the pattern mostly has to catch
    // what that cannot mend: an entry with no letter or digit. Kept in a variable so that the
    // focus can be set on it conditionally below.
    state::FormField identifier
        = state::textField(paymentMethodKeys::name, QStringLiteral("settings.pm.id"))
              .required()
              .matching(kPaymentIdentifierPattern, QStringLiteral("settings.pm.idError"))
              .placeholder(QStringLiteral("settings.pm.idPlaceholder"))
              .hint(editing ? QStringLiteral("settings.pm.idLocked")
                            : QStringLiteral("settings.pm.idHint"))
              .leftToRight()
              .mono()
              .typingAs([](const QString &typed) -> std::optional<QString> {
                  return pmIdentifier(typed);
              });
    // A new method is typed from its identifier; a stored one's is locked.
    if (!editing)
        identifier.focusedFirst();
    state::FormSpec spec;
    // Ties the code that savePaymentMethod puts on a bare 409 to the "name" field. Both sides use
    // the same constant; if they differed, the message would not find its field.
    spec.refusals = {{QString::fromLatin1(kPaymentIdentifierTaken), QStringLiteral("name"),
                      QStringLiteral("settings.pm.idTaken")}};
    // For the icon and the colour, the starting value of a new method equals the fallback used
    // when a stored one cannot be read, so both cases show the same choice.
    spec.fields = {
        identifier,
        state::textField(paymentMethodKeys::label_en, QStringLiteral("settings.pm.labelEn"))
            .required()
            .untrimmed()
            .placeholder(QStringLiteral("settings.pm.labelEnPlaceholder"))
            .readWith(labelRead("en"))
            .writeWith(labelWrite("en")),
        state::textField(paymentMethodKeys::label_ar, QStringLiteral("settings.pm.labelAr"))
            .untrimmed()
            .placeholder(QStringLiteral("settings.pm.labelArPlaceholder"))
            .rightToLeft()
            .readWith(labelRead("ar"))
            .writeWith(labelWrite("ar")),
        state::selectField(paymentMethodKeys::icon, QStringLiteral("settings.pm.icon"),
                           std::move(icons))
            .startingAt(QString::fromLatin1(kPaymentDefaultIcon))
            .readWith(textOr("icon", kPaymentDefaultIcon))
            .writeWith([](json::object &body, const QVariant &value) {
                body["icon"] = value.toString().toStdString();
            }),
        state::textField(paymentMethodKeys::color, QStringLiteral("settings.pm.color"))
            .startingAt(QString::fromLatin1(kPaymentDefaultColour))
            .readWith(textOr("color", kPaymentDefaultColour, "#")),
        state::switchField(paymentMethodKeys::is_cash, QStringLiteral("settings.pm.acceptsCash"))
            .hint(QStringLiteral("settings.pm.acceptsCashHint"))
            .inCard(),
        state::switchField(paymentMethodKeys::is_active, QStringLiteral("common.active"))
            .hint(QStringLiteral("settings.pm.statusHint"))
            .startingAt(true)
            .inCard(),
        state::switchField(paymentMethodKeys::visible_in_integrations,
                           QStringLiteral("settings.pm.visibleInIntegrations"))
            .hint(QStringLiteral("settings.pm.visibleInIntegrationsHint"))
            .startingAt(true)
            .inCard(),
    };
    // The two switches stand one under the other in the 480-wide dialog: side by side their
    // hints were cut.
    spec.sideBySide = {{{QStringLiteral("label_en"), QStringLiteral("label_ar")}, 300},
                       {{QStringLiteral("is_cash"), QStringLiteral("is_active")}, 520}};
    return spec;
}

// Creates a method when there is no id and updates that one otherwise. The arguments are taken by
// value, so the coroutine holds them for as long as the request runs.
QCoro::Task<api::OrgPaymentMethod> savePaymentMethod(std::shared_ptr<api::DashboardApi> api,
                                                     std::optional<QString> id, json::object body)
{
    // Awaited one at a time: GCC 12 mishandles an await on each side of a conditional.
    api::OrgPaymentMethod saved;
    try {
        if (id)
            saved = co_await api->paymentMethods().updatePaymentMethod(
                *id, state::requestOf<api::UpdatePaymentMethodRequest>(body));
        else
            saved = co_await api->paymentMethods().createPaymentMethod(
                state::requestOf<api::CreatePaymentMethodRequest>(body));
    } catch (const api::ApiException &failure) {
        // The service says a taken identifier with a bare 409: named, it goes under its field.
        if (failure.status() != 409 || failure.code())
            throw;
        // Status, message and details are carried over; the code is the one thing added, and it is
        // what the form's refusals look for.
        throw api::ApiException(failure.status(), QString::fromLatin1(kPaymentIdentifierTaken),
                                failure.message(), failure.details());
    }
    co_return saved;
}

} // namespace velto::settings
