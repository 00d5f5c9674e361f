/*
 * Lets a user record one waste movement for a branch and keeps the quantity within what that
 * branch holds. Stock arrives through follow(), which keeps the rows in m_rows, turns them into
 * ingredient options and swaps the callout above the fields; shape() then redraws what depends on
 * the draft and the chosen row. Edits and form state changes go straight to shape(). A save builds
 * its request from the same draft and rows, and sendWaste() posts it and words the toast.
 */
#include "inventory/waste_dialog.h"

#include "inventory/data/ingredients_data.h"
#include "inventory/data/inventory_queries.h"
#include "inventory/data/waste_record.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/form_dialog.h"
#include "pages/form_view.h"
#include "shell/services.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "pages/declared_dialogs.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::inventory {

namespace {

// A tinted, rounded box of one line of text and its link.
class WasteCallout : public QWidget
{
public:
    // Takes a link that has no parent yet; adding it to the row makes this box its parent, so the
    // link is deleted together with the callout.
    WasteCallout(design::DashTone tone, const QString &text, kit::DashButton *link)
        : m_tone(tone)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 8, 8);
        row->setSpacing(8);
        auto *label = new design::VeltoClippedText(text, this);
        label->setTextStyle(design::DashType::small());
        label->setMaxLines(3);
        label->setColor(design::DashToneColors::foreground(tone, design::VeltoColors::of(this)));
        row->addWidget(label, 1);
        row->addWidget(link, 0, Qt::AlignVCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::DashToneColors::soft(m_tone, design::VeltoColors::of(this)));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }

private:
    design::DashTone m_tone;
};

// The parameters are held by value because a coroutine keeps its own copies across the await,
// while the caller's variables may be gone by then. The container is only pointed to, so it has to
// outlive the request.
QCoro::Task<pages::FormSaved> sendWaste(platform::ProviderContainer *container,
                                        std::shared_ptr<api::DashboardApi> api, QString branchId,
                                        api::CreateWasteRequest request)
{
    const api::StockMovement saved
        = co_await recordWaste(*container, std::move(api), branchId, std::move(request));
    // Read after the await, so the toast speaks the language in force when the answer arrives, not
    // the one at the time of the click.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions named;
    // The name comes from the saved movement in the answer, so no lookup in the dialog's rows is
    // needed.
    named.args["name"] = saved.ingredientName.toStdString();
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("inventory.waste.recorded"), named), {}};
}

pages::FormHostSpec wasteHost(QWidget *opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("waste-dialog");
    host.fieldPrefix = QStringLiteral("waste");
    host.toastFallback = opener;
    return host;
}

pages::FormDialogSpec wasteFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.waste.recordTitle"));
    frame.description = t(QStringLiteral("inventory.waste.title"));
    frame.saveLabel = t(QStringLiteral("inventory.waste.record"));
    frame.saveKey = QStringLiteral("waste-submit");
    frame.spacing = 12;
    return frame;
}

// The constructor builds the callout holder and the field extras once; after that follow() and
// shape() only change their content. m_form doubles as the sign that the dialog is ready for
// shape().
class RecordWasteDialog : public pages::FormDialog
{
public:
    RecordWasteDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      QString branchId, std::optional<QString> preset,
                      std::function<void(const QString &)> navigate, QWidget *opener)
        : FormDialog(container, route, wasteForm(), wasteHost(opener),
                     wasteFrame(container.read(state::tProvider)))
        , m_branchId(std::move(branchId))
        , m_navigate(std::move(navigate))
    {
        const state::Translator t = container.read(state::tProvider);
        // m_form is still null at this point, so if the fill reports a change, changed() skips
        // shape(). The preset is picked up by the follow() that ends the constructor.
        if (preset)
            fill(wasteKeys::ingredient, *preset);
        if (cancelButton())
            cancelButton()->setObjectName(QStringLiteral("waste-cancel"));
        // The callout stands above the fields.
        m_callout = new QWidget;
        auto *callout = new QVBoxLayout(m_callout);
        callout->setContentsMargins(0, 0, 0, 0);
        // Inserting at the form's own index pushes the form down one place, so the holder lands
        // directly above it whatever else the column has.
        column()->insertWidget(column()->indexOf(form()), m_callout);
        // From here on changed() and stateChanged() are let through to shape().
        m_form = form();
        m_form->placeSideBySide({QStringLiteral("quantity"), QStringLiteral("reason")}, 160);
        if (kit::DashSelectField *ingredient = m_form->selectField(wasteKeys::ingredient))
            ingredient->select()->setSearchable(true);
        // The field lookup may give null; m_exceeds then stays null and shape() skips it.
        if (kit::DashTextField *quantity = m_form->textField(wasteKeys::quantity)) {
            quantity->input()->setAccessibleName(t(QStringLiteral("inventory.waste.quantity")));
            m_exceeds = new design::VeltoClippedText(
                t(QStringLiteral("inventory.waste.quantityExceeds")), quantity);
            m_exceeds->setObjectName(QStringLiteral("waste-exceeds"));
            m_exceeds->setTextStyle(design::DashType::small());
            m_exceeds->setMaxLines(2);
            m_exceeds->setColor(design::VeltoTheme::of(this).colors().danger);
            m_exceeds->hide();
            if (auto *column = qobject_cast<QVBoxLayout *>(quantity->layout()))
                column->addWidget(m_exceeds);
        }
        if (kit::DashTextField *note = m_form->textField(wasteKeys::note))
            note->input()->setAccessibleName(t(QStringLiteral("inventory.waste.note")));
        // Has to come last: follow() fills m_callout and sets options on m_form, so both must
        // exist. It also registers the first watches and draws the first state. The class name is
        // spelled out because a virtual call inside a constructor reaches no further override
        // anyway.
        RecordWasteDialog::follow();
    }

private:
    void changed(const QString &) override
    {
        if (m_form)
            shape();
    }

    void stateChanged() override
    {
        FormDialog::stateChanged();
        if (m_form)
            shape();
    }

    // The form's checks speak first, under their fields; past them, a quantity over what is on
    // hand says why under its field and nothing goes.
    [[nodiscard]] bool prepare() override
    {
        // True for an invalid draft leaves the refusal to the form's own checks. Only a draft that
        // is valid and still gives no request is stopped here.
        return !draft().valid() || wasteRequest(draft(), chosen()).has_value();
    }

    // Builds the request anew from the draft, and gives no save when there is none. The JSON
    // object handed to the returned function is ignored, because the typed request already carries
    // the values.
    [[nodiscard]] std::optional<pages::FormSave> saving() override
    {
        const std::optional<api::CreateWasteRequest> request = wasteRequest(draft(), chosen());
        if (!request)
            return std::nullopt;
        // Captures copies and the container's address rather than `this`, so the request does not
        // depend on the dialog still being open when the answer comes.
        return [container = &m_container, branchId = m_branchId,
                request = *request](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendWaste(container, std::move(api), branchId, request);
        };
    }

    // Points into m_rows, so the result is good only until follow() assigns new rows; look it up
    // again rather than keep it. Null when nothing is chosen or the chosen ingredient is not among
    // the rows.
    [[nodiscard]] const api::BranchStockRow *chosen() const
    {
        const QString id = draft().value(wasteKeys::ingredient);
        for (const api::BranchStockRow &row : m_rows) {
            if (row.orgIngredientId == id)
                return &row;
        }
        return nullptr;
    }

    void follow() override
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        const auto stock = m_watcher.watch(branchStockProvider(m_branchId));
        // Rows are replaced only when there is a value, so a reload or a failure without one
        // leaves the earlier options and limits in place.
        if (const QList<api::BranchStockRow> *rows = stock.value())
            m_rows = *rows;
        // A failure counts only when there is no value to show: an error on a refresh that still
        // has its old rows brings no callout. With neither value nor error the stock is still on
        // its way.
        const bool failed = !stock.value() && stock.hasError();
        const bool waiting = !stock.value() && !stock.hasError();
        std::vector<kit::DashOption> options;
        for (const api::BranchStockRow &row : m_rows) {
            kit::DashOption option = kit::dashOption(row.orgIngredientId, row.ingredientName);
            option.keywords = row.categoryName;
            const QString amount = quantityText(format, t, row.onHand, row.unit);
            // Three cases by sign: 2.5 on hand shows the amount itself, -1 shows the amount inside
            // the below-zero hint, and 0 says that nothing is on hand. All three remain in the
            // list.
            if (row.onHand > 0) {
                option.detail = amount;
            } else if (row.onHand < 0) {
                state::TranslateOptions args;
                args.args["qty"] = amount.toStdString();
                option.detail = t(QStringLiteral("inventory.catalog.belowZeroHint"), args);
            } else {
                option.detail = t(QStringLiteral("inventory.waste.nothingOnHand"));
            }
            options.push_back(std::move(option));
        }
        m_form->setOptions(wasteKeys::ingredient, std::move(options));
        // At most one callout: the failed stock with its retry, else the first count.
        QLayout *callout = m_callout->layout();
        // Deleting a layout item does not delete the widget it holds, so the widget goes first.
        // Without this each update would stack another callout on the last.
        while (QLayoutItem *item = callout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (failed) {
            auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")));
            retry->setObjectName(QStringLiteral("waste-stock-retry"));
            retry->setVariant(kit::DashButtonVariant::Link);
            retry->setButtonSize(kit::DashButtonSize::Compact);
            // While a new read runs with the old error still standing, the callout stays and its
            // button shows the loading.
            retry->setLoading(stock.isLoading());
            // The retry handles no answer itself: it marks the stock's path stale, and the result
            // comes in through the watch at the top of follow().
            retry->setAction(
                [this] { state::markStale(m_container, {paths::branchStock(m_branchId)}); });
            callout->addWidget(new WasteCallout(design::DashTone::Danger,
                                                state::requestErrorText(stock.error(), t), retry));
        } else if (!waiting && wasteNeedsFirstCount(m_rows)) {
            auto *link = new kit::DashButton(t(QStringLiteral("inventory.waste.countFirstLink")));
            link->setObjectName(QStringLiteral("waste-count-first"));
            link->setVariant(kit::DashButtonVariant::Link);
            link->setButtonSize(kit::DashButtonSize::Compact);
            link->setAction([this] { countFirst(); });
            link->setOnIntent(
                [this] { shell::prefetchRoute(m_container, QStringLiteral("/inventory/counts")); });
            callout->addWidget(new WasteCallout(
                design::DashTone::Info, t(QStringLiteral("inventory.waste.countFirstHint")), link));
        }
        // A hidden widget takes no room in a Qt layout, so without a callout the column shows no
        // gap above the fields.
        m_callout->setVisible(callout->count() > 0);
        shape();
    }

    // Redraws the on-hand hint, the over-quantity line and the reading error from the current
    // draft. It reads the translator and format without watching them, since follow() already does
    // and ends by calling this.
    void shape()
    {
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        const api::BranchStockRow *row = chosen();
        if (row) {
            state::TranslateOptions args;
            args.args["qty"] = kit::dashFigure(format.fmtNumber(row->onHand)).toStdString();
            args.args["unit"] = unitLabel(t, row->unit).toStdString();
            m_form->setDescription(wasteKeys::ingredient,
                                   t(QStringLiteral("inventory.waste.onHandHint"), args));
        } else {
            // An empty text clears the hint left by an earlier choice.
            m_form->setDescription(wasteKeys::ingredient, QString());
        }
        // The row may be null here when no ingredient is chosen. With 3 on hand and 5 typed,
        // `exceeds` turns the line under the field on.
        const WasteQuantity quantity = wasteQuantity(draft().value(wasteKeys::quantity), row);
        if (m_exceeds)
            m_exceeds->setVisible(quantity.exceeds);
        // A text that does not read (a minus, a decimal comma) says why at once: the record
        // button is off, so no save attempt would show it.
        if (kit::DashTextField *field = m_form->textField(wasteKeys::quantity)) {
            const state::NumberRefusal refusal
                = state::readQuantity(draft().value(wasteKeys::quantity)).refusal;
            // Blank is treated like a readable number, so an empty field carries no error while
            // the user has yet to type.
            if (refusal == state::NumberRefusal::None || refusal == state::NumberRefusal::Blank)
                field->setErrorText(std::nullopt);
            else
                field->setErrorText(t(QString::fromLatin1(
                    state::numberRefusalKey(state::NumberKind::Quantity, refusal))));
        }
    }

    void countFirst()
    {
        // Copied to a local first, because closing the route may destroy this dialog and
        // m_navigate with it. Nothing after the pop may touch a member.
        const auto navigate = m_navigate;
        if (route())
            route()->pop(QVariant(false));
        if (navigate)
            navigate(QStringLiteral("/inventory/counts"));
    }

    QString m_branchId;
    std::function<void(const QString &)> m_navigate;
    // The last stock that arrived, kept between updates; chosen() hands out pointers into it.
    QList<api::BranchStockRow> m_rows;
    pages::FormView *m_form = nullptr;
    QWidget *m_callout = nullptr;
    design::VeltoClippedText *m_exceeds = nullptr;
};

} // namespace

kit::DashOverlayRoute *showRecordWasteDialog(QWidget *context,
                                             platform::ProviderContainer &container,
                                             QString branchId,
                                             std::optional<QString> presetIngredientId,
                                             std::function<void(const QString &path)> navigate)
{
    // The builder below may run after the opener is gone; the guarded pointer then gives null
    // instead of a dangling address. The container is captured by reference and must outlive the
    // dialog.
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(context, [&container, branchId, presetIngredientId, navigate,
                                           opener](kit::DashOverlayRoute *route) {
        return new RecordWasteDialog(container, route, branchId, presetIngredientId, navigate,
                                     opener);
    });
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kRecordWasteOpens("waste-dialog", "/inventory/today",
                                                     "today-log-waste", "branch");

} // namespace
