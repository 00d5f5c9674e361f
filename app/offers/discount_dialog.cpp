#include "offers/discount_dialog.h"

#include "offers/data/discount_model.h"
#include "offers/data/discount_queries.h"
#include "offers/data/fingerprint.h"
#include "offers/data/offers_format.h"
#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "api/client/model.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/number_text.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QCoroTask>

#include <boost/json/serialize.hpp>

namespace velto::offers {

namespace {

QCoro::Task<> runSave(QPointer<DiscountDialog> self, platform::ProviderContainer *container,
                      std::optional<QString> id, api::CreateDiscountRequest create,
                      api::UpdateDiscountRequest update, DiscountToastFn toast,
                      std::function<void(bool, const QString &)> done)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        if (id)
            (void)co_await updateDiscount(*container, *id, std::move(update));
        else
            (void)co_await createDiscount(*container, std::move(create));
        if (toast)
            toast(DiscountToast::Success, t(id ? QStringLiteral("discounts.updatedToast")
                                               : QStringLiteral("discounts.createdToast")));
        if (self)
            done(true, {});
    } catch (...) {
        const QString message = state::requestErrorText(std::current_exception(), t);
        if (toast)
            toast(DiscountToast::Error, message);
        if (self)
            done(false, message);
    }
}

} // namespace

DiscountDialog::Form DiscountDialog::formOf(const std::optional<api::Discount> &discount)
{
    Form form;
    if (discount) {
        form.name = discount->name;
        const boost::json::value translations(discount->nameTranslations);
        form.nameAr = arabicOf(&translations).value_or(QString());
        form.active = discount->isActive;
    }
    form.dtype = discount && discount->dtype == QLatin1String("fixed")
                     ? QStringLiteral("fixed")
                     : QStringLiteral("percentage");
    form.value = discountValueText(discount);
    return form;
}

DiscountDialog::DiscountDialog(platform::ProviderContainer &container, QString orgId,
                               std::optional<api::Discount> discount, DiscountToastFn toast,
                               kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { followList(); })
    , m_orgId(std::move(orgId))
    , m_discount(std::move(discount))
    , m_seed(recordFingerprint(m_discount))
    , m_form(formOf(m_discount))
    , m_toast(std::move(toast))
    , m_route(route)
{
    setObjectName(QStringLiteral("discount-dialog"));
    const state::Translator t = container.read(state::tProvider);
    const bool isNew = !m_discount;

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
    QVBoxLayout *column = frame.column;

    const auto submitOnDone = [this](const QString &) { submit(); };
    m_names = new QBoxLayout(QBoxLayout::LeftToRight);
    m_names->setSpacing(16);
    m_nameField = new kit::DashTextField;
    m_nameField->setObjectName(QStringLiteral("discount-name"));
    m_nameField->setLabel(t(QStringLiteral("discounts.discountName")));
    m_nameField->input()->setTextDirection(Qt::LeftToRight);
    m_nameField->input()->setOnSubmitted(submitOnDone);
    m_nameField->setOnChanged([this](const QString &text) { editName(text); });
    m_names->addWidget(m_nameField, 1, Qt::AlignTop);
    m_arabicField = new kit::DashTextField;
    m_arabicField->setObjectName(QStringLiteral("discount-name-ar"));
    state::TranslateOptions arabic;
    arabic.args["label"] = t(QStringLiteral("discounts.discountName")).toStdString();
    m_arabicField->setLabel(t(QStringLiteral("bilingualField.arabicLabel"), arabic));
    m_arabicField->input()->setTextDirection(Qt::RightToLeft);
    m_arabicField->input()->setOnSubmitted(submitOnDone);
    m_arabicField->setOnChanged([this](const QString &text) { editArabicName(text); });
    m_names->addWidget(m_arabicField, 1, Qt::AlignTop);
    column->addLayout(m_names);

    auto *kindRow = new QHBoxLayout;
    kindRow->setSpacing(16);
    kit::DashOption percentage
        = kit::dashOption(QStringLiteral("percentage"), t(QStringLiteral("discounts.percentage")));
    percentage.icon = QStringLiteral("percent");
    kit::DashOption fixed
        = kit::dashOption(QStringLiteral("fixed"), t(QStringLiteral("discounts.fixed")));
    fixed.icon = QStringLiteral("banknote");
    m_kindField
        = new kit::DashSelectField({percentage, fixed}, t(QStringLiteral("discounts.dtype")));
    m_kindField->setObjectName(QStringLiteral("discount-kind"));
    m_kindField->select()->setOnChanged(
        [this](const QVariant &value) { editKind(value.toString()); });
    kindRow->addWidget(m_kindField, 1, Qt::AlignTop);
    m_valueField = new kit::DashTextField;
    m_valueField->setObjectName(QStringLiteral("discount-value"));
    m_valueField->input()->setTextDirection(Qt::LeftToRight);
    m_valueField->input()->setOnSubmitted(submitOnDone);
    m_valueField->setOnChanged([this](const QString &typed) { editValue(typed); });
    kindRow->addWidget(m_valueField, 1, Qt::AlignTop);
    column->addLayout(kindRow);

    m_activeField = new kit::DashSwitchField(t(QStringLiteral("common.active")),
                                             t(QStringLiteral("discounts.activeHint")));
    m_activeField->setObjectName(QStringLiteral("discount-active"));
    m_activeField->toggle()->setOnChanged([this](bool on) { editActive(on); });
    column->addWidget(m_activeField);

    fill(m_form);
    followList();
}

void DiscountDialog::editName(const QString &text)
{
    m_form.name = text;
    m_nameField->setValue(text);
    refresh();
}

void DiscountDialog::editArabicName(const QString &text)
{
    m_form.nameAr = text;
    m_arabicField->setValue(text);
}

void DiscountDialog::editKind(const QString &dtype)
{
    m_form.dtype
        = dtype == QLatin1String("fixed") ? QStringLiteral("fixed") : QStringLiteral("percentage");
    m_kindField->select()->setValue(m_form.dtype);
    refresh();
}

void DiscountDialog::editValue(const QString &typed)
{
    if (const std::optional<QString> kept = kit::numberTextInput(typed))
        m_form.value = *kept;
    // A refused edit puts the field back as it was.
    m_valueField->setValue(m_form.value);
    refresh();
}

void DiscountDialog::editActive(bool on)
{
    m_form.active = on;
    m_activeField->toggle()->setValue(on);
}

void DiscountDialog::fill(const Form &form)
{
    m_form = form;
    m_nameField->setValue(form.name);
    m_arabicField->setValue(form.nameAr);
    m_kindField->select()->setValue(form.dtype);
    m_valueField->setValue(form.value);
    m_activeField->toggle()->setValue(form.active);
    refresh();
}

void DiscountDialog::reseed(const api::Discount &discount)
{
    m_discount = discount;
    m_seed = recordFingerprint(m_discount);
    m_newer.reset();
    m_showErrors = false;
    fill(formOf(m_discount));
}

void DiscountDialog::followList()
{
    if (!m_discount)
        return;
    const auto state = m_watcher.watch(discountsProvider(m_orgId));
    if (state.isLoading())
        return;
    const QList<api::Discount> *list = state.value();
    if (!list)
        return;
    for (const api::Discount &listed : *list) {
        if (listed.id != m_discount->id)
            continue;
        if (recordFingerprint(std::optional(listed)) == m_seed)
            return;
        // Only a form still as it was filled takes the newer record; typing is never dropped.
        if (m_form == formOf(m_discount))
            reseed(listed);
        else
            m_newer = listed;
        return;
    }
}

void DiscountDialog::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool percentage = m_form.dtype != QLatin1String("fixed");
    m_valueField->setLabel(t(percentage ? QStringLiteral("discounts.percentageValue")
                                        : QStringLiteral("discounts.amountValue")));
    m_valueField->setDescription(t(percentage ? QStringLiteral("discounts.percentHint")
                                              : QStringLiteral("discounts.fixedHint")));
    const auto [nameError, valueError] = validateDiscount(m_form.dtype, m_form.name, m_form.value);
    const auto shown = [&](const std::optional<QString> &key) -> std::optional<QString> {
        return m_showErrors && key ? std::optional(t(*key)) : std::nullopt;
    };
    m_nameField->setErrorText(shown(nameError));
    m_valueField->setErrorText(shown(valueError));
    m_submit->setLoading(m_saving);
}

void DiscountDialog::submit()
{
    if (m_saving)
        return;
    const auto [nameError, valueError] = validateDiscount(m_form.dtype, m_form.name, m_form.value);
    if (nameError || valueError) {
        m_showErrors = true;
        refresh();
        return;
    }
    const double value = discountWireValue(m_form.dtype, m_form.value);
    // A cleared Arabic name of a saved discount goes as an empty map, which removes it.
    const bool hasArabic = !m_form.nameAr.isEmpty();
    api::JsonObject translations;
    if (hasArabic)
        translations["ar"] = boost::json::string(m_form.nameAr.toStdString());

    api::CreateDiscountRequest create;
    create.dtype = m_form.dtype;
    create.isActive = m_form.active;
    create.name = m_form.name;
    if (hasArabic)
        create.nameTranslations = translations;
    create.orgId = m_orgId;
    create.value = value;
    api::UpdateDiscountRequest update;
    update.dtype = m_form.dtype;
    update.isActive = m_form.active;
    update.name = m_form.name;
    update.nameTranslations = translations;
    update.value = value;

    m_saving = true;
    refresh();
    QPointer<DiscountDialog> self(this);
    runSave(self, &m_container, m_discount ? std::optional(m_discount->id) : std::nullopt,
            std::move(create), std::move(update), m_toast,
            [self](bool succeeded, const QString &message) {
                if (self)
                    self->finishSave(succeeded, message);
            });
}

void DiscountDialog::finishSave(bool succeeded, const QString &)
{
    m_saving = false;
    refresh();
    if (succeeded)
        closeDialog();
}

void DiscountDialog::closeDialog()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_route)
        m_route->pop();
}

void DiscountDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QWidget *host = window();
    m_names->setDirection(host && host->width() >= 640 ? QBoxLayout::LeftToRight
                                                       : QBoxLayout::TopToBottom);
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
