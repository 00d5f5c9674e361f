#include "offers/discount_dialog.h"

#include "offers/data/discount_model.h"
#include "offers/data/discount_queries.h"
#include "pages/dialog_frame.h"
#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/number_text.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/forms/form_body.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::offers {

namespace {

QCoro::Task<> runSave(QPointer<DiscountDialog> self, platform::ProviderContainer *container,
                      std::optional<QString> id, boost::json::object body, DiscountToastFn toast,
                      std::function<void(std::exception_ptr)> done)
{
    const state::Translator t = container->read(state::tProvider);
    std::exception_ptr failure;
    try {
        if (id)
            (void)co_await updateDiscount(*container, *id,
                                          state::requestOf<api::UpdateDiscountRequest>(body));
        else
            (void)co_await createDiscount(*container,
                                          state::requestOf<api::CreateDiscountRequest>(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure && toast)
        toast(DiscountToast::Success, t(id ? QStringLiteral("discounts.updatedToast")
                                           : QStringLiteral("discounts.createdToast")));
    // A failure is told by the form (under its field, or in its toast); a closed dialog's by the
    // page.
    if (self)
        done(failure);
    else if (failure && toast)
        toast(DiscountToast::Error, state::requestErrorText(failure, t));
}

} // namespace

DiscountDialog::DiscountDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<api::Discount> discount, DiscountToastFn toast,
                               kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_discount(std::move(discount))
    , m_toast(std::move(toast))
    , m_route(route)
    , m_draft(std::make_unique<state::FormDraft>(discountForm(m_discount.has_value()),
                                                 container.read(state::tProvider)))
    , m_watcher(this, container, [this] { followList(); })
{
    setObjectName(QStringLiteral("discount-dialog"));
    const state::Translator t = container.read(state::tProvider);
    const bool isNew = !m_discount;
    if (m_discount)
        m_draft->load(m_discount->toJson());
    else
        m_draft->loadNew();

    pages::DialogFrameSpec spec;
    spec.title
        = t(isNew ? QStringLiteral("discounts.newTitle") : QStringLiteral("discounts.editTitle"));
    spec.description = t(QStringLiteral("discounts.subtitle"));
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(isNew ? QStringLiteral("common.create") : QStringLiteral("common.save"));
    spec.submitKey = QStringLiteral("discount-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;

    m_form = new pages::FormView(*m_draft, t, QStringLiteral("discount"));
    m_form->placeSideBySide({QStringLiteral("name"), QStringLiteral("name-ar")}, 420);
    m_form->placeSideBySide({QStringLiteral("kind"), QStringLiteral("value")}, 0);
    nameField()->input()->setTextDirection(Qt::LeftToRight);
    state::TranslateOptions arabic;
    arabic.args["label"] = t(QStringLiteral("discounts.discountName")).toStdString();
    arabicField()->setLabel(t(QStringLiteral("bilingualField.arabicLabel"), arabic));
    arabicField()->input()->setTextDirection(Qt::RightToLeft);
    valueField()->input()->setTextDirection(Qt::LeftToRight);
    kit::DashOption percentage
        = kit::dashOption(QStringLiteral("percentage"), t(QStringLiteral("discounts.percentage")));
    percentage.icon = QStringLiteral("percent");
    kit::DashOption fixed
        = kit::dashOption(QStringLiteral("fixed"), t(QStringLiteral("discounts.fixed")));
    fixed.icon = QStringLiteral("banknote");
    m_form->setOptions(QStringLiteral("kind"), {percentage, fixed});
    m_form->setOnChanged([this](const QString &) { refresh(); });
    m_form->setOnSubmit([this] { submit(); });
    m_form->guardLeaving(route);
    frame.column->addWidget(m_form);
    refresh();
    followList();
}

DiscountDialog::~DiscountDialog() = default;

kit::DashTextField *DiscountDialog::nameField() const
{
    return m_form->textField(QStringLiteral("name"));
}

kit::DashTextField *DiscountDialog::arabicField() const
{
    return m_form->textField(QStringLiteral("name-ar"));
}

kit::DashSelectField *DiscountDialog::kindField() const
{
    return m_form->selectField(QStringLiteral("kind"));
}

kit::DashTextField *DiscountDialog::valueField() const
{
    return m_form->textField(QStringLiteral("value"));
}

kit::DashSwitchField *DiscountDialog::activeField() const
{
    return m_form->switchField(QStringLiteral("active"));
}

bool DiscountDialog::saving() const
{
    return m_draft->submitting();
}

void DiscountDialog::editName(const QString &text)
{
    m_draft->setValue(QStringLiteral("name"), text);
}

void DiscountDialog::editArabicName(const QString &text)
{
    m_draft->setValue(QStringLiteral("name-ar"), text);
}

void DiscountDialog::editKind(const QString &dtype)
{
    m_draft->setValue(QStringLiteral("kind"), dtype == QLatin1String("fixed")
                                                  ? QStringLiteral("fixed")
                                                  : QStringLiteral("percentage"));
}

void DiscountDialog::editValue(const QString &typed)
{
    // A refused edit leaves the field as it was.
    if (const std::optional<QString> kept = kit::numberTextInput(typed))
        m_draft->setValue(QStringLiteral("value"), *kept);
}

void DiscountDialog::editActive(bool on)
{
    m_draft->setValue(QStringLiteral("active"), on);
}

void DiscountDialog::followList()
{
    if (!m_discount)
        return;
    const auto state = m_watcher.watch(discountsProvider(m_orgId));
    const QList<api::Discount> *list = state.isLoading() ? nullptr : state.value();
    if (!list)
        return;
    // The draft refills an untouched form and keeps typing.
    for (const api::Discount &listed : *list) {
        if (listed.id == m_discount->id) {
            m_draft->load(listed.toJson());
            return;
        }
    }
}

void DiscountDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool percentage = m_draft->text(QStringLiteral("kind")) != QLatin1String("fixed");
    valueField()->setLabel(t(percentage ? QStringLiteral("discounts.percentageValue")
                                        : QStringLiteral("discounts.amountValue")));
    valueField()->setDescription(t(percentage ? QStringLiteral("discounts.percentHint")
                                              : QStringLiteral("discounts.fixedHint")));
    m_submit->setLoading(saving());
}

void DiscountDialog::submit()
{
    if (!m_form->submit())
        return;
    boost::json::object body = m_draft->body();
    if (!m_discount)
        body["org_id"] = boost::json::string(m_orgId.toStdString());
    refresh();
    QPointer<DiscountDialog> self(this);
    runSave(self, &m_container, m_discount ? std::optional(m_discount->id) : std::nullopt,
            std::move(body), m_toast, [self](std::exception_ptr failure) {
                if (self)
                    self->finishSave(failure);
            });
}

void DiscountDialog::finishSave(std::exception_ptr failure)
{
    if (failure) {
        m_form->failed(failure);
    } else {
        m_draft->submitSucceeded();
        closeDialog();
    }
    refresh();
}

void DiscountDialog::closeDialog()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_route)
        m_route->pop();
}

kit::DashOverlayRoute *showDiscountDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Discount> &discount,
                                          DiscountToastFn toast, QPointer<DiscountDialog> *made)
{
    return kit::showDashDialog(
        context, [&container, orgId, discount, toast, made](kit::DashOverlayRoute *route) {
            auto *dialog = new DiscountDialog(container, orgId, discount, toast, route);
            if (made)
                *made = dialog;
            return dialog;
        });
}

} // namespace velto::offers
