/*
 * Builds the two side-panel sheets of the operations report, one for a customer and one for an
 * order, and the functions that open or warm them. Each sheet watches a cached read and, when what
 * it shows has changed, throws away its surface and builds a new one: the loaded body, an error
 * with a retry, or a skeleton. The helpers above the classes make parentless widgets that belong
 * to whichever layout they are added to. A link in the customer's recent orders closes that panel
 * and opens the order's sheet in its place.
 */
#include "reports/ops_sheets.h"

#include "reports/data/fin_sheets.h"
#include "reports/data/financial.h"
#include "reports/data/foundations.h"
#include "reports/data/ops_tables.h"
#include "reports/data/staff_pool.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "kit/table.h"
#include "pages/read_mark.h"

#include "state/blocks/order_lines.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/format/menu_text.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"

#include "design/tokens/colors.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

namespace velto::reports {

namespace {

// Below this width the guest's four figures stand two by two.
constexpr int kFourFiguresWidth = 640;

// Keys may have further parts: "source.label" becomes "reports.opsSheets.source.label". The
// conversion is Latin-1, so keys must stay plain ASCII.
QString sheetKey(const char *key)
{
    return QStringLiteral("reports.opsSheets.") + QLatin1String(key);
}

// Wraps by default, because notes and names can be long; callers that show a figure turn wrapping
// off on the label they get back.
QLabel *sheetText(const QString &text, const design::VeltoTextStyle &style, bool muted = false)
{
    auto *label = new QLabel(text);
    // Names, notes and items are what people typed, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font());
    label->setWordWrap(true);
    // A Latin name on an Arabic sheet keeps to the sheet's start, not to its own.
    kit::dashKeepAtStart(label, Qt::AlignTop);
    // Changes a copy of the label's palette in the text role alone and sets it back, so its other
    // colours stay as they were.
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, design::VeltoColors::of(label).textMuted);
        label->setPalette(palette);
    }
    return label;
}

// Installs the layout on the host, so it can be called once for a widget. Margins start at zero,
// and callers wanting padding set it on the layout returned.
QVBoxLayout *sheetColumn(QWidget *host, int spacing)
{
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// Over a sheet's body: what it shows kept from an earlier answer once read again in vain.
void markHeld(QWidget *body, platform::ProviderContainer &container, pages::ShownRead read)
{
    // The cast holds because the bodies passed here, the customer's and the order's, get their
    // layout from sheetColumn. A body with another kind of layout must not be passed. Index 0 puts
    // the line above content that is already in place.
    static_cast<QVBoxLayout *>(body->layout())
        ->insertWidget(0, new pages::ReadMarkLine(
                              container, [read] { return std::vector<pages::ShownRead>{read}; }));
}

// A box with a line-coloured border and round corners.
class BorderedBox : public QWidget
{
public:
    explicit BorderedBox(QWidget *parent = nullptr)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
        painter.setBrush(Qt::NoBrush);
        // A pen one pixel wide is centred on its path. Moving the path in by half a pixel keeps
        // the whole stroke inside the widget: a box 100 wide is drawn from 0.5 to 99.5, where a
        // path at 0 and 100 would lose half the line to clipping.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// A line between the rows of a box.
QWidget *sheetRule()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget does not fill itself with its palette's Window colour unless told to, and
    // the rule would then be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, design::VeltoColors::of(line).border);
    line->setPalette(palette);
    return line;
}

QWidget *sheetFigure(const QString &label, const QString &value, const char *name)
{
    auto *box = new BorderedBox;
    box->setObjectName(QString::fromLatin1(name));
    QVBoxLayout *lines = sheetColumn(box, 4);
    lines->setContentsMargins(12, 12, 12, 12);
    lines->addWidget(sheetText(label, design::DashType::small(), true));
    QLabel *shown = sheetText(kit::dashFigure(value), design::DashType::statFigure(18));
    // A figure broken over two lines would read as two numbers.
    shown->setWordWrap(false);
    lines->addWidget(shown);
    return box;
}

// The four figures, four to a row from 640 wide, else two, equal widths 8 apart.
class FiguresGrid : public QWidget
{
public:
    explicit FiguresGrid(std::vector<QWidget *> figures)
        : m_figures(std::move(figures))
        , m_grid(new QGridLayout(this))
    {
        setObjectName(QStringLiteral("ops-customer-figures"));
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(8);
        // The figures belong to the grid widget, not to its layout, so place() can take them out
        // of the layout and put them back without deleting or losing them.
        for (QWidget *figure : m_figures)
            figure->setParent(this);
        // The width is not known yet, so the figures start four to a row, and the first resize
        // corrects that if the sheet is narrow.
        place(4);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The limit itself counts as wide: 640 gives four to a row, 639 gives two.
        place(width() >= kFourFiguresWidth ? 4 : 2);
    }

private:
    void place(int perRow)
    {
        // Resizes come in quick succession while a window is dragged. Without this return each
        // would take the grid apart and lay it out again.
        if (perRow == m_perRow)
            return;
        m_perRow = perRow;
        for (QWidget *figure : m_figures)
            m_grid->removeWidget(figure);
        // All four columns are set each time, not just those in use. Going from four to two,
        // columns 2 and 3 would otherwise keep their stretch of 1 and hold half the width empty.
        for (int c = 0; c < 4; ++c)
            m_grid->setColumnStretch(c, c < perRow ? 1 : 0);
        // Fills row by row in the given order. The fourth figure, index 3, lands in row 0, column
        // 3 with four to a row, and in row 1, column 1 with two.
        for (std::size_t i = 0; i < m_figures.size(); ++i)
            m_grid->addWidget(m_figures[i], int(i) / perRow, int(i) % perRow);
    }

    std::vector<QWidget *> m_figures;
    QGridLayout *m_grid;
    // Zero is no real arrangement, so the constructor's first place(4) gets past the check for an
    // unchanged count.
    int m_perRow = 0;
};

// The mono flag sets both the typeface and the figure treatment of the value, so it is meant for
// numbers and not for words.
QWidget *sheetDetailLine(const QString &label, const QString &value, bool mono)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(16);
    line->addWidget(sheetText(label, design::DashType::body(), true), 0, Qt::AlignTop);
    QLabel *shown = sheetText(mono ? kit::dashFigure(value) : value,
                              mono ? design::DashType::mono() : design::DashType::body());
    kit::dashKeepAtEnd(shown, Qt::AlignTop);
    // Only the value stretches: the label keeps its natural width and the value takes the rest,
    // aligned to the far end.
    line->addWidget(shown, 1, Qt::AlignTop);
    return row;
}

QWidget *sheetDetails(const api::CustomerDetail &detail, const state::Translator &t)
{
    const api::Customer &customer = detail.customer;
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("ops-customer-details"));
    QVBoxLayout *column = sheetColumn(host, 12);
    column->addWidget(sheetText(t(sheetKey("details")), design::DashType::bodyStrong()));
    auto *box = new BorderedBox;
    QVBoxLayout *lines = sheetColumn(box, 0);
    const QString notGiven = t(sheetKey("notGiven"));
    // An empty phone counts as none. The same flag later picks the mono face, so a real number is
    // set as a figure and the "not given" text as ordinary words.
    const bool phone = customer.phone && !customer.phone->isEmpty();
    const QString locale = customer.locale.value_or(QString());
    // Each row is a label, a value and whether the value is mono. Language is matched exactly
    // against "ar" and "en", and anything else reads as not given, as does a source with no
    // translation. A customer without a recorded marketing choice is shown as not opted out.
    const std::pair<QString, std::pair<QString, bool>> rows[] = {
        {t(sheetKey("phone")), {phone ? *customer.phone : notGiven, phone}},
        {t(sheetKey("language")),
         {locale == u"ar"   ? t(sheetKey("languageAr"))
          : locale == u"en" ? t(sheetKey("languageEn"))
                            : notGiven,
          false}},
        {t(sheetKey("source.label")),
         {customer.source ? state::textOr(t, sheetKey("source.") + *customer.source, notGiven)
                          : notGiven,
          false}},
        {t(sheetKey("marketing")),
         {customer.marketingOptOut.value_or(false) ? t(sheetKey("marketingOff"))
                                                   : t(sheetKey("marketingOn")),
          false}},
    };
    for (const auto &[label, value] : rows) {
        // The rule goes in before each row but the first, so four rows get three rules and none at
        // the box's edges.
        if (lines->count() > 0)
            lines->addWidget(sheetRule());
        lines->addWidget(sheetDetailLine(label, value.first, value.second));
    }
    column->addWidget(box);
    column->addWidget(sheetText(t(sheetKey("marketingNote")), design::DashType::small(), true));
    // Notes of nothing but spaces are left out; others are shown as stored, not trimmed.
    if (customer.notes && !customer.notes->trimmed().isEmpty())
        column->addWidget(sheetText(*customer.notes, design::DashType::body()));
    if (!detail.mergedFrom.isEmpty()) {
        state::TranslateOptions merged;
        // The count of merged records goes to the text as "n", so two merged customers give n = 2.
        merged.args["n"] = qint64(detail.mergedFrom.size());
        QLabel *note
            = sheetText(t(sheetKey("mergedFrom"), merged), design::DashType::small(), true);
        note->setObjectName(QStringLiteral("ops-customer-merged"));
        column->addWidget(note);
    }
    return host;
}

// The text function gets a row index and is called by the table later, so whatever it captures
// must live as long as the table. The widths set here are defaults that a caller may change on the
// column returned, as the order column does.
kit::DashColumn sheetColumnOf(const char *key, const QString &label,
                              std::function<QString(int)> text, bool numeric)
{
    kit::DashColumn column;
    column.key = QString::fromLatin1(key);
    column.label = label;
    column.value = std::move(text);
    column.numeric = numeric;
    column.minWidth = 120;
    // A figure or a date is never cut.
    if (numeric)
        column.fitContentUpTo = 200;
    return column;
}

// Falls back to the start of the id when there is no reference: "3f2a91c0-77d1" shows as
// "3f2a91c0". An id shorter than eight characters is shown whole.
QString sheetOrderLabel(const api::CustomerOrder &order)
{
    if (order.orderRef && !order.orderRef->isEmpty())
        return *order.orderRef;
    return order.id.left(8);
}

// The guest's recent orders; an order's link opens its sheet in place of the guest's.
QWidget *recentOrdersBlock(const QList<api::CustomerOrder> &orders, const state::Translator &t,
                           const state::DashFormat &format, QPointer<kit::DashOverlayRoute> route,
                           platform::ProviderContainer *container)
{
    // With no orders the empty state stands alone, without the heading or a table.
    if (orders.isEmpty()) {
        auto *empty
            = new kit::DashEmptyState(t(sheetKey("noOrders")), {}, QStringLiteral("receipt"));
        empty->setObjectName(QStringLiteral("ops-customer-no-orders"));
        return empty;
    }
    auto *host = new QWidget;
    QVBoxLayout *column = sheetColumn(host, 12);
    column->addWidget(sheetText(t(sheetKey("recentOrders")), design::DashType::bodyStrong()));
    // The table calls its column functions long after this function has returned, when the orders
    // parameter may be gone. They share one copy of the list through this pointer, which lives as
    // long as the last of them.
    auto rows = std::make_shared<QList<api::CustomerOrder>>(orders);
    auto *table = new kit::DashDataTable;
    table->setObjectName(QStringLiteral("ops-customer-orders"));
    table->setPageSize(10);
    table->setHideColumnMenu(true);
    // The spelled-out return type matters: without it the lambda would return a copy of the order
    // for each cell asked for. The index must lie within the list, as QList::at requires.
    const auto at = [rows](int row) -> const api::CustomerOrder & { return rows->at(row); };
    kit::DashColumn order = sheetColumnOf(
        "order", t(sheetKey("order")), [at](int row) { return sheetOrderLabel(at(row)); }, false);
    order.phoneRole = kit::DashPhoneRole::Title;
    // A reference is short: the room goes to the date, which is never cut.
    order.minWidth = 88;
    // Makes an empty link that knows no order. Everything that depends on the row is set in
    // bindCell, so a cell bound again to another row carries nothing over.
    order.createCell = [](QWidget *parent) {
        auto *link = new kit::DashButton(QString(), parent);
        link->setVariant(kit::DashButtonVariant::Link);
        link->setButtonSize(kit::DashButtonSize::Compact);
        return link;
    };
    order.bindCell = [at, route, container](QWidget *cell, int row, const kit::DashCellContext &) {
        // Valid because createCell above makes these cells as DashButton; the two functions have
        // to change together.
        auto *link = static_cast<kit::DashButton *>(cell);
        // The callbacks below keep the id, not the row number, so they name the same order however
        // the table later arranges its rows.
        const QString id = at(row).id;
        link->setObjectName(QStringLiteral("ops-customer-order-") + id);
        link->setLabel(sheetOrderLabel(at(row)));
        // Warms the very read that the order's sheet watches, so on a click the answer may already
        // be there or on its way.
        link->setOnIntent([container, id] {
            state::DashPrefetcher(*container).warm(staffDrinkOrderProvider(id));
        });
        link->setAction([link, route, id] {
            // The order's panel takes the guest's place rather than standing over it. Closing
            // may take this link along: only copies made before it are read after.
            const QString orderId = id;
            // Taken before the pop, while the link surely exists. The QPointer covers the window
            // being destroyed as well, in which case no order sheet is opened.
            const QPointer<QWidget> window(link->window());
            // If the customer's panel has already gone the pointer is null: there is nothing to
            // close, and the order still opens.
            if (QPointer<kit::DashOverlayRoute> panel = route)
                panel->pop();
            if (window)
                (void)showOpsOrderSheet(window, orderId);
        });
    };
    std::vector<kit::DashColumn> columns{std::move(order)};
    columns.push_back(sheetColumnOf(
        "branch", t(sheetKey("branch")),
        [at](int row) { return at(row).branchName.value_or(QStringLiteral("—")); }, false));
    columns.push_back(sheetColumnOf(
        "status", t(QStringLiteral("common.status")),
        [at, t](int row) {
            // A status with no translation shows as the raw status, so a value new to the texts is
            // still visible.
            return state::textOr(t, QStringLiteral("reports.orderStatus.") + at(row).status,
                                 at(row).status);
        },
        false));
    columns.push_back(sheetColumnOf(
        "total", t(QStringLiteral("common.total")),
        [at, format](int row) { return format.fmtMoney(state::Piastres(at(row).totalAmount)); },
        true));
    columns.push_back(sheetColumnOf(
        "date", t(QStringLiteral("common.date")),
        [at, format](int row) { return format.fmtDateTime(state::Instant(at(row).createdAt)); },
        true));
    table->setColumns(std::move(columns));
    table->setRowLabel([at](int row) { return sheetOrderLabel(at(row)); });
    // Rows are identified by order id and not by position.
    table->setRows(int(rows->size()), [rows](int row) { return QVariant(rows->at(row).id); });
    column->addWidget(table);
    return host;
}

QWidget *customerSheetBody(const api::CustomerDetail &detail, const state::Translator &t,
                           const state::DashFormat &format, QPointer<kit::DashOverlayRoute> route,
                           platform::ProviderContainer *container)
{
    const api::Customer &customer = detail.customer;
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("ops-customer-body"));
    QVBoxLayout *column = sheetColumn(body, 24);
    // Shown only when the answer carries resolvedFrom, and put above everything else in the body.
    if (detail.resolvedFrom)
        column->addWidget(sheetText(t(sheetKey("resolvedFrom")), design::DashType::body()));
    // Stays empty for a customer without orders, and the figure then shows a dash instead of a
    // date.
    const std::optional<state::Instant> last
        = customer.lastOrderAt
              ? std::optional<state::Instant>(state::Instant(*customer.lastOrderAt))
              : std::nullopt;
    // The grid sets up four columns at most, and its order is the order of this list: two to a
    // row, orders and spending stand above last visit and customer since.
    column->addWidget(new FiguresGrid(
        {sheetFigure(t(sheetKey("orders")), format.fmtNumber(double(customer.ordersCount)),
                     "ops-customer-orders-count"),
         sheetFigure(t(sheetKey("totalSpent")),
                     format.fmtMoney(state::Piastres(customer.totalSpent)), "ops-customer-spent"),
         sheetFigure(t(sheetKey("lastVisit")), last ? format.fmtDate(last) : QStringLiteral("—"),
                     "ops-customer-last-visit"),
         sheetFigure(t(sheetKey("since")), format.fmtDate(state::Instant(customer.createdAt)),
                     "ops-customer-since")}));
    column->addWidget(sheetDetails(detail, t));
    column->addWidget(recentOrdersBlock(detail.recentOrders, t, format, route, container));
    // Takes up the spare height, so short content stays at the top instead of spreading out.
    column->addStretch(1);
    return body;
}

// The name in the app's language: the Arabic one where it is text, else the name as typed.
QString shownName(const QString &name, const api::NameTranslations &translations,
                  const state::Translator &t)
{
    const QString shown = state::translatedName(name, translations, t.language());
    // A translation that is only spaces counts as missing, so the line is never blank while the
    // typed name has text.
    return shown.trimmed().isEmpty() ? name : shown;
}

// One ordered item: the quantity, then the name with its add-ons beneath, then the total. Add-ons
// are listed by name alone; the only amount is the item's lineTotal.
QWidget *sheetLine(const api::OrderItemFull &item, const state::Translator &t,
                   const state::DashFormat &format)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("ops-order-line"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 12, 12, 12);
    line->setSpacing(12);
    // The multiplication sign is joined on before the figure treatment, so number and sign are
    // handled as one piece: a quantity of 2 reads "2×".
    QLabel *quantity = sheetText(kit::dashFigure(format.fmtNumber(double(item.quantity)) + u'×'),
                                 design::DashType::mono(), true);
    quantity->setWordWrap(false);
    line->addWidget(quantity, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QString name = shownName(item.itemName, item.nameTranslations, t);
    // The size joins the name on the same label, as in "Latte · Large", and is left out when
    // absent or empty.
    if (item.sizeLabel && !item.sizeLabel->isEmpty())
        name += QStringLiteral(" · ") + state::sizeName(t, *item.sizeLabel);
    QLabel *title = sheetText(name, design::DashType::bodyMedium());
    title->setObjectName(QStringLiteral("ops-order-line-name"));
    texts->addWidget(title);
    for (const api::OrderItemAddon &addon : item.addons)
        texts->addWidget(
            sheetText(QStringLiteral("+ ") + shownName(addon.addonName, addon.nameTranslations, t),
                      design::DashType::small(), true));
    // The names take all spare width, which keeps the quantity and the total at the two edges from
    // line to line. This call also gives the row ownership of the nested layout.
    line->addLayout(texts, 1);
    QLabel *total = sheetText(kit::dashFigure(format.fmtMoney(state::Piastres(item.lineTotal))),
                              design::DashType::mono());
    total->setWordWrap(false);
    line->addWidget(total, 0, Qt::AlignTop);
    return row;
}

QWidget *orderSheetBody(const api::OrderFull &order, const state::Translator &t,
                        const state::DashFormat &format)
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("ops-order-body"));
    QVBoxLayout *column = sheetColumn(body, 16);
    auto *marks = new QWidget;
    auto *wrap = new kit::DashWrapLayout(marks, 8, 8);
    wrap->setContentsMargins(0, 0, 0, 0);
    // The label is translated, with the raw status as its fallback, while the tone is chosen from
    // the raw status and so does not vary with the language.
    auto *status = new kit::DashStatusPill(
        state::textOr(t, QStringLiteral("reports.orderStatus.") + order.status, order.status),
        kit::DashStatusPill::toneFor(order.status));
    status->setObjectName(QStringLiteral("ops-order-status"));
    wrap->addWidget(status);
    wrap->addWidget(new kit::DashBadge(channelLabel(t, order.orderType), kit::DashTone::Neutral));
    column->addWidget(marks);
    // An order without items gets no box, since an empty one would still draw its border.
    if (!order.items.isEmpty()) {
        auto *box = new BorderedBox;
        box->setObjectName(QStringLiteral("ops-order-lines"));
        QVBoxLayout *lines = sheetColumn(box, 0);
        for (qsizetype i = 0; i < order.items.size(); ++i) {
            if (i > 0)
                lines->addWidget(sheetRule());
            lines->addWidget(sheetLine(order.items[i], t, format));
        }
        column->addWidget(box);
    }
    auto *totals = new QWidget;
    totals->setObjectName(QStringLiteral("ops-order-totals"));
    QVBoxLayout *sums = sheetColumn(totals, 4);
    // Captures the format by reference, which is fine only because it is used within this
    // function; it must not be stored in a widget's callback.
    const auto money = [&format](state::Piastres amount) { return format.fmtMoney(amount); };
    sums->addWidget(
        new kit::DashSummaryLine(t(QStringLiteral("common.subtotal")), money(order.subtotal)));
    // The amount is stored as a positive number and shown negated, so a discount of 500 piastres
    // appears as minus 500. Zero gets no line.
    if (order.discountAmount.isPositive()) {
        auto *discount
            = new kit::DashSummaryLine(t(sheetKey("discount")), money(-order.discountAmount));
        discount->setObjectName(QStringLiteral("ops-order-discount"));
        sums->addWidget(discount);
    }
    sums->addWidget(new kit::DashSummaryLine(t(sheetKey("tax")), money(order.taxAmount)));
    sums->addWidget(new kit::DashSummaryLine(t(QStringLiteral("common.total")),
                                             money(order.totalAmount), true));
    column->addWidget(totals);
    // One name for each payment leg, in the order's own sequence: cash and card read "Cash +
    // Card", and two legs by the same method name it twice.
    QStringList methods;
    for (const api::PaymentLeg &leg : order.paymentLegs)
        methods << paymentMethodLabel(t, leg.method);
    auto *payment
        = new kit::DashSummaryLine(t(sheetKey("payment")), methods.join(QStringLiteral(" + ")));
    payment->setObjectName(QStringLiteral("ops-order-payment"));
    column->addWidget(payment);
    column->addWidget(new kit::DashSummaryLine(t(sheetKey("teller")), order.tellerName));
    column->addStretch(1);
    return body;
}

// The retrying flag lets the error show that a new attempt is already running. The retry function
// is moved into the widget, so it must capture only what can outlive this call.
QWidget *sheetFailed(const std::exception_ptr &error, const state::Translator &t, bool retrying,
                     const QString &title, std::function<void()> retry, const char *name)
{
    auto *failed
        = new kit::DashErrorState(state::requestErrorText(error, t), std::move(retry), retrying,
                                  false, nullptr, title, t(QStringLiteral("common.retry")));
    failed->setObjectName(QString::fromLatin1(name));
    return failed;
}

} // namespace

OpsCustomerSheet::OpsCustomerSheet(platform::ProviderContainer &container, QString customerId,
                                   kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_customerId(std::move(customerId))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("ops-customer-sheet"));
    // Has to come before apply(), which adds the surface to this layout.
    sheetColumn(this, 0);
    apply();
}

// The pointer is good only until the next rebuild, because apply() deletes the surface and makes
// another. Ask again instead of keeping it.
kit::DashSurface *OpsCustomerSheet::surface() const
{
    return m_surface;
}

// Runs once from the constructor and again whenever the watcher reports a change. The watches come
// before the early return, so each run asks for all three.
void OpsCustomerSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto read = m_watcher.watch(opsCustomerProvider(m_customerId));
    const bool waiting = state::awaitingFirst(read);
    const api::CustomerDetail *detail = read.value();
    // An answer in hand wins over an error: a failed reload keeps the customer on show, and the
    // error body appears only when there is no answer and none is awaited.
    const bool failed = !detail && !waiting;
    // A short text for what the surface depends on: language, address of the answer, failed,
    // loading. A failure in English with nothing running gives "en|0|10", and the same with a
    // reload under way "en|0|11", so the retry state gets its own build.
    const QString shape = t.language() + u'|' + QString::number(quintptr(detail), 16) + u'|'
                          + QString::number(failed) + QString::number(read.isLoading());
    // Rebuilding for an unchanged shape would lose the reader's place, such as the page of the
    // orders table. The surface check lets the first run through.
    if (shape == m_shape && m_surface)
        return;
    m_shape = shape;
    // Deleting a widget also takes it out of its parent's layout, so the old surface leaves no gap
    // and the new one becomes the only item.
    delete m_surface;
    kit::DashSurfaceSpec spec;
    spec.title = detail ? detail->customer.name : t(sheetKey("customer"));
    if (detail && detail->customer.phone)
        spec.subtitle = kit::dashFigure(*detail->customer.phone);
    if (detail && detail->customer.isMember.value_or(false)) {
        auto *member
            = new kit::DashStatusPill(t(QStringLiteral("loyalty.member")), kit::DashTone::Accent);
        member->setIcon(QStringLiteral("star"));
        member->setObjectName(QStringLiteral("ops-customer-member"));
        spec.headerTrailing = member;
    }
    // The retry callback copies this pointer and the customer's id and does not capture the sheet.
    platform::ProviderContainer *container = &m_container;
    if (detail) {
        spec.body = customerSheetBody(*detail, t, format, m_route, container);
        // Added only to a loaded body: the mark speaks of a kept answer, and the skeleton and the
        // error have none.
        markHeld(spec.body, m_container, opsCustomerProvider(m_customerId));
    } else if (failed) {
        // Retrying only marks the cached read as stale. The sheet is watching that read, so the
        // outcome arrives through apply() like any other change.
        spec.body = sheetFailed(
            read.error(), t, read.isLoading(), t(sheetKey("loadFailed")),
            [container, id = m_customerId] { container->invalidate(opsCustomerProvider(id)); },
            "ops-customer-failed");
    } else {
        spec.body = kit::dashSkeleton(std::nullopt, 256, 8);
        spec.body->setObjectName(QStringLiteral("ops-customer-loading"));
    }
    m_surface = new kit::DashSurface(std::move(spec), m_route);
    layout()->addWidget(m_surface);
}

// Works as the customer's sheet does: the layout first, then a first apply() that starts the
// watching and builds a surface.
OpsOrderSheet::OpsOrderSheet(platform::ProviderContainer &container, QString orderId,
                             kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orderId(std::move(orderId))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("ops-order-sheet"));
    sheetColumn(this, 0);
    apply();
}

kit::DashSurface *OpsOrderSheet::surface() const
{
    return m_surface;
}

void OpsOrderSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    // The same provider that the customer's order links warm, so an order reached that way can
    // open without a new wait.
    const auto read = m_watcher.watch(staffDrinkOrderProvider(m_orderId));
    const bool waiting = state::awaitingFirst(read);
    const api::OrderFull *order = read.value();
    const bool failed = !order && !waiting;
    // The answer is told by its address and not by its contents, so this stays cheap for an order
    // with many lines.
    const QString shape = t.language() + u'|' + QString::number(quintptr(order), 16) + u'|'
                          + QString::number(failed) + QString::number(read.isLoading());
    if (shape == m_shape && m_surface)
        return;
    m_shape = shape;
    delete m_surface;
    kit::DashSurfaceSpec spec;
    spec.title
        = order ? state::orderDisplayRef(order->displayNumber, order->orderNumber, order->orderRef)
                : t(sheetKey("orderTitle"));
    spec.subtitle = order ? format.fmtDateTimeFull(state::Instant(order->createdAt))
                          : t(QStringLiteral("common.loading"));
    platform::ProviderContainer *container = &m_container;
    if (order) {
        spec.body = orderSheetBody(*order, t, format);
        // Goes in after the body is built and still ends up on top, above the status and the
        // channel.
        markHeld(spec.body, m_container, staffDrinkOrderProvider(m_orderId));
    } else if (failed) {
        spec.body = sheetFailed(
            read.error(), t, read.isLoading(), t(sheetKey("orderLoadFailed")),
            [container, id = m_orderId] { container->invalidate(staffDrinkOrderProvider(id)); },
            "ops-order-failed");
    } else {
        spec.body = kit::dashSkeleton(std::nullopt, 192, 8);
        spec.body->setObjectName(QStringLiteral("ops-order-loading"));
    }
    m_surface = new kit::DashSurface(std::move(spec), m_route);
    layout()->addWidget(m_surface);
}

// Returns null without a context. The container is captured by reference and is the one the
// context widget belongs to, not a local, so it must outlive the panel.
kit::DashOverlayRoute *showOpsCustomerSheet(QWidget *context, const QString &customerId)
{
    if (!context)
        return nullptr;
    platform::ProviderContainer &container = platform::widgets::containerOf(context);
    return kit::showDashSidePanel(
        context,
        [&container, customerId](kit::DashOverlayRoute *panel) {
            return new OpsCustomerSheet(container, customerId, panel);
        },
        kOpsSheetWidth);
}

kit::DashOverlayRoute *showOpsOrderSheet(QWidget *context, const QString &orderId)
{
    if (!context)
        return nullptr;
    platform::ProviderContainer &container = platform::widgets::containerOf(context);
    return kit::showDashSidePanel(
        context,
        [&container, orderId](kit::DashOverlayRoute *panel) {
            // The sheet gets the panel that holds it, and hands it to each surface it builds.
            return new OpsOrderSheet(container, orderId, panel);
        },
        kOpsSheetWidth);
}

// Starts the read that the customer's sheet will watch, and opens nothing. Without a context it
// does nothing.
void warmOpsCustomer(QWidget *context, const QString &customerId)
{
    if (context)
        state::DashPrefetcher(platform::widgets::containerOf(context))
            .warm(opsCustomerProvider(customerId));
}

} // namespace velto::reports
