/*
 * Drives receiving against one purchase order, as a form of quantities and invoice totals beside a
 * history of earlier deliveries. apply() watches the order and hands a changed one to fill(),
 * which stores it in the optional shared with the line table's hooks, resets the draft to what
 * remains and returns to the receive tab. Form changes come back through stateChanged() to
 * refresh(), which asks prepare() whether the button may be pressed. A save runs through the
 * host's hook into sendReceive(). The history is built only while its tab is open, and rebuilt on
 * each apply() while it stays open.
 */
#include "inventory/receive_dialog.h"

#include "pages/declared_dialogs.h"
#include "pages/form_lines.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "state/data/header_transport.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/dash_format.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/ports/catalog.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>

namespace velto::inventory {

namespace {

// Wider than the 660 below which the line table turns into cards, so at its full width the dialog
// leaves room for the table.
constexpr int kReceiveDialogWidth = 768;
// What was ordered with its unit beside it: the figure's room, the gap and the unit's.
constexpr int kReceiveOrderedWidth = 56 + 8 + 48;
// The table's own width; receiveLines() adds 80 to it and switches to cards below 660.
constexpr int kReceiveTableWidth = 580;
// The least width of each of a history line's three figures off the phone, so quantity, cost and
// unit cost stand in columns from line to line.
constexpr int kReceiptCellWidth = 112;

// A coroutine, so the order id, the body and the API handle come by value and live in its frame
// across the wait. The container is a bare pointer read again after the answer, so it must outlive
// the request.
QCoro::Task<pages::FormSaved> sendReceive(std::shared_ptr<api::DashboardApi> api,
                                          platform::ProviderContainer *container, QString orderId,
                                          boost::json::object body)
{
    // Counted before the body is moved into the request below; afterwards its lines could no
    // longer be read. The body must hold a "lines" array, as at() and as_array() throw otherwise.
    const int lines = int(body.at("lines").as_array().size());
    auto receiving
        = receivePurchaseOrder(std::move(api), container, std::move(orderId), std::move(body));
    const api::PurchaseOrderFull saved = co_await std::move(receiving);
    // Read only once the answer is in, so the message uses the translator current at that time.
    const state::Translator t = container->read(state::tProvider);
    state::TranslateOptions options;
    // The count passed with the text is the number of lines sent in this delivery, not the number
    // on the order: two lines sent from an order of five gives 2.
    options.count = lines;
    options.args["ref"] = poReference(t, saved).toStdString();
    co_return pages::FormSaved{
        std::nullopt, t(QStringLiteral("inventory.purchasing.receivedLines"), options), {}};
}

// The name, error wording and save call that the form host needs for this dialog. The save hook
// keeps its own copy of the order id but only the container's address.
pages::FormHostSpec receiveHost(platform::ProviderContainer &container, const QString &orderId)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("receive-dialog");
    host.fieldPrefix = QStringLiteral("receive");
    // The write marks the stock reads itself, also when its answer was lost.
    host.errorText = [t = container.read(state::tProvider)](const std::exception_ptr &failure) {
        // A lost answer leaves it open whether the delivery was booked, so it gets a wording of
        // its own; other failures show the request's error text.
        return answerLost(failure) ? t(QStringLiteral("inventory.purchasing.mayBeBooked"))
                                   : state::requestErrorText(failure, t);
    };
    host.save = [container = &container, orderId](std::shared_ptr<api::DashboardApi> api,
                                                  boost::json::object body) {
        return sendReceive(std::move(api), container, orderId, std::move(body));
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

// Changes a copy of the label's palette and sets it back, since palette() gives a const reference.
// Only the text colour differs; the other roles stay.
void mute(QLabel *label, const design::VeltoColors &colors)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colors.textMuted);
    label->setPalette(palette);
}

// Only these two statuses end receiving. Any other status, a partly received order's included,
// leaves the inputs and the button open as far as this check goes.
bool receivePast(const api::PurchaseOrderFull &order)
{
    return order.status == u"received" || order.status == u"cancelled";
}

// The pointer looks into the order's own list, so it holds only until fill() assigns a newer
// order; use it at once and don't store it. Null while no order has arrived, or when no line has
// that id.
const api::PurchaseOrderLine *receiveOrderLine(const std::optional<api::PurchaseOrderFull> &order,
                                               const QString &lineId)
{
    if (order)
        for (const api::PurchaseOrderLine &line : order->lines)
            if (line.id == lineId)
                return &line;
    return nullptr;
}

// The order's lines as a table of what was ordered, received and remains beside the two figures
// typed; a card per line on a narrow dialog. A line with nothing left, or an order past
// receiving, takes no input; the invoice total's placeholder is the order's share of its cost.
pages::FormLinesSpec receiveLines(platform::ProviderContainer &container,
                                  std::shared_ptr<std::optional<api::PurchaseOrderFull>> order)
{
    // The translator and format are copied into the hooks below, so they stay as they were when
    // the dialog was made. The order is different: it is reached through the shared pointer at
    // each call.
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    const std::shared_ptr<state::CatalogPort> rules = container.read(state::catalogPortProvider);
    // Captures the shared pointer, not the order, which is still empty when the constructor builds
    // this spec. Each call therefore finds the order that fill() stored last.
    const auto ordered = [order](const pages::FormLine &line) {
        return receiveOrderLine(*order, line.value(receiveLineKeys::line_id));
    };
    pages::FormLinesSpec spec;
    spec.fixed = true;
    spec.checksAsTyped = true;
    // 580 + 80 = 660: below that width the lines show as cards.
    spec.narrowBelow = kReceiveTableWidth + 80;
    // The first four names are the keys of the figures declared below, the last two the form's
    // input fields; a key renamed in one place must be renamed in the other.
    spec.rows = {{QStringLiteral("name"), QStringLiteral("ordered"), QStringLiteral("received"),
                  QStringLiteral("remaining"), receiveLineKeys::quantity.name(),
                  receiveLineKeys::total.name()}};
    // The name is left out here because the card takes it from spec.title.
    spec.narrowRows
        = {{QStringLiteral("ordered"), QStringLiteral("received"), QStringLiteral("remaining")},
           {receiveLineKeys::quantity.name(), receiveLineKeys::total.name()}};
    // Turns a text made from an order line into one made from a form line, by looking the order
    // line up first. The lookup can fail, so the null check sits here once and the figure is then
    // blank.
    const auto figureOf = [ordered](std::function<QString(const api::PurchaseOrderLine &)> text) {
        return [ordered, text](const pages::FormLine &line) {
            const api::PurchaseOrderLine *of = ordered(line);
            return of ? text(*of) : QString();
        };
    };
    spec.figures = {
        {QStringLiteral("name"), QStringLiteral("inventory.catalog.name"),
         figureOf([](const api::PurchaseOrderLine &line) { return line.ingredientName; }), true},
        // At a set width, its unit a word beside it, so the columns stand level line to line.
        {QStringLiteral("ordered"), QStringLiteral("inventory.purchasing.qtyOrdered"),
         figureOf([format](const api::PurchaseOrderLine &line) {
             return state::ltr(format.fmtNumber(line.quantityOrdered));
         }),
         false, kReceiveOrderedWidth, figureOf([t](const api::PurchaseOrderLine &line) {
             return state::unitLabel(t, line.purchaseUnit);
         })},
        {QStringLiteral("received"), QStringLiteral("inventory.purchasing.alreadyReceived"),
         figureOf([format](const api::PurchaseOrderLine &line) {
             return state::ltr(format.fmtNumber(line.quantityReceived));
         })},
        {QStringLiteral("remaining"), QStringLiteral("inventory.purchasing.remaining"),
         figureOf([format](const api::PurchaseOrderLine &line) {
             // Worked out from the two order figures, not from what is typed: 10 ordered and 4
             // received reads 6, and stays 6 while the user types 2.
             return state::ltr(format.fmtNumber(line.quantityOrdered - line.quantityReceived));
         })},
    };
    spec.title = [ordered](const pages::FormLine &line) {
        const api::PurchaseOrderLine *of = ordered(line);
        return of ? of->ingredientName : QString();
    };
    spec.enabled = [order, ordered](const pages::FormLine &line, const QString &) {
        const api::PurchaseOrderLine *of = ordered(line);
        // The order is dereferenced last on purpose: a line found proves that the optional is
        // filled, so the check must not move ahead of it. With 10 ordered and 10 received the
        // difference is 0 and both inputs are off.
        return of && of->quantityOrdered - of->quantityReceived > 0 && !receivePast(**order);
    };
    spec.placeholder = [ordered, rules](const pages::FormLine &line, const QString &key) {
        if (key != receiveLineKeys::total)
            return QString();
        const api::PurchaseOrderLine *of = ordered(line);
        std::optional<std::int64_t> expected;
        // Takes the quantity as typed at this moment, so the expected cost follows the field.
        // Without an order line, the catalog rules or a cost to work from, the missing mark stands
        // instead of a figure.
        if (of && rules)
            expected = expectedDeliveryCost(*rules, *of, line.value(receiveLineKeys::quantity));
        return expected ? state::moneyFieldText(state::Piastres(*expected)) : state::kMissingText;
    };
    return spec;
}

// A delivery's quantity, signed, in the order line's stock unit.
QString signedQuantity(const state::DashFormat &format, const state::Translator &t, double quantity,
                       const QString &unit)
{
    // The amount is formatted without its sign and the sign put in front by hand: 3 gets a plus,
    // -3 a true minus sign (U+2212), and 0 neither.
    const QString text = state::quantityText(format, t, std::abs(quantity), unit, {});
    if (quantity > 0)
        return QLatin1Char('+') + text;
    if (quantity < 0)
        return QChar(0x2212) + text;
    return text;
}

} // namespace

// Makes the still empty order once and passes it on, so that the dialog and the line hooks share
// the same one.
ReceiveDialog::ReceiveDialog(platform::ProviderContainer &container, QString orderId,
                             kit::DashOverlayRoute *route, QWidget *parent)
    : ReceiveDialog(container, std::move(orderId),
                    std::make_shared<std::optional<api::PurchaseOrderFull>>(), route, parent)
{}

// The base is built before the members, so receiveHost() reads the order id before it is moved
// into m_orderId. In the body only m_order may be used, as the parameter has been moved from.
ReceiveDialog::ReceiveDialog(platform::ProviderContainer &container, QString orderId, Order order,
                             kit::DashOverlayRoute *route, QWidget *parent)
    : FormDialog(container, route, receiveForm(), receiveHost(container, orderId),
                 receiveFrame(container.read(state::tProvider)), parent)
    , m_orderId(std::move(orderId))
    , m_order(std::move(order))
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
    // Leaning towards the history fetches it afresh before the press lands, once.
    m_tabs->setOnIntent([this](const QVariant &value) {
        // Does nothing when the history is already open or was fetched by an earlier intent that
        // no press has used up yet, so moving over the tab repeatedly costs one request.
        if (value.toString() != u"history" || m_historyOpen || m_historyWarmed)
            return;
        m_historyWarmed = true;
        // Invalidated first, so the prefetch asks the service instead of settling for receipts
        // already cached.
        m_container.invalidate(poReceiptsProvider(m_orderId));
        state::DashPrefetcher(m_container).warm(poReceiptsProvider(m_orderId));
    });
    // Above the form, whose one field is the lines.
    column()->insertWidget(0, m_tabs, 0, Qt::AlignLeading);
    // Given m_order itself, not a copy of its content; this is what lets the hooks see an order
    // that arrives later.
    m_lines
        = new pages::FormLines(*form(), receiveKeys::lines, t, receiveLines(container, m_order));
    m_historyTab = new QWidget;
    m_historyTab->setObjectName(QStringLiteral("receive-history"));
    m_historyColumn = new QVBoxLayout(m_historyTab);
    m_historyColumn->setContentsMargins(0, 0, 0, 0);
    m_historyColumn->setSpacing(12);
    m_historyTab->hide();
    column()->addWidget(m_historyTab);
    // Last, because an order already cached goes straight into fill(), which uses the tabs, the
    // lines and the history widget.
    apply();
}

ReceiveDialog::~ReceiveDialog() = default;

// The position is looked up in the draft, which fill() writes in the order's line order. Gives -1
// for an id that is not there.
int ReceiveDialog::indexOf(const QString &lineId) const
{
    const QList<ReceiveLineText> lines = receiveLinesOf(draft().value(receiveKeys::lines));
    for (int index = 0; index < int(lines.size()); ++index)
        if (lines[index].lineId == lineId)
            return index;
    return -1;
}

kit::DashTextField *ReceiveDialog::quantityField(const QString &lineId) const
{
    // The cast also turns a missing field, or one of another kind, into null, which
    // quantityInput() checks for.
    return dynamic_cast<kit::DashTextField *>(
        m_lines->field(indexOf(lineId), receiveLineKeys::quantity));
}

kit::DashTextField *ReceiveDialog::totalField(const QString &lineId) const
{
    return dynamic_cast<kit::DashTextField *>(
        m_lines->field(indexOf(lineId), receiveLineKeys::total));
}

kit::DashTextInput *ReceiveDialog::quantityInput(const QString &lineId) const
{
    kit::DashTextField *field = quantityField(lineId);
    return field ? field->input() : nullptr;
}

kit::DashTextInput *ReceiveDialog::totalInput(const QString &lineId) const
{
    kit::DashTextField *field = totalField(lineId);
    return field ? field->input() : nullptr;
}

// False while no order has arrived; callers that need one must test m_order as well, as prepare()
// does.
bool ReceiveDialog::pastReceiving() const
{
    return *m_order && receivePast(**m_order);
}

void ReceiveDialog::apply()
{
    // Watched here, while fill() and buildHistory() only read it: this is the method that follow()
    // runs again on a change.
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto order = m_watcher.watch(purchaseOrderProvider(m_orderId));
    if (const auto *value = order.value()) {
        // The whole order is compared by its serialized JSON. A refetch that brings the same
        // content leaves the typed figures alone, while a quantity received gone from 4 to 6
        // counts as a new order and starts the form over.
        const std::string text = boost::json::serialize(value->toJson());
        const QString fingerprint = QString::fromStdString(text);
        if (fingerprint != m_fingerprint) {
            m_fingerprint = fingerprint;
            fill(*value);
        }
    } else {
        // The placeholder is made anew on each pass without an order, as it may change from
        // skeletons to an error. Deleting null on the first pass is harmless.
        delete m_state;
        // A first failure stays while its retry runs, the retry busy.
        if (order.hasError()) {
            m_state = new kit::DashErrorState(
                state::requestErrorText(order.error(), t),
                [this] { m_container.invalidate(purchaseOrderProvider(m_orderId)); },
                order.isLoading(), true);
        } else {
            m_state = new QWidget;
            auto *skeletons = new QVBoxLayout(m_state);
            skeletons->setContentsMargins(0, 0, 0, 0);
            for (int i = 0; i < 2; ++i)
                skeletons->addWidget(kit::dashSkeleton(std::nullopt, 40, 8));
        }
        m_state->setObjectName(QStringLiteral("receive-state"));
        // Position 1 is just under the tabs, which the constructor put at 0.
        column()->insertWidget(1, m_state);
    }
    // Rebuilt after the order is dealt with, since the history takes its units from the order's
    // lines. If fill() ran, it closed the history and this is skipped.
    if (m_historyOpen)
        buildHistory();
    refresh();
}

// The order of steps matters: the new order is stored before the lines refresh, because their
// hooks read it, and the old draft is discarded before the new values go in.
void ReceiveDialog::fill(const api::PurchaseOrderFull &order)
{
    const state::Translator t = m_container.read(state::tProvider);
    *m_order = order;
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
    QVariantList values;
    // The total starts empty, so its placeholder shows the expected cost. The quantity starts as
    // what remains: 10 ordered and 4 received fills in 6.
    for (const api::PurchaseOrderLine &line : order.lines)
        values.append(receiveLineValue({line.id, remainingText(line), QString()}));
    // Qualified because this class's own fill(), which takes an order, hides the base's.
    FormHost::fill(receiveKeys::lines, values);
    m_lines->refresh();
    m_tabs->setValue(QStringLiteral("receive"));
    m_historyOpen = false;
    m_historyTab->hide();
    form()->setVisible(true);
}

void ReceiveDialog::refresh()
{
    kit::DashButton *submit = saveButton();
    if (!submit)
        return;
    // The history tab books nothing: its press would receive the hidden tab's lines.
    submit->setVisible(!pastReceiving() && !m_historyOpen);
    // The same test that guards the save decides whether the button is enabled, so the two cannot
    // disagree.
    submit->setEnabled(prepare());
    submit->setLoading(busy());
}

// Says whether a delivery may be sent now: an order is loaded, no save is running, the order is
// still open to receiving, the receive tab is showing and the draft makes a body. The checks run
// left to right, so the lines are parsed only when the cheap ones pass.
bool ReceiveDialog::prepare()
{
    return *m_order && !busy() && !pastReceiving() && !m_historyOpen
           && receiveBody(receiveLinesOf(draft().value(receiveKeys::lines))).has_value();
}

void ReceiveDialog::stateChanged()
{
    // The base handles the change first; refresh() then sets the button from the resulting state.
    FormDialog::stateChanged();
    refresh();
}

void ReceiveDialog::submit()
{
    press();
}

void ReceiveDialog::openHistory(bool open)
{
    // Fetched afresh on the way in, unless the intent just did.
    if (open && !m_historyOpen && !m_historyWarmed)
        m_container.invalidate(poReceiptsProvider(m_orderId));
    // The intent's fetch counts for one entry only. Leaning and then pressing fetches once; going
    // back and pressing again without leaning invalidates once more.
    if (open && !m_historyOpen)
        m_historyWarmed = false;
    // Set before buildHistory() and refresh(), as refresh() hides the button by this flag.
    m_historyOpen = open;
    // The control shows the tab the dialog holds, not the one it was made with.
    m_tabs->setValue(open ? QStringLiteral("history") : QStringLiteral("receive"));
    form()->setVisible(!open);
    m_historyTab->setVisible(open);
    if (open)
        buildHistory();
    refresh();
}

// A delivered line that names its order line is matched by that id alone, with no falling back to
// the ingredient. Without an id the first order line with the same ingredient is taken, even if
// several share it.
const api::PurchaseOrderLine *ReceiveDialog::orderedLineOf(const api::GoodsReceiptLine &line) const
{
    if (!*m_order)
        return nullptr;
    for (const api::PurchaseOrderLine &ordered : (*m_order)->lines) {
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
    // Watched, not read, so that receipts arriving later bring the dialog round to rebuild this
    // tab.
    const auto receipts = m_watcher.watch(poReceiptsProvider(m_orderId));
    // takeAt() hands the item over to the caller and leaves its widget alive, so both are deleted
    // here; otherwise the old cards would stay under the new ones.
    while (QLayoutItem *item = m_historyColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto *list = receipts.value();
    // An error shows only when there is no list and no retry is running. A list already held stays
    // on view through a failed refetch, and a retry after a first failure shows the skeletons.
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
    // Only the first receipts become cards; the rest are counted in the row at the end.
    const qsizetype shown = kit::dashRowsShown(list->size());
    for (const api::GoodsReceipt &receipt : list->mid(0, shown)) {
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
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        auto *who = new QLabel(receipt.receivedByName.value_or(receipt.receivedBy), card);
        who->setObjectName(QStringLiteral("receipt-by"));
        // A name is data from the service; by default QLabel would render one that looks like
        // markup as rich text.
        who->setTextFormat(Qt::PlainText);
        mute(who, colors);
        header->addWidget(who);
        column->addLayout(header);
        bool first = true;
        const bool phone = kit::DashBreakpoints::isPhone(this);
        for (const api::GoodsReceiptLine &line : receipt.lines) {
            if (!first)
                column->addWidget(new design::VeltoHairline(true, card));
            first = false;
            auto *row = new QHBoxLayout;
            // On a phone the name stands over its figures, spread across the card; else the
            // figures end the line in cells of their own.
            auto *name = new design::VeltoClippedText(line.ingredientName, card);
            if (phone)
                column->addWidget(name);
            else
                row->addWidget(name, 1);
            const auto cell = [phone, &row](QLabel *shown) {
                if (!phone)
                    shown->setMinimumWidth(kReceiptCellWidth);
                // On a phone the figures share the width by equal stretch; elsewhere they keep
                // their minimum width and the name takes the rest.
                row->addWidget(shown, phone ? 1 : 0);
            };
            // The service counts a delivery in the stock unit and prices it by that unit: a line
            // ordered by the kilogram reads in kilograms at its price per kilogram, as ordered,
            // not in grams at a six-decimal cost.
            const api::PurchaseOrderLine *ordered = orderedLineOf(line);
            // How many stock units make one purchase unit, or 0 when there is nothing to convert
            // by: no order line, no purchase unit or no positive factor. The 0 also keeps the
            // division below from being reached.
            const double per
                = ordered && !ordered->purchaseUnit.isEmpty() && ordered->unitsPerPurchaseUnit > 0
                      ? ordered->unitsPerPurchaseUnit
                      : 0;
            // The unit must match the figure beside it: the purchase unit if converted, else the
            // order line's stock unit, and none when the order line is unknown.
            const QString unit = per > 0   ? ordered->purchaseUnit
                                 : ordered ? ordered->unit
                                           : QString();
            // With a factor of 1000, a delivered 2500 reads +2.5 in the purchase unit, and a
            // return of 500 reads −0.5.
            cell(figure(
                signedQuantity(format, t, per > 0 ? line.quantity / per : line.quantity, unit),
                card));
            cell(figure(format.fmtMoney(line.lineCost), card));
            QString cost = state::kMissingText;
            // The cost is multiplied where the quantity is divided: 12.5 piastres per stock unit
            // at a factor of 1000 becomes 12,500 per purchase unit, rounded to a whole piastre.
            // Unconverted, 1.25 piastres is divided by 100 and shown as 0.012500, since whole
            // piastres would lose it. Without a unit cost the missing mark stays.
            if (line.unitCostExact && per > 0)
                cost = format.fmtMoney(state::Piastres::nearest(*line.unitCostExact * per));
            else if (line.unitCostExact)
                cost = format.fmtNumber(*line.unitCostExact / 100.0, state::NumberOptions{6, 6});
            auto *unitCost = figure(cost, card);
            unitCost->setObjectName(QStringLiteral("receipt-unit-cost"));
            mute(unitCost, colors);
            cell(unitCost);
            column->addLayout(row);
        }
        m_historyColumn->addWidget(card);
    }
    // Left out when all receipts fit. With 25 receipts and 20 shown, the row would speak of 5
    // more.
    if (shown < list->size())
        m_historyColumn->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, list->size() - shown)));
}

kit::DashOverlayRoute *showReceiveDialog(QWidget *context, platform::ProviderContainer &container,
                                         QString orderId)
{
    // The factory lambda keeps its own copy of the order id but refers to the container, which
    // must therefore outlive the dialog.
    return pages::showFormDialog(
        context,
        [&container, orderId](kit::DashOverlayRoute *route) {
            return new ReceiveDialog(container, orderId, route);
        },
        kReceiveDialogWidth);
}

} // namespace velto::inventory

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kReceiveOpens("receive-dialog", "/inventory/purchasing",
                                                 "po-receive-*", "last-branch");

} // namespace
