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
#include "pages/dialog_frame.h"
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

QCoro::Task<> sendWaste(QPointer<QWidget> dialog, QPointer<kit::DashOverlayRoute> route,
                        platform::ProviderContainer *container, QString branchId,
                        api::CreateWasteRequest request, std::function<void()> failed)
{
    const state::Translator t = container->read(state::tProvider);
    try {
        (void)co_await recordWaste(*container, branchId, std::move(request));
    } catch (...) {
        pages::dialogFailed(dialog, state::requestErrorText(std::current_exception(), t), failed);
        co_return;
    }
    if (dialog && route) {
        kit::DashToast::success(dialog, t(QStringLiteral("inventory.waste.recorded")));
        route->pop(QVariant(true));
    }
}

class RecordWasteDialog : public QWidget
{
public:
    RecordWasteDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                      QString branchId, std::optional<QString> preset,
                      std::function<void(const QString &)> navigate)
        : m_container(container)
        , m_route(route)
        , m_branchId(std::move(branchId))
        , m_navigate(std::move(navigate))
        , m_draft(wasteForm(), container.read(state::tProvider))
        , m_watcher(this, container, [this] { apply(); })
    {
        setObjectName(QStringLiteral("waste-dialog"));
        const state::Translator t = container.read(state::tProvider);
        m_draft.loadNew();
        if (preset)
            m_draft.assign(QStringLiteral("ingredient"), *preset);
        pages::DialogFrameSpec spec;
        spec.title = t(QStringLiteral("inventory.waste.recordTitle"));
        spec.description = t(QStringLiteral("inventory.waste.title"));
        spec.cancelLabel = t(QStringLiteral("common.cancel"));
        spec.submitLabel = t(QStringLiteral("inventory.waste.record"));
        spec.submitKey = QStringLiteral("waste-submit");
        spec.onSubmit = [this] { submit(); };
        const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
        frame.column->setSpacing(12);
        m_submit = frame.submit;
        if (frame.cancel) {
            frame.cancel->setObjectName(QStringLiteral("waste-cancel"));
            frame.cancel->setAction([this] {
                if (m_route)
                    m_route->pop(QVariant(false));
            });
        }
        m_callout = new QWidget(frame.body);
        auto *callout = new QVBoxLayout(m_callout);
        callout->setContentsMargins(0, 0, 0, 0);
        frame.column->addWidget(m_callout);
        m_form = new pages::FormView(m_draft, t, QStringLiteral("waste"));
        m_form->placeSideBySide({QStringLiteral("quantity"), QStringLiteral("reason")}, 160);
        m_form->setOnChanged([this](const QString &) { shape(); });
        m_form->setOnSubmit([this] { submit(); });
        if (kit::DashSelectField *ingredient = m_form->selectField(QStringLiteral("ingredient")))
            ingredient->select()->setSearchable(true);
        if (kit::DashTextField *quantity = m_form->textField(QStringLiteral("quantity"))) {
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
        if (kit::DashTextField *note = m_form->textField(QStringLiteral("note")))
            note->input()->setAccessibleName(t(QStringLiteral("inventory.waste.note")));
        m_form->guardLeaving(route);
        frame.column->addWidget(m_form);
        apply();
    }

    [[nodiscard]] pages::FormView *form() const { return m_form; }

private:
    [[nodiscard]] const api::BranchStockRow *chosen() const
    {
        const QString id = m_draft.text(QStringLiteral("ingredient"));
        for (const api::BranchStockRow &row : m_rows) {
            if (row.orgIngredientId == id)
                return &row;
        }
        return nullptr;
    }

    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const state::DashFormat format = m_watcher.watch(state::formatProvider);
        const auto stock = m_watcher.watch(branchStockProvider(m_branchId));
        if (const QList<api::BranchStockRow> *rows = stock.value())
            m_rows = *rows;
        const bool failed = !stock.value() && stock.hasError();
        const bool waiting = !stock.value() && !stock.hasError();
        std::vector<kit::DashOption> options;
        for (const api::BranchStockRow &row : m_rows) {
            kit::DashOption option = kit::dashOption(row.orgIngredientId, row.ingredientName);
            option.keywords = row.categoryName;
            const QString amount = quantityText(format, t, row.onHand, row.unit);
            if (row.onHand > 0) {
                option.detail = amount;
            } else if (row.onHand < 0) {
                state::TranslateOptions args;
                args.args["qty"] = amount.toStdString();
                option.detail = t(QStringLiteral("inventory.waste.belowZeroHint"), args);
            } else {
                option.detail = t(QStringLiteral("inventory.waste.nothingOnHand"));
            }
            options.push_back(std::move(option));
        }
        m_form->setOptions(QStringLiteral("ingredient"), std::move(options));
        // At most one callout: the failed stock with its retry, else the first count.
        QLayout *callout = m_callout->layout();
        while (QLayoutItem *item = callout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (failed) {
            auto *retry = new kit::DashButton(t(QStringLiteral("common.retry")));
            retry->setObjectName(QStringLiteral("waste-stock-retry"));
            retry->setVariant(kit::DashButtonVariant::Link);
            retry->setButtonSize(kit::DashButtonSize::Compact);
            retry->setLoading(stock.isLoading());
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
        m_callout->setVisible(callout->count() > 0);
        shape();
    }

    void shape()
    {
        const state::Translator t = m_container.read(state::tProvider);
        const state::DashFormat format = m_container.read(state::formatProvider);
        const api::BranchStockRow *row = chosen();
        if (row) {
            state::TranslateOptions args;
            args.args["qty"] = kit::dashFigure(format.fmtNumber(row->onHand)).toStdString();
            args.args["unit"] = unitLabel(t, row->unit).toStdString();
            m_form->setDescription(QStringLiteral("ingredient"),
                                   t(QStringLiteral("inventory.waste.onHandHint"), args));
        } else {
            m_form->setDescription(QStringLiteral("ingredient"), QString());
        }
        const WasteQuantity quantity = wasteQuantity(m_draft.text(QStringLiteral("quantity")), row);
        if (m_exceeds)
            m_exceeds->setVisible(quantity.exceeds);
        // A text that does not read (a minus, a decimal comma) says why at once: the record
        // button is off, so no save attempt would show it.
        if (kit::DashTextField *field = m_form->textField(QStringLiteral("quantity"))) {
            const state::NumberRefusal refusal
                = state::readQuantity(m_draft.text(QStringLiteral("quantity"))).refusal;
            if (refusal == state::NumberRefusal::None || refusal == state::NumberRefusal::Blank)
                field->setErrorText(std::nullopt);
            else
                field->setErrorText(t(QString::fromLatin1(
                    state::numberRefusalKey(state::NumberKind::Quantity, refusal))));
        }
        if (!m_draft.submitting())
            m_submit->setPressEnabled(wasteRequest(m_draft, row).has_value());
    }

    void countFirst()
    {
        const auto navigate = m_navigate;
        if (m_route)
            m_route->pop(QVariant(false));
        if (navigate)
            navigate(QStringLiteral("/inventory/counts"));
    }

    void submit()
    {
        const std::optional<api::CreateWasteRequest> request = wasteRequest(m_draft, chosen());
        if (!request || !m_form->submit())
            return;
        m_submit->setLoading(true);
        QPointer<RecordWasteDialog> self(this);
        (void)sendWaste(this, m_route, &m_container, m_branchId, *request, [self] {
            if (!self)
                return;
            self->m_draft.submitFailed(nullptr);
            self->m_submit->setLoading(false);
            self->shape();
        });
    }

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    QString m_branchId;
    std::function<void(const QString &)> m_navigate;
    state::FormDraft m_draft;
    platform::widgets::ProviderWatcher m_watcher;
    QList<api::BranchStockRow> m_rows;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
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
    return kit::showDashDialog(context, [&container, branchId, presetIngredientId,
                                         navigate](kit::DashOverlayRoute *route) {
        return new RecordWasteDialog(container, route, branchId, presetIngredientId, navigate);
    });
}

} // namespace velto::inventory
