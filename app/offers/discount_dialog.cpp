/*
 * Builds the form dialog that creates a discount or edits an existing one, and the function that
 * shows it on an overlay route. Whether a record was handed in decides everything that differs
 * between the two: titles, toast text, and whether saving calls update or create. The base form
 * dialog owns the draft and the save; the edit methods only write into the draft, and the host's
 * save function turns the finished body into a request. While editing, the dialog also watches the
 * organisation's list and refills itself from the newer record.
 */
#include "offers/discount_dialog.h"

#include "offers/data/discount_model.h"
#include "offers/data/discount_queries.h"
#include "pages/form_view.h"

#include "api/client/facade.h"
#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "pages/declared_dialogs.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QCoroTask>

namespace velto::offers {

namespace {

// All arguments are taken by value because the coroutine goes on after the caller has returned. An
// id selects the update; without one the discount is created.
QCoro::Task<pages::FormSaved> saveDiscount(std::shared_ptr<api::DashboardApi> api,
                                           std::optional<QString> id, QString orgId,
                                           boost::json::object body)
{
    // Awaited one at a time: GCC 12 mishandles an await on each side of a conditional.
    api::Discount saved;
    if (id) {
        saved = co_await api->discounts().updateDiscount(
            state::requestOf<api::UpdateDiscountRequest>(body), *id);
    } else {
        // The form has no field for the organisation, so it is added here, and only when creating;
        // an update sends the form's own fields.
        body["org_id"] = boost::json::string(orgId.toStdString());
        saved = co_await api->discounts().createDiscount(
            state::requestOf<api::CreateDiscountRequest>(body));
    }
    // The answer handed on is the record as the service returned it, not the body that was sent.
    co_return pages::FormSaved{saved.toJson(), {}, {}};
}

pages::FormHostSpec discountHost(const state::Translator &t, const QString &orgId,
                                 const std::optional<api::Discount> &discount,
                                 QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("discount-dialog");
    host.fieldPrefix = QStringLiteral("discount");
    host.stale = discountWrites();
    host.successText = t(discount ? QStringLiteral("discounts.updatedToast")
                                  : QStringLiteral("discounts.createdToast"));
    host.toastFallback = std::move(opener);
    // The id and organisation are copied into the function, so a save does not depend on the
    // record passed in here. An empty id is what later makes saveDiscount create.
    host.save = [id = discount ? std::optional(discount->id) : std::nullopt,
                 orgId](std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveDiscount(std::move(api), id, orgId, std::move(body));
    };
    return host;
}

pages::FormDialogSpec discountFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title
        = t(editing ? QStringLiteral("discounts.editTitle") : QStringLiteral("discounts.newTitle"));
    frame.description = t(QStringLiteral("discounts.subtitle"));
    frame.saveLabel = t(editing ? QStringLiteral("common.save") : QStringLiteral("common.create"));
    frame.saveKey = QStringLiteral("discount-submit");
    return frame;
}

} // namespace

// The base is initialised before the members, so discountHost still sees orgId and discount
// intact; they are moved into the members only afterwards. Reading them in the base's arguments
// after a move would give an empty organisation or record.
DiscountDialog::DiscountDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<api::Discount> discount, kit::DashOverlayRoute *route,
                               QPointer<QWidget> opener, QWidget *parent)
    : FormDialog(container, route, discountForm(discount.has_value()),
                 discountHost(container.read(state::tProvider), orgId, discount, std::move(opener)),
                 discountFrame(container.read(state::tProvider), discount.has_value()), parent)
    , m_orgId(std::move(orgId))
    , m_discount(std::move(discount))
{
    const state::Translator t = container.read(state::tProvider);
    if (m_discount)
        load(m_discount->toJson());
    // The Arabic name's label names the English one's; the kinds carry their icons.
    state::TranslateOptions arabic;
    // The label is a sentence with a placeholder: the translated name label goes in as "label".
    arabic.args["label"] = t(QStringLiteral("discounts.discountName")).toStdString();
    arabicField()->setLabel(t(QStringLiteral("bilingualField.arabicLabel"), arabic));
    kit::DashOption percentage
        = kit::dashOption(QStringLiteral("percentage"), t(QStringLiteral("discounts.percentage")));
    percentage.icon = QStringLiteral("percent");
    kit::DashOption fixed
        = kit::dashOption(QStringLiteral("fixed"), t(QStringLiteral("discounts.fixed")));
    fixed.icon = QStringLiteral("banknote");
    form()->setOptions(discountKeys::kind, {percentage, fixed});
    // A virtual call from the base's constructor cannot reach this override, so the first watch on
    // the list is set up here, once m_discount and m_orgId are in place.
    DiscountDialog::follow();
}

DiscountDialog::~DiscountDialog() = default;

kit::DashTextField *DiscountDialog::nameField() const
{
    return form()->textField(discountKeys::name);
}

kit::DashTextField *DiscountDialog::arabicField() const
{
    return form()->textField(QStringLiteral("name-ar"));
}

kit::DashSelectField *DiscountDialog::kindField() const
{
    return form()->selectField(discountKeys::kind);
}

kit::DashTextField *DiscountDialog::valueField() const
{
    return form()->textField(discountKeys::value);
}

kit::DashSwitchField *DiscountDialog::activeField() const
{
    return form()->switchField(discountKeys::active);
}

void DiscountDialog::editName(const QString &text)
{
    draft().setValue(discountKeys::name, text);
}

void DiscountDialog::editArabicName(const QString &text)
{
    draft().setValue(QStringLiteral("name-ar"), text);
}

void DiscountDialog::editKind(const QString &dtype)
{
    // Anything but "fixed" becomes "percentage", so the draft holds one of the two offered
    // options; an empty string, for example, gives "percentage".
    draft().setValue(discountKeys::kind, dtype == QLatin1String("fixed")
                                             ? QStringLiteral("fixed")
                                             : QStringLiteral("percentage"));
}

void DiscountDialog::editValue(const QString &typed)
{
    // As typed: a value that does not read is refused by the field's check.
    draft().setValue(discountKeys::value, typed);
}

void DiscountDialog::editActive(bool on)
{
    draft().setValue(discountKeys::active, on);
}

// The draft refills an untouched form and keeps typing.
void DiscountDialog::follow()
{
    // A new discount has no listed record to follow, so the list is not even watched.
    if (!m_discount)
        return;
    const auto state = m_watcher.watch(discountsProvider(m_orgId));
    // The pointer refers into state, which therefore has to stay alive through the loop below. A
    // list that is loading counts as none.
    const QList<api::Discount> *list = state.isLoading() ? nullptr : state.value();
    if (!list)
        return;
    // If the record is no longer listed, the loop ends without a match and the form stays as it
    // is.
    for (const api::Discount &listed : *list) {
        if (listed.id == m_discount->id) {
            refill(listed.toJson());
            return;
        }
    }
}

void DiscountDialog::closeDialog()
{
    if (m_closing)
        return;
    // Set before the pop, so a call that comes back in while the route is closing returns at once.
    m_closing = true;
    if (route())
        route()->pop();
}

kit::DashOverlayRoute *showDiscountDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Discount> &discount,
                                          QPointer<DiscountDialog> *made)
{
    QPointer<QWidget> opener(context);
    // The record and organisation are copied into the builder, while the container is held by
    // reference and must outlive it. The made pointer is written when the builder runs, so its
    // target must still exist then.
    return pages::showFormDialog(
        context, [&container, orgId, discount, made, opener](kit::DashOverlayRoute *route) {
            auto *dialog = new DiscountDialog(container, orgId, discount, route, opener);
            if (made)
                *made = dialog;
            return dialog;
        });
}

} // namespace velto::offers

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kDiscountDialogOpens("discount-dialog", "/discounts",
                                                        "discounts-new");

} // namespace
