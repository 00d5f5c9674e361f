#include "inventory/receive_dialog.h"

#include "inventory/po_number_input.h"

#include "pages/dialog_frame.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/overlays.h"
#include "state/data/header_transport.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/catalog.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>

namespace velto::inventory {

namespace {

constexpr int kReceiveDialogWidth = 768;
constexpr int kReceiveTableWidth = 560;

// Under the opening's key, not the host's: the figures of a retry may differ from the try whose
// answer was lost, and it is still the same delivery.
QCoro::Task<pages::FormSaved> sendReceive(platform::ProviderContainer *container, QString key,
                                          QString orderId, boost::json::object body)
{
    const int lines = int(body.at("lines").as_array().size());
    auto receiving
        = receivePurchaseOrder(container, std::move(key), std::move(orderId), std::move(body));
    const api::PurchaseOrderFull saved = co_await std::move(receiving);
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions options;
    options.count = lines;
    options.args["ref"] = poReference(t, saved).toStdString();
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("inventory.purchasing.receivedLines"), options), {}};
}

pages::FormHostSpec receiveHost(platform::ProviderContainer &container, const QString &orderId,
                                const QString &key)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("receive-dialog");
    host.fieldPrefix = QStringLiteral("receive");
    // The write marks the stock reads itself, also when its answer was lost.
    host.errorText = [t = container.read(state::tProvider)](const std::exception_ptr &failure) {
        return answerLost(failure) ? t(QStringLiteral("inventory.purchasing.mayBeBooked"))
                                   : state::requestErrorText(failure, t);
    };
    host.save = [container = &container, orderId, key](std::shared_ptr<api::DashboardApi>,
                                                       boost::json::object body) {
        return sendReceive(container, key, orderId, std::move(body));
    };
    return host;
}

pages::FormDialogSpec receiveFrame(const state::Translator &t)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("inventory.purchasing.receiveTitle"));
    frame.description = t(QStringLiteral("inventory.purchasing.partialHint"));
    frame.saveLabel = t(QStringLiteral("inventory.purchasing.receive"));
    frame.saveKey = QStringLiteral("receive-submit");
    return frame;
}

// `shaped` is a text already set in its directions (a quantity with its unit in words).
QLabel *figure(const QString &text, QWidget *parent, bool shaped = false)
{
    auto *label = new QLabel(shaped ? text : state::ltr(text), parent);
    label->setFont(design::DashType::mono().font());
    // A label lines up by its text's direction, which the isolate makes left to right.
    kit::dashKeepAtEnd(label);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent, bool end)
{
    auto *label = new QLabel(text.toUpper(), parent);
    label->setFont(design::DashType::small().font());
    label->setAlignment((end ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(parent).colors().textMuted);
    label->setPalette(palette);
    return label;
}

// A delivery's quantity, signed, in the order line's stock unit.
QString signedQuantity(const state::DashFormat &format, const state::Translator &t, double quantity,
                       const QString &unit)
{
    const QString text = state::quantityText(format, t, std::abs(quantity), unit, {});
    if (quantity > 0)
        return QLatin1Char('+') + text;
    if (quantity < 0)
        return QChar(0x2212) + text;
    return text;
}

} // namespace

ReceiveDialog::ReceiveDialog(platform::ProviderContainer &container, QString orderId,
                             kit::DashOverlayRoute *route, QWidget *parent)
    : ReceiveDialog(container, std::move(orderId), state::mintIdempotencyKey(), route, parent)
{}

ReceiveDialog::ReceiveDialog(platform::ProviderContainer &container, QString orderId, QString key,
                             kit::DashOverlayRoute *route, QWidget *parent)
    : FormDialog(container, route, receiveForm(), receiveHost(container, orderId, key),
                 receiveFrame(container.read(state::tProvider)), parent)
    , m_orderId(std::move(orderId))
    , m_key(std::move(key))
{
    const state::Translator t = container.read(state::tProvider);

    m_tabs = new kit::DashSegmentedControl(
        {kit::dashOption(QStringLiteral("receive"),
                         t(QStringLiteral("inventory.purchasing.receive"))),
         kit::dashOption(QStringLiteral("history"),
                         t(QStringLiteral("inventory.purchasing.deliveryHistory")))});
    m_tabs->setObjectName(QStringLiteral("receive-tabs"));
    m_tabs->setValue(QStringLiteral("receive"));
    m_tabs->setOnChanged(
        [this](const QVariant &value) { openHistory(value.toString() == u"history"); });
    // Above the form, whose one field is the lines.
    column()->insertWidget(0, m_tabs, 0, Qt::AlignLeading);

    m_receiveTab = new QWidget;
    auto *receiveColumn = new QVBoxLayout(m_receiveTab);
    receiveColumn->setContentsMargins(0, 0, 0, 0);
    // A refusal the service places on the lines shows under them.
    form()->setEditor(
        QStringLiteral("lines"),
        pages::editorWithErrorBelow(m_receiveTab, QStringLiteral("receive-lines-error"), this));
    m_historyTab = new QWidget;
    m_historyTab->setObjectName(QStringLiteral("receive-history"));
    m_historyColumn = new QVBoxLayout(m_historyTab);
    m_historyColumn->setContentsMargins(0, 0, 0, 0);
    m_historyColumn->setSpacing(12);
    m_historyTab->hide();
    column()->addWidget(m_historyTab);
    apply();
}

ReceiveDialog::~ReceiveDialog() = default;

PoNumberField *ReceiveDialog::quantityField(const QString &lineId) const
{
    for (const Line &line : m_lines) {
        if (line.id == lineId)
            return line.quantity;
    }
    return nullptr;
}

kit::DashTextInput *ReceiveDialog::quantityInput(const QString &lineId) const
{
    PoNumberField *field = quantityField(lineId);
    return field ? field->input() : nullptr;
}

kit::DashTextInput *ReceiveDialog::totalInput(const QString &lineId) const
{
    for (const Line &line : m_lines) {
        if (line.id == lineId)
            return line.total->input();
    }
    return nullptr;
}

bool ReceiveDialog::pastReceiving() const
{
    return m_order && (m_order->status == u"received" || m_order->status == u"cancelled");
}

void ReceiveDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto order = m_watcher.watch(purchaseOrderProvider(m_orderId));
    if (const auto *value = order.value()) {
        const std::string text = boost::json::serialize(value->toJson());
        const QString fingerprint = QString::fromStdString(text);
        if (fingerprint != m_fingerprint) {
            m_fingerprint = fingerprint;
            fill(*value);
        }
    } else {
        auto *layout = static_cast<QVBoxLayout *>(m_receiveTab->layout());
        delete m_state;
        if (order.hasError() && !order.isLoading()) {
            m_state = new kit::DashErrorState(
                state::requestErrorText(order.error(), t),
                [this] { m_container.invalidate(purchaseOrderProvider(m_orderId)); }, false, true);
        } else {
            m_state = new QWidget;
            auto *skeletons = new QVBoxLayout(m_state);
            skeletons->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 2; ++i)
                skeletons->addWidget(kit::dashSkeleton(std::nullopt, 40, 8));
        }
        m_state->setObjectName(QStringLiteral("receive-state"));
        layout->addWidget(m_state);
    }
    if (m_historyOpen)
        buildHistory();
    refresh();
}

void ReceiveDialog::fill(const api::PurchaseOrderFull &order)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    m_order = order;
    delete m_state;
    m_state = nullptr;
    if (auto *title = findChild<QLabel *>(QStringLiteral("dialog-title"))) {
        QString text = t(QStringLiteral("inventory.purchasing.receiveTitle"));
        if (order.supplierName && !order.supplierName->isEmpty())
            text += QStringLiteral(" · ") + *order.supplierName;
        title->setText(text);
    }
    // A newer order starts the typing over, on the receive tab: what remains is the dialog's
    // own value, no edit of the user's.
    discard();
    buildLines({});
    FormHost::fill(QStringLiteral("lines"), [this] {
        QVariantList values;
        for (const ReceiveLineText &line : typed())
            values.append(receiveLineValue(line));
        return values;
    }());
    m_tabs->setValue(QStringLiteral("receive"));
    m_historyOpen = false;
    m_historyTab->hide();
    form()->setVisible(true);
}

ReceiveDialog::Line ReceiveDialog::lineEntry(const api::PurchaseOrderLine &line, QWidget *parent,
                                             const QHash<QString, ReceiveLineText> &carry)
{
    const state::Translator t = m_container.read(state::tProvider);
    const double remaining = line.quantityOrdered - line.quantityReceived;
    const auto kept = carry.constFind(line.id);
    Line entry;
    entry.id = line.id;
    entry.order = line;
    entry.quantity
        = new PoNumberField(state::NumberKind::Quantity, t,
                            kept != carry.cend() ? kept->quantity : remainingText(line), parent);
    entry.quantity->input()->setObjectName(QStringLiteral("receive-qty-") + line.id);
    entry.quantity->input()->setLabel(t(QStringLiteral("inventory.purchasing.receiving"))
                                      + QStringLiteral(" · ") + line.ingredientName);
    entry.total = new PoNumberField(state::NumberKind::Money, t,
                                    kept != carry.cend() ? kept->total : QString(), parent);
    entry.total->input()->setObjectName(QStringLiteral("receive-total-") + line.id);
    entry.total->input()->setLabel(t(QStringLiteral("inventory.purchasing.invoiceTotal"))
                                   + QStringLiteral(" · ") + line.ingredientName);
    const bool off = remaining <= 0 || pastReceiving();
    entry.quantity->input()->setInputEnabled(!off);
    entry.total->input()->setInputEnabled(!off);
    entry.quantity->setOnTyped([this](const QString &) { keepLines(); });
    entry.total->setOnTyped([this](const QString &) { keepLines(); });
    return entry;
}

void ReceiveDialog::buildLines(const QHash<QString, ReceiveLineText> &carry)
{
    if (!m_order)
        return;
    delete m_table;
    m_lines.clear();
    m_phone = kit::DashBreakpoints::isPhone(this);
    // The inputs start with their texts: that is no typing.
    m_building = true;
    m_table = m_phone ? phoneLines(*m_order, carry) : wideLines(*m_order, carry);
    m_building = false;
    m_receiveTab->layout()->addWidget(m_table);
    refresh();
}

void ReceiveDialog::keepLines()
{
    if (m_building)
        return;
    QVariantList values;
    for (const ReceiveLineText &line : typed())
        values.append(receiveLineValue(line));
    (void)draft().setValue(QStringLiteral("lines"), values);
    refresh();
}

QWidget *ReceiveDialog::wideLines(const api::PurchaseOrderFull &order,
                                  const QHash<QString, ReceiveLineText> &carry)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("receive-lines"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *grid = new QWidget;
    grid->setMinimumWidth(kReceiveTableWidth);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(8);
    const std::vector<std::pair<const char *, int>> columns{
        {"inventory.catalog.name", 0},
        {"inventory.purchasing.qtyOrdered", 80},
        {"inventory.purchasing.alreadyReceived", 80},
        {"inventory.purchasing.remaining", 80},
        {"inventory.purchasing.receiving", 96},
        {"inventory.purchasing.invoiceTotal", 144}};
    for (int c = 0; c < int(columns.size()); ++c) {
        layout->addWidget(heading(t(QString::fromLatin1(columns[c].first)), grid, c > 0), 0, c);
        if (columns[c].second)
            layout->setColumnMinimumWidth(c, columns[c].second);
    }
    layout->setColumnStretch(0, 1);
    // The name stays legible; a narrow dialog scrolls the table sideways instead.
    layout->setColumnMinimumWidth(0, 112);
    int row = 1;
    for (const api::PurchaseOrderLine &line : order.lines) {
        auto *name = new design::VeltoClippedText(line.ingredientName, grid);
        name->setObjectName(QStringLiteral("receive-line-") + line.id);
        layout->addWidget(name, row, 0);
        const double remaining = line.quantityOrdered - line.quantityReceived;
        layout->addWidget(
            figure(state::quantityText(format, t, line.quantityOrdered, line.purchaseUnit), grid,
                   true),
            row, 1);
        layout->addWidget(figure(format.fmtNumber(line.quantityReceived), grid), row, 2);
        layout->addWidget(figure(format.fmtNumber(remaining), grid), row, 3);
        Line entry = lineEntry(line, grid, carry);
        entry.quantity->setFixedWidth(96);
        entry.total->setFixedWidth(112);
        layout->addWidget(entry.quantity, row, 4);
        layout->addWidget(entry.total, row, 5, Qt::AlignTrailing);
        m_lines.push_back(entry);
        ++row;
    }
    scroll->setWidget(grid);
    scroll->setAttribute(Qt::WA_StyledBackground);
    scroll->setStyleSheet(
        QStringLiteral("#receive-lines { border: 1px solid %1; border-radius: 10px; }")
            .arg(design::VeltoTheme::of(this).colors().border.name()));
    return scroll;
}

QWidget *ReceiveDialog::phoneLines(const api::PurchaseOrderFull &order,
                                   const QHash<QString, ReceiveLineText> &carry)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const QColor muted = design::VeltoTheme::of(this).colors().textMuted;
    // One card per line: the figures as label and value, the two inputs side by side under them.
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("receive-lines"));
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const api::PurchaseOrderLine &line : order.lines) {
        auto *card = new QWidget;
        auto *body = new QVBoxLayout(card);
        body->setContentsMargins(0, 0, 0, 0);
        body->setSpacing(8);
        auto *name = new design::VeltoClippedText(line.ingredientName, card);
        name->setTextStyle(design::DashType::bodyMedium());
        body->addWidget(name);
        auto *figures = new QGridLayout;
        figures->setHorizontalSpacing(12);
        figures->setVerticalSpacing(4);
        figures->setColumnStretch(0, 1);
        const double remaining = line.quantityOrdered - line.quantityReceived;
        const std::vector<std::pair<const char *, QString>> rows{
            {"inventory.purchasing.qtyOrdered",
             state::quantityText(format, t, line.quantityOrdered, line.purchaseUnit)},
            {"inventory.purchasing.alreadyReceived", format.fmtNumber(line.quantityReceived)},
            {"inventory.purchasing.remaining", format.fmtNumber(remaining)}};
        for (int r = 0; r < int(rows.size()); ++r) {
            auto *label = new QLabel(t(QString::fromLatin1(rows[std::size_t(r)].first)), card);
            label->setFont(design::DashType::small().font());
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, muted);
            label->setPalette(palette);
            figures->addWidget(label, r, 0);
            // The first row's unit is in words, set in its directions already.
            figures->addWidget(figure(rows[std::size_t(r)].second, card, r == 0), r, 1);
        }
        body->addLayout(figures);
        Line entry = lineEntry(line, card, carry);
        auto *inputs = new QHBoxLayout;
        inputs->setSpacing(12);
        const auto labelled = [&](const char *key, QWidget *input) {
            auto *box = new QVBoxLayout;
            box->setSpacing(4);
            auto *label = new QLabel(t(QString::fromLatin1(key)), card);
            label->setFont(design::DashType::small().font());
            box->addWidget(label);
            box->addWidget(input);
            inputs->addLayout(box, 1);
        };
        labelled("inventory.purchasing.receiving", entry.quantity);
        labelled("inventory.purchasing.invoiceTotal", entry.total);
        body->addLayout(inputs);
        m_lines.push_back(entry);
        auto *framed = new kit::DashCard(card, cards, 12);
        framed->setObjectName(QStringLiteral("receive-line-") + line.id);
        column->addWidget(framed);
    }
    return cards;
}

void ReceiveDialog::resizeEvent(QResizeEvent *event)
{
    FormDialog::resizeEvent(event);
    // Crossing the phone width lays the lines out again, keeping what was typed.
    if (m_order && kit::DashBreakpoints::isPhone(this) != m_phone) {
        QHash<QString, ReceiveLineText> carry;
        for (const ReceiveLineText &line : typed())
            carry.insert(line.lineId, line);
        QPointer<ReceiveDialog> self(this);
        QMetaObject::invokeMethod(
            this,
            [self, carry] {
                if (self && kit::DashBreakpoints::isPhone(self) != self->m_phone)
                    self->buildLines(carry);
            },
            Qt::QueuedConnection);
    }
}

QList<ReceiveLineText> ReceiveDialog::typed() const
{
    QList<ReceiveLineText> out;
    for (const Line &line : m_lines)
        out.append({line.id, line.quantity->text(), line.total->text()});
    return out;
}

void ReceiveDialog::refresh()
{
    const auto rules = m_container.read(state::catalogPortProvider);
    for (const Line &line : m_lines) {
        std::optional<std::int64_t> expected;
        if (rules)
            expected = expectedDeliveryCost(*rules, line.order, line.quantity->text());
        line.total->input()->setPlaceholder(expected ? piastresToEgpFixed(*expected)
                                                     : state::kMissingText);
    }
    kit::DashButton *submit = saveButton();
    if (!submit)
        return;
    submit->setVisible(!pastReceiving());
    submit->setEnabled(prepare());
    submit->setLoading(busy());
}

bool ReceiveDialog::prepare()
{
    return m_order && !busy() && !pastReceiving() && receiveBody(typed()).has_value();
}

void ReceiveDialog::stateChanged()
{
    FormDialog::stateChanged();
    refresh();
}

void ReceiveDialog::submit()
{
    press();
}

void ReceiveDialog::openHistory(bool open)
{
    if (open && !m_historyOpen)
        m_container.invalidate(poReceiptsProvider(m_orderId));
    m_historyOpen = open;
    // The control shows the tab the dialog holds, not the one it was made with.
    m_tabs->setValue(open ? QStringLiteral("history") : QStringLiteral("receive"));
    form()->setVisible(!open);
    m_historyTab->setVisible(open);
    if (open)
        buildHistory();
}

const api::PurchaseOrderLine *ReceiveDialog::orderedLineOf(const api::GoodsReceiptLine &line) const
{
    if (!m_order)
        return nullptr;
    for (const api::PurchaseOrderLine &ordered : m_order->lines) {
        if (line.purchaseOrderLineId ? ordered.id == *line.purchaseOrderLineId
                                     : ordered.orgIngredientId == line.orgIngredientId)
            return &ordered;
    }
    return nullptr;
}

void ReceiveDialog::buildHistory()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto receipts = m_watcher.watch(poReceiptsProvider(m_orderId));
    while (QLayoutItem *item = m_historyColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto *list = receipts.value();
    if (!list && receipts.hasError() && !receipts.isLoading()) {
        m_historyColumn->addWidget(new kit::DashErrorState(
            state::requestErrorText(receipts.error(), t),
            [this] { m_container.invalidate(poReceiptsProvider(m_orderId)); }, false, true));
        return;
    }
    if (!list) {
        for (int i = 0; i < 2; ++i)
            m_historyColumn->addWidget(kit::dashSkeleton(std::nullopt, 72, 10));
        return;
    }
    if (list->isEmpty()) {
        m_historyColumn->addWidget(
            new kit::DashEmptyState(t(QStringLiteral("inventory.purchasing.noDeliveries"))));
        return;
    }
    for (const api::GoodsReceipt &receipt : *list) {
        auto *card = new kit::DashCard(nullptr, nullptr, 0);
        card->setObjectName(QStringLiteral("receipt-") + receipt.id);
        // The card keeps its own layout: the receipt is its one child.
        auto *body = new QWidget(card);
        card->setChild(body);
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(16, 12, 16, 12);
        column->setSpacing(6);
        auto *header = new QHBoxLayout;
        auto *when = new QLabel(
            state::isolate(format.fmtDateTime(state::Instant(receipt.receivedAt))), card);
        when->setObjectName(QStringLiteral("receipt-when"));
        when->setFont(design::DashType::mono().font());
        header->addWidget(when);
        if (receipt.isReturn)
            header->addWidget(new kit::DashStatusPill(
                t(QStringLiteral("inventory.purchasing.return")), design::DashTone::Danger));
        header->addStretch(1);
        auto *who = new QLabel(receipt.receivedByName.value_or(receipt.receivedBy), card);
        who->setTextFormat(Qt::PlainText);
        header->addWidget(who);
        column->addLayout(header);
        for (const api::GoodsReceiptLine &line : receipt.lines) {
            auto *row = new QHBoxLayout;
            auto *name = new design::VeltoClippedText(line.ingredientName, card);
            row->addWidget(name, 1);
            // The service counts a delivery in the stock unit and prices it by that unit: a line
            // ordered by the kilogram reads in kilograms at its price per kilogram, as ordered,
            // not in grams at a six-decimal cost.
            const api::PurchaseOrderLine *ordered = orderedLineOf(line);
            const double per
                = ordered && !ordered->purchaseUnit.isEmpty() && ordered->unitsPerPurchaseUnit > 0
                      ? ordered->unitsPerPurchaseUnit
                      : 0;
            const QString unit = per > 0   ? ordered->purchaseUnit
                                 : ordered ? ordered->unit
                                           : QString();
            row->addWidget(figure(
                signedQuantity(format, t, per > 0 ? line.quantity / per : line.quantity, unit),
                card));
            row->addWidget(figure(line.lineCost ? format.fmtMoney(state::Piastres(*line.lineCost))
                                                : state::kMissingText,
                                  card));
            QString cost = state::kMissingText;
            if (line.unitCostExact && per > 0)
                cost = format.fmtMoney(*line.unitCostExact * per);
            else if (line.unitCostExact)
                cost = format.fmtNumber(*line.unitCostExact / 100.0, state::NumberOptions{6, 6});
            auto *unitCost = figure(cost, card);
            unitCost->setObjectName(QStringLiteral("receipt-unit-cost"));
            row->addWidget(unitCost);
            column->addLayout(row);
        }
        m_historyColumn->addWidget(card);
    }
}

kit::DashOverlayRoute *showReceiveDialog(QWidget *context, platform::ProviderContainer &container,
                                         QString orderId)
{
    return pages::showFormDialog(
        context,
        [&container, orderId](kit::DashOverlayRoute *route) {
            return new ReceiveDialog(container, orderId, route);
        },
        kReceiveDialogWidth);
}

} // namespace velto::inventory
