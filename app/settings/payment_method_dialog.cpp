/*
 * Builds the payment method form dialog from three parts: the form's declaration, a host that
 * saves it, and a frame with its texts. Field values live in the form draft. A swatch tap writes
 * to the draft, and the colour editor's value callback then sets which swatch is ticked. When a
 * stored method is given, the constructor loads it and follow() watches the organisation's list
 * for newer versions of it. showPaymentMethodDialog is the entry point and passes the opening
 * widget on as the place for toasts.
 */
#include "settings/payment_method_dialog.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "kit/form_fields.h"
#include "kit/foundation/press.h"
#include "pages/form_view.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"
#include "pages/declared_dialogs.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace velto::settings {

namespace {

constexpr int kDialogWidth = 480;
constexpr int kSwatchSide = 44;
// Seven swatches of 44 with six gaps of 4 take 332 pixels, which fits the 480 of the dialog. A
// wider swatch or another column has to keep that sum within the form's inner width.
constexpr int kSwatchesPerRow = 7;

// One colour of the palette: a circle, ticked when chosen.
class PaymentColourSwatch : public kit::DashPressable
{
public:
    PaymentColourSwatch(const QString &colour, QWidget *parent)
        : DashPressable(parent)
        , m_colour(colour)
    {
        setObjectName(QStringLiteral("pm-color-") + colour);
        setSemanticLabel(colour);
        setFixedSize(kSwatchSide, kSwatchSide);
        setSelected(false);
    }

    [[nodiscard]] const QString &colour() const { return m_colour; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle = rect.adjusted(2, 2, -2, -2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::hexColor(m_colour));
        painter.drawEllipse(circle);
        // The selection is optional, and an unset one paints like false. The tick is a 16-pixel
        // square centred on the circle.
        if (selected().value_or(false))
            design::paintVeltoIcon(painter, QRectF(circle.center() - QPointF(8, 8), QSizeF(16, 16)),
                                   QStringLiteral("check"), Qt::white, Qt::white, false);
    }

private:
    QString m_colour;
};

// Appends each swatch to the caller's vector, while the returned row owns them as their parent. A
// tap only changes the draft and ticks nothing here, so the draft stays the one source of the
// chosen colour.
QWidget *swatchRow(state::FormDraft *draft, std::vector<PaymentColourSwatch *> &swatches)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("pm-colors"));
    // Two rows of seven: the 480-wide dialog holds them without wrapping on its own.
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // The empty eighth column takes all spare width, which keeps the swatches together at the
    // leading edge.
    grid->setColumnStretch(kSwatchesPerRow, 1);
    int index = 0;
    for (const char *colour : pmPalette()) {
        auto *swatch = new PaymentColourSwatch(QString::fromLatin1(colour), row);
        // The lambda keeps the palette's character pointer, not a copy, so the palette's strings
        // must outlive the swatches.
        swatch->setOnTap([draft, colour] {
            draft->setValue(paymentMethodKeys::color, QString::fromLatin1(colour));
        });
        // The tenth colour has index 9 and lands in row 1, column 2.
        grid->addWidget(swatch, index / kSwatchesPerRow, index % kSwatchesPerRow);
        ++index;
        swatches.push_back(swatch);
    }
    return row;
}

pages::FormHostSpec paymentMethodHost(platform::ProviderContainer &container,
                                      const std::optional<api::OrgPaymentMethod> &method,
                                      QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("pm-dialog");
    host.fieldPrefix = QStringLiteral("pm");
    host.stale = stale::paymentMethods();
    host.toastFallback = std::move(opener);
    // The id is empty for a new method. The captures live in this closure and not in the
    // coroutine's frame, so the closure has to outlive a running save.
    host.save = [id = method ? std::optional<QString>(method->id) : std::nullopt,
                 t = container.read(state::tProvider)](
                    std::shared_ptr<api::DashboardApi> api,
                    boost::json::object body) -> QCoro::Task<pages::FormSaved> {
        const api::OrgPaymentMethod saved
            = co_await savePaymentMethod(std::move(api), id, std::move(body));
        // Named as the list shows it, in the language on screen.
        state::TranslateOptions options;
        options.args["name"] = pmLabelOf(saved, t.language()).toStdString();
        co_return pages::FormSaved{
            saved.toJson(), t(QStringLiteral("settings.pm.saved"), options), {}};
    };
    return host;
}

pages::FormDialogSpec paymentMethodFrame(const state::Translator &t, bool editing)
{
    pages::FormDialogSpec frame;
    frame.title = t(editing ? QStringLiteral("settings.pm.editTitle")
                            : QStringLiteral("settings.pm.newTitle"));
    frame.description = t(QStringLiteral("settings.pm.hint"));
    frame.saveKey = QStringLiteral("pm-save");
    return frame;
}

} // namespace

// The base class is built before the members, so the form, host and frame read the method first
// and only then is it moved into m_method.
PaymentMethodDialog::PaymentMethodDialog(platform::ProviderContainer &container,
                                         std::optional<api::OrgPaymentMethod> method,
                                         kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, paymentMethodForm(method.has_value()),
                 paymentMethodHost(container, method, std::move(opener)),
                 paymentMethodFrame(container.read(state::tProvider), method.has_value()))
    , m_method(std::move(method))
    , m_orgId(container.read(state::orgIdProvider))
{
    if (cancelButton())
        cancelButton()->setObjectName(QStringLiteral("pm-cancel"));
    const state::Translator t = container.read(state::tProvider);
    state::FormDraft *formDraft = &draft();
    // Shared because the value callback needs the list after the constructor has returned. The
    // pointers do not own the swatches.
    auto swatches = std::make_shared<std::vector<PaymentColourSwatch *>>();
    auto *colours = new kit::DashFormField;
    colours->setLabel(t(QStringLiteral("settings.pm.color")));
    colours->setInput(swatchRow(formDraft, *swatches), {});
    form()->setEditor(
        paymentMethodKeys::color,
        {colours,
         [swatches](const QVariant &value) {
             // An exact string match: a stored colour that the palette lacks, or writes in another
             // letter case, leaves every swatch unticked.
             for (PaymentColourSwatch *swatch : *swatches)
                 swatch->setSelected(swatch->colour() == value.toString());
         },
         [colours](const std::optional<QString> &error) { colours->setErrorText(error); }});
    std::vector<kit::DashOption> icons;
    for (const PaymentMethodIcon &icon : pmIcons()) {
        kit::DashOption option;
        option.value = QString::fromLatin1(icon.id);
        option.label = t(QString::fromLatin1(icon.labelKey));
        option.icon = QString::fromLatin1(icon.glyph);
        icons.push_back(std::move(option));
    }
    form()->setOptions(paymentMethodKeys::icon, std::move(icons));
    if (m_method) {
        // A stored identifier is what tills and reports know the method by.
        form()->setFieldEnabled(paymentMethodKeys::name, false);
        load(m_method->toJson());
    }
    // Virtual calls do not reach a further subclass during construction; the qualified name makes
    // plain that this version runs.
    PaymentMethodDialog::follow();
}

// A newer stored method refills the form while the user has not touched it.
void PaymentMethodDialog::follow()
{
    // A new method has no stored version to follow, and without an organisation there is no list
    // to watch.
    if (!m_method || !m_orgId)
        return;
    const auto list = m_watcher.watch(paymentMethodsProvider(*m_orgId));
    if (const auto *methods = list.value())
        for (const api::OrgPaymentMethod &stored : *methods)
            if (stored.id == m_method->id) {
                // Found by id, the stored method goes through refill rather than load, so edits in
                // progress are kept. A method that is gone from the list leaves the form as it
                // stands.
                refill(stored.toJson());
                break;
            }
}

kit::DashOverlayRoute *showPaymentMethodDialog(QWidget *context,
                                               platform::ProviderContainer &container,
                                               std::optional<api::OrgPaymentMethod> method)
{
    // Becomes null if the opening widget is destroyed while the dialog is still up.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context,
        [&container, method, opener](kit::DashOverlayRoute *route) {
            // The method and opener are copied into the closure, but the container is held by
            // reference and must outlive it.
            return new PaymentMethodDialog(container, method, route, opener);
        },
        kDialogWidth);
}

} // namespace velto::settings

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kPaymentMethodOpens("pm-dialog", "/settings/payment-methods",
                                                       "pm-add");

} // namespace
