/*
 * Builds the blocks of one customer's view: the figures, the identity rows, the recent orders, the
 * saved addresses and the bookings. The free functions read the container once and return a
 * finished widget tree, so what they show changes only when they are called again. The addresses
 * and bookings classes instead watch their providers and run apply() on each notification. There
 * they pick a failure, loading, empty or filled state, compare a list of strings describing it
 * with the last one shown, and replace their single child widget only if it differs. Both create
 * their holder layout before the first apply(), which adds to it.
 */
#include "customers/sections.h"

#include "customers/data/details.h"
#include "kit/equal_row.h"
#include "kit/foundation/wrap_text.h"
#include "kit/heading_role.h"
#include "kit/more_row.h"
#include "selling/data/labels.h"
#include "selling/people.h"
#include "selling/phone_rule.h"
#include "selling/status.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/icon.h"
#include "shell/router.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "platform/router_location.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto::customers {

namespace {

// A counted phrase in its language's plural form, the figure grouped like the page's others.
QString countedText(const state::Translator &t, const QString &key, qint64 count,
                    const state::DashFormat &format)
{
    // The count goes in twice: options.count is the number that selects the plural form, and the
    // "count" argument is the formatted text put into the phrase. Passing only the number would
    // leave the figure without the page's formatting.
    state::TranslateOptions options;
    options.count = double(count);
    options.args["count"] = format.fmtNumber(double(count)).toStdString();
    return t(key, options);
}

const design::VeltoColors &colorsOf(const QWidget *widget)
{
    return design::VeltoTheme::of(widget).colors();
}

// A wrapping label in the given style. Without a colour the palette is left alone, so the label
// keeps the ordinary text colour.
QLabel *textLabel(const QString &text, const design::VeltoTextStyle &style,
                  std::optional<QColor> color = std::nullopt)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    label->setWordWrap(true);
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    // Text that yields a direction of its own is laid out in it whatever the page's language;
    // otherwise the label keeps the direction it inherits from its parent.
    if (const auto direction = kit::dashTextDirectionOf(text))
        label->setLayoutDirection(*direction);
    return label;
}

// A note may hold a long unbroken run (a link, a code): it wraps anywhere, never widening the
// sheet.
QWidget *noteText(const QString &text)
{
    auto *note = new kit::DashWrapText(text);
    note->setObjectName(QStringLiteral("customer-notes-text"));
    if (const auto direction = kit::dashTextDirectionOf(text))
        note->setLayoutDirection(*direction);
    return note;
}

// The layout is a QVBoxLayout by contract: callers get it back through layout() and static_cast it
// to that type, so another layout class here would break them.
QWidget *column(int spacing = 8)
{
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QString fmtDate(const state::DashFormat &format, const api::ApiDateTime &at)
{
    return format.fmtDate(state::Instant(at));
}

// A label at the start, the value at the end.
QWidget *identityRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *name = new QLabel(label);
    name->setFont(design::DashType::body().font());
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, colorsOf(row).textMuted);
    name->setPalette(palette);
    layout->addWidget(name);
    // The stretch takes the spare width and pushes the value to the far edge; a horizontal layout
    // mirrors itself, so this holds in both page directions.
    layout->addStretch(1);
    layout->addWidget(value);
    return row;
}

QWidget *loadingPlaceholder(double height = 48)
{
    return kit::dashSkeleton(std::nullopt, height, 10);
}

} // namespace

// Puts a heading over any child. Adding the child to the layout reparents it, so the section owns
// it from here and the caller must not delete it or place it elsewhere.
QWidget *peopleSection(const QString &title, QWidget *child, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = textLabel(title, design::DashType::bodyStrong());
    kit::dashHeading(heading);
    heading->setObjectName(QStringLiteral("people-section-title"));
    layout->addWidget(heading);
    layout->addWidget(child);
    return section;
}

// Four boxes from the customer record alone, with no request of their own. A customer without
// orders has no last visit and gets a dash there, while the creation date is always present.
QWidget *customerStats(platform::ProviderContainer &container, const api::Customer &customer)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    std::vector<QWidget *> boxes{
        new selling::StatBox(t(QStringLiteral("customers.orders")),
                             format.fmtNumber(double(customer.ordersCount))),
        new selling::StatBox(t(QStringLiteral("customers.totalSpent")),
                             format.fmtMoney(customer.totalSpent)),
        new selling::StatBox(t(QStringLiteral("customers.lastVisit")),
                             customer.lastOrderAt ? fmtDate(format, *customer.lastOrderAt)
                                                  : QStringLiteral("—")),
        new selling::StatBox(t(QStringLiteral("customers.since")),
                             fmtDate(format, customer.createdAt)),
    };
    auto *grid = new kit::OpsEqualRow(std::move(boxes));
    grid->setObjectName(QStringLiteral("customer-stats"));
    return grid;
}

// Each fact keeps its row even when it is unknown, with the not-given text as its value, so the
// box has the same five rows for every customer. The notes and the merged line appear only when
// there is something to say.
QWidget *customerIdentity(platform::ProviderContainer &container, const api::CustomerDetail &detail)
{
    const state::Translator t = container.read(state::tProvider);
    const api::Customer &customer = detail.customer;
    // Makes a new label at each call, because a widget can sit in one row only. It captures by
    // reference, which is fine as long as it is called only inside this function.
    const auto notGiven = [&] {
        auto *text = selling::mutedText(t(QStringLiteral("customers.notGiven")), false);
        text->setObjectName(QStringLiteral("customer-not-given"));
        return text;
    };
    const auto plain = [](const QString &text) {
        auto *label = new design::VeltoClippedText(text);
        label->setTextStyle(design::DashType::body());
        return label;
    };

    std::vector<QWidget *> rows;
    // An empty stored number counts the same as a missing one; the phone rule is consulted only
    // for a number with characters in it.
    QWidget *phone = customer.phone && !customer.phone->isEmpty()
                         ? selling::phoneText(selling::phoneRuleOf(container), *customer.phone)
                         : notGiven();
    rows.push_back(identityRow(t(QStringLiteral("customers.phone")), phone));
    QWidget *language = notGiven();
    // Only "ar" and "en" have a name here; a missing locale or any other code keeps the not-given
    // text.
    if (customer.locale == QStringLiteral("ar"))
        language = plain(t(QStringLiteral("customers.languageAr")));
    else if (customer.locale == QStringLiteral("en"))
        language = plain(t(QStringLiteral("customers.languageEn")));
    rows.push_back(identityRow(t(QStringLiteral("customers.language")), language));
    // The birthday is an optional result built from the separate month and day; when there is
    // none, the row falls back to the not-given text.
    const auto birthday = formatBirthday(customer.birthMonth, customer.birthDay, t.language());
    rows.push_back(identityRow(t(QStringLiteral("customers.birthday")),
                               birthday ? plain(*birthday) : notGiven()));
    // The translation key is joined from the stored source only after isCustomerSource accepts it,
    // so an unknown value shows as not given rather than as a raw key. The dereference relies on
    // that check too.
    rows.push_back(identityRow(t(QStringLiteral("customers.source.label")),
                               isCustomerSource(customer.source) ? plain(
                                   t(QStringLiteral("customers.source.") + *customer.source))
                                                                 : notGiven()));
    // The stored flag is an opt-out, so the wording is inverted: true reads as off, while false
    // and a missing flag both read as on.
    rows.push_back(identityRow(t(QStringLiteral("customers.marketing")),
                               plain(t(customer.marketingOptOut.value_or(false)
                                           ? QStringLiteral("customers.marketingOff")
                                           : QStringLiteral("customers.marketingOn")))));
    auto *holder = column();
    auto *box = new selling::RuledBox(rows);
    box->setObjectName(QStringLiteral("customer-identity"));
    holder->layout()->addWidget(box);
    holder->layout()->addWidget(textLabel(t(QStringLiteral("customers.marketingNote")),
                                          design::DashType::small(), colorsOf(holder).textMuted));
    if (customer.notes && !customer.notes->isEmpty()) {
        auto *notes = new selling::StatusNote(
            {textLabel(t(QStringLiteral("customers.notes")), design::DashType::small(),
                       colorsOf(holder).textMuted),
             noteText(*customer.notes)});
        notes->setObjectName(QStringLiteral("customer-notes"));
        holder->layout()->addWidget(notes);
    }
    // Shown only for a record that has absorbed others; the phrase is counted by the size of that
    // list, so two merged records give the plural form for 2.
    if (!detail.mergedFrom.isEmpty()) {
        auto *merged = textLabel(countedText(t, QStringLiteral("customers.mergedFrom"),
                                             detail.mergedFrom.size(),
                                             container.read(state::formatProvider)),
                                 design::DashType::small(), colorsOf(holder).textMuted);
        merged->setObjectName(QStringLiteral("customer-merged-from"));
        holder->layout()->addWidget(merged);
    }
    return peopleSection(t(QStringLiteral("customers.details")), holder);
}

// Draws the same orders in one of two shapes: stacked blocks on a phone, a five-column grid
// otherwise. The small builders below are shared by both, so a reference, an amount or a status
// reads the same in either. The choice is made once, at the call, and a change of width needs a
// new call.
QWidget *recentOrders(platform::ProviderContainer &container,
                      const QList<api::CustomerOrder> &answered,
                      const selling::OrderOpen &openOrder, bool phone)
{
    const state::Translator t = container.read(state::tProvider);
    const state::DashFormat format = container.read(state::formatProvider);
    // The first orders of the answer; the rest are told in one line.
    const QList<api::CustomerOrder> orders = answered.mid(0, kit::dashRowsShown(answered.size()));
    // With no orders the empty state is returned by itself, without the section heading and under
    // its own object name.
    if (orders.isEmpty()) {
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("customers.noOrders")), {},
                                              QStringLiteral("receipt"));
        empty->setObjectName(QStringLiteral("customer-no-orders"));
        return empty;
    }
    // The status text falls back to the raw status, so one without a translation still shows
    // something readable instead of its key.
    const auto statusLabel = [&](const QString &status) {
        const QString key = QStringLiteral("orderStatus.") + status;
        return state::textOr(t, key, status);
    };
    // Builds the order's link. Its handlers run long after this function has returned, so they
    // hold copies of the id and of openOrder and nothing that refers to the order or the local
    // lists.
    const auto reference = [&](const api::CustomerOrder &order, QWidget *context) {
        const QString id = order.id;
        // The intent handler needs a widget to work from; the guarded pointer turns null if that
        // widget has been destroyed by then, where a plain one would dangle.
        QPointer<QWidget> guard(context);
        selling::LinkSpec spec;
        spec.text = orderReference(order);
        spec.mono = true;
        spec.onTap = [openOrder, id] {
            // The callback may be empty, and calling an empty std::function throws, so without one
            // the tap does nothing.
            if (openOrder)
                openOrder(id);
        };
        spec.onIntent = [guard, id] { selling::warmOrderSheet(guard, id); };
        return selling::linkText(spec);
    };
    const auto money = [&](const api::CustomerOrder &order) {
        auto *text
            = new design::VeltoClippedText(kit::dashFigure(format.fmtMoney(order.totalAmount)));
        text->setTextStyle(design::DashType::mono().withSize(14));
        return text;
    };
    // No spacing, so the line that counts the remaining orders sits directly under the ruled box.
    auto *holder = column(0);
    if (phone) {
        std::vector<QWidget *> blocks;
        for (const api::CustomerOrder &order : orders) {
            auto *block = column(2);
            block->setObjectName(QStringLiteral("customer-order-") + order.id);
            block->layout()->setContentsMargins(12, 8, 12, 8);
            auto *line = new QHBoxLayout;
            // The stretch gives the reference all the width the amount leaves, which keeps the
            // amount at the end edge.
            line->addWidget(reference(order, block), 1);
            line->addWidget(money(order));
            // addLayout belongs to the box layout and not to the QLayout base that layout()
            // returns, hence the cast to the type column() creates.
            static_cast<QVBoxLayout *>(block->layout())->addLayout(line);
            block->layout()->addWidget(
                selling::mutedText(order.branchName.value_or(QStringLiteral("—"))
                                   + QStringLiteral(" · ") + statusLabel(order.status)));
            block->layout()->addWidget(
                selling::mutedText(format.fmtDateTime(state::Instant(order.createdAt))));
            blocks.push_back(block);
        }
        holder->layout()->addWidget(new selling::RuledBox(blocks));
    } else {
        auto *table = new QWidget;
        auto *grid = new QGridLayout(table);
        grid->setContentsMargins(12, 8, 12, 8);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(10);
        const QStringList headers{
            t(QStringLiteral("customers.order")), t(QStringLiteral("customers.branch")),
            t(QStringLiteral("common.status")), t(QStringLiteral("common.total")),
            t(QStringLiteral("common.date"))};
        // Headers fill grid row 0. The last two, total and date, align to the trailing edge to
        // stand over their cells; a column added or moved has to change this limit of 3 and the
        // cell columns below together.
        for (int i = 0; i < headers.size(); ++i) {
            auto *header = new design::VeltoClippedText(headers[i].toUpper());
            header->setTextStyle(design::DashType::tableHeader());
            header->setColor(colorsOf(table).textMuted);
            grid->addWidget(header, 0, i, i >= 3 ? Qt::AlignTrailing : Qt::AlignLeading);
        }
        // Each order takes two grid rows, a rule and then its cells. The first order has its rule
        // in row 1 and its cells in row 2, the second has them in rows 3 and 4; the increment in
        // the rule's addWidget and the one at the loop's end make up the pair.
        int row = 1;
        for (const api::CustomerOrder &order : orders) {
            // A rule over every order's row, from the first column to the last.
            auto *rule = new QWidget(table);
            rule->setObjectName(QStringLiteral("customer-order-rule"));
            rule->setFixedHeight(1);
            // A plain QWidget paints no background of its own; with this on, Qt fills it with the
            // palette's Window colour, which is what makes the one-pixel rule visible.
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            palette.setColor(QPalette::Window, colorsOf(table).divider);
            rule->setPalette(palette);
            grid->addWidget(rule, row++, 0, 1, int(headers.size()));
            QWidget *link = reference(order, table);
            // In the table the order's object name is on the link, while on a phone it is on the
            // whole block; code looking a widget up by this name gets a different kind in each
            // shape.
            link->setObjectName(QStringLiteral("customer-order-") + order.id);
            grid->addWidget(link, row, 0, Qt::AlignLeading | Qt::AlignVCenter);
            auto *branch
                = new design::VeltoClippedText(order.branchName.value_or(QStringLiteral("—")));
            grid->addWidget(branch, row, 1, Qt::AlignVCenter);
            grid->addWidget(new design::VeltoClippedText(statusLabel(order.status)), row, 2,
                            Qt::AlignVCenter);
            grid->addWidget(money(order), row, 3, Qt::AlignTrailing | Qt::AlignVCenter);
            auto *date = new design::VeltoClippedText(
                kit::dashFigure(format.fmtDateTime(state::Instant(order.createdAt))));
            grid->addWidget(date, row, 4, Qt::AlignTrailing | Qt::AlignVCenter);
            ++row;
        }
        // Branch and status share the spare width, so reference, total and date stay close to the
        // width of their content.
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
        auto *box = new selling::RuledBox({table});
        holder->layout()->addWidget(box);
    }
    // The remainder is counted against the full answer: with 12 orders answered and 10 shown, the
    // line tells of 2. When all of them fit, no line is added.
    if (orders.size() < answered.size())
        holder->layout()->addWidget(
            new kit::DashMoreRow(state::moreRowsText(format, t, answered.size() - orders.size())));
    auto *section = peopleSection(t(QStringLiteral("customers.recentOrders")), holder);
    section->setObjectName(QStringLiteral("customer-recent-orders"));
    return section;
}

AddressesSection::AddressesSection(platform::ProviderContainer &container, QString customerId,
                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_id(std::move(customerId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("customer-addresses"));
    const state::Translator t = container.read(state::tProvider);
    auto *inner = column();
    // The holder is the layout under the heading. apply() swaps its content there, so the heading
    // itself is never rebuilt.
    m_holder = static_cast<QVBoxLayout *>(inner->layout());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(peopleSection(t(QStringLiteral("customers.addresses.title")), inner));
    // The first run registers the watches and fills the section at once; it has to come after
    // m_holder is set, because apply() adds to it.
    apply();
}

// Runs at construction and again whenever a watched provider notifies. Every branch first
// describes its state in shown and returns if nothing changed, before any widget is made, so a
// notification without a visible difference keeps the present widgets. A newly displayed value
// belongs in shown as well, or a change in it alone leaves the old text up.
void AddressesSection::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto addresses = m_watcher.watch(customerAddressesProvider(m_id));
    QStringList shown{t.language()};
    QWidget *next = nullptr;
    if (state::failedFirst(addresses)) {
        // The loading flag is part of the description so that pressing retry, which changes only
        // that flag, still redraws the failure with its busy state.
        shown << QStringLiteral("failed") << QString::number(addresses.isLoading());
        if (!m_shown.changed(shown))
            return;
        // The retry handler keeps the id and a pointer to the container and does not use the
        // section. Invalidating the provider asks for the addresses again, and the watch above
        // brings the result back here.
        const QString id = m_id;
        auto *container = &m_container;
        next = new selling::InlineFailure(
            state::requestErrorText(addresses.error(), t), t(QStringLiteral("common.retry")),
            [container, id] { container->invalidate(customerAddressesProvider(id)); },
            addresses.isLoading());
    } else if (const auto *answered = addresses.value()) {
        // The first addresses of the answer; the rest are told in one line.
        const QList<api::CustomerAddress> first
            = answered->mid(0, kit::dashRowsShown(answered->size()));
        const auto *list = &first;
        // The full count goes in beside the addresses shown: if the answer grows from 12 to 13
        // while the visible ones stay the same, the line for the rest must still change.
        shown << QStringLiteral("value") << QString::number(answered->size());
        for (const api::CustomerAddress &address : *list)
            shown << address.toString();
        if (!m_shown.changed(shown))
            return;
        if (list->isEmpty()) {
            next = new selling::DashedNote(t(QStringLiteral("customers.addresses.empty")));
        } else {
            std::vector<QWidget *> rows;
            for (const api::CustomerAddress &address : *list) {
                auto *row = new QWidget;
                row->setObjectName(QStringLiteral("customer-address-") + address.id);
                auto *layout = new QHBoxLayout(row);
                layout->setContentsMargins(12, 10, 12, 10);
                auto *icon = new kit::DashIcon(QStringLiteral("map-pin"), 16);
                icon->setColor(colorsOf(row).textMuted);
                layout->addWidget(icon, 0, Qt::AlignTop);
                auto *text = new QVBoxLayout;
                // A label of spaces only counts as none. The channel then becomes the title; with
                // a real label the channel follows it in small muted text, so it is told exactly
                // once either way.
                const QString label = address.label.value_or(QString()).trimmed();
                auto *title = new QHBoxLayout;
                title->addWidget(
                    textLabel(label.isEmpty() ? addressChannel(t, address.channel) : label,
                              design::DashType::bodyMedium()));
                if (!label.isEmpty())
                    title->addWidget(textLabel(addressChannel(t, address.channel),
                                               design::DashType::small(), colorsOf(row).textMuted));
                title->addStretch(1);
                text->addLayout(title);
                const QString line = formatAddressLine(address, t);
                if (!line.isEmpty())
                    text->addWidget(
                        textLabel(line, design::DashType::body(), colorsOf(row).textMuted));
                if (address.deliveryNotes && !address.deliveryNotes->isEmpty())
                    text->addWidget(textLabel(*address.deliveryNotes, design::DashType::small(),
                                              colorsOf(row).textMuted));
                layout->addLayout(text, 1);
                const state::DashFormat format = m_container.read(state::formatProvider);
                auto *used = new QVBoxLayout;
                used->addWidget(
                    selling::mutedText(countedText(t, QStringLiteral("customers.addresses.used"),
                                                   address.useCount, format)),
                    0, Qt::AlignTrailing);
                used->addWidget(selling::mutedText(selling::translateWith(
                                    t, QStringLiteral("customers.addresses.lastUsed"),
                                    {{"date", fmtDate(format, address.lastUsedAt)}})),
                                0, Qt::AlignTrailing);
                layout->addLayout(used);
                rows.push_back(row);
            }
            // Here the line for the rest is the last row inside the ruled box, unlike the recent
            // orders, where it stands below the box.
            if (list->size() < answered->size())
                rows.push_back(new kit::DashMoreRow(state::moreRowsText(
                    m_container.read(state::formatProvider), t, answered->size() - list->size())));
            next = new selling::RuledBox(rows);
        }
    } else {
        shown << QStringLiteral("loading");
        if (!m_shown.changed(shown))
            return;
        next = loadingPlaceholder(32);
    }
    // Deletion waits for the event loop, because this run may have been started by a press inside
    // the old child, such as its retry button, whose handler has yet to return.
    if (m_child)
        m_child->deleteLater();
    m_child = next;
    m_holder->addWidget(next);
}

BookingsSection::BookingsSection(platform::ProviderContainer &container, QString customerId,
                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_id(std::move(customerId))
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("customer-bookings"));
    const state::Translator t = container.read(state::tProvider);
    auto *inner = column();
    m_holder = static_cast<QVBoxLayout *>(inner->layout());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(peopleSection(t(QStringLiteral("customers.bookings.title")), inner));
    apply();
}

// Raising the limit changes the provider key, so apply() watches a different, larger request: a
// limit of 10 becomes 20, and the answer holds the earlier rows again. The step must equal the one
// added in the button's prefetch below, or the warmed request is not the one asked for.
void BookingsSection::showMore()
{
    m_limit += 10;
    apply();
}

// The date is the booking's day in the format's time zone, not in UTC: a start at 22:30 UTC in a
// zone three hours ahead falls on the next day at 01:30, and that day is passed. If the conversion
// gives nothing, the parameter is still passed, but empty.
QString bookingLocation(const api::BookingView &booking, const state::DashFormat &format)
{
    const auto epochMs
        = std::chrono::duration_cast<std::chrono::milliseconds>(booking.startsAt.time_since_epoch())
              .count();
    QString date;
    if (const auto parts = format.rules().localParts(epochMs, format.timezone()))
        date = QString::fromStdString(parts->date);
    return platform::Location(QStringLiteral("/bookings"),
                              {{QStringLiteral("branchId"), booking.branchId},
                               {QStringLiteral("date"), date},
                               {QStringLiteral("booking"), booking.id}})
        .toString();
}

void BookingsSection::openBooking(const api::BookingView &booking)
{
    const QString location = bookingLocation(booking, m_container.read(state::formatProvider));
    // The sheet and any dialog over it close before the page changes.
    if (auto *layer = kit::DashOverlayLayer::of(this))
        while (auto *top = layer->top()) {
            // Dismissing may leave the entry on top of the layer. It is then removed outright;
            // otherwise the loop would meet the same entry again and never reach those under it.
            top->dismiss();
            if (layer->top() == top)
                layer->remove(top);
        }
    // Without a router the overlays still close, but the page stays where it is.
    if (const auto router = m_container.read(shell::dashRouterProvider))
        router->go(location);
}

// Follows the same describe, compare and replace steps as the addresses, with three more inputs:
// the right to read bookings, the growing limit and the branch list that supplies names. The
// failure branch is tried before the kept rows, so a larger request that fails at first shows its
// error in place of them.
void BookingsSection::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const PeopleAccess access = m_watcher.watch(peopleAccessProvider);
    const auto bookings = m_watcher.watch(customerBookingsProvider({m_id, m_limit}));
    // Null means the branches have not been answered; the bookings do not wait for them and show a
    // dash for the branch name meanwhile.
    const state::BranchList branches = [&]() -> state::BranchList {
        const auto value = m_watcher.watch(state::branchesProvider);
        return value.value() ? *value.value() : nullptr;
    }();
    // The last answer is kept because a raised limit starts a new request with no value yet; the
    // rows already read then stay on screen instead of giving way to the placeholder.
    if (const auto *list = bookings.value())
        m_last = *list;
    // The answer for the current limit comes first, then the kept one. Null is left only when no
    // request has ever been answered, and that alone leads to the loading placeholder.
    const QList<api::BookingView> *rows = bookings.value() ? bookings.value()
                                          : m_last         ? &*m_last
                                                           : nullptr;
    // The branch count is -1 without a list, which differs even from an empty one, so the arrival
    // of the branches redraws the rows and fills in their names.
    QStringList shown{t.language(), QString::number(access.canReadBookings),
                      QString::number(m_limit), QString::number(bookings.isLoading()),
                      QString::number(branches ? branches->size() : -1)};
    QWidget *next = nullptr;
    kit::DashButton *more = nullptr;
    if (state::failedFirst(bookings) && !bookings.value()) {
        shown << QStringLiteral("failed");
        if (!m_shown.changed(shown))
            return;
        auto *container = &m_container;
        // The key is copied, so retry repeats the very request that failed, whatever m_limit is
        // when the button is pressed.
        const CustomerBookingsKey key{m_id, m_limit};
        next = new selling::InlineFailure(
            state::requestErrorText(bookings.error(), t), t(QStringLiteral("common.retry")),
            [container, key] { container->invalidate(customerBookingsProvider(key)); },
            bookings.isLoading());
    } else if (!rows) {
        shown << QStringLiteral("loading");
        if (!m_shown.changed(shown))
            return;
        next = loadingPlaceholder(32);
    } else if (rows->isEmpty()) {
        shown << QStringLiteral("empty");
        if (!m_shown.changed(shown))
            return;
        next = new selling::DashedNote(t(QStringLiteral("customers.bookings.empty")));
    } else {
        // What was asked for: an answer with more than the limit shows no more than it.
        const QList<api::BookingView> first = rows->mid(0, m_limit);
        const QList<api::BookingView> *asked = &first;
        for (const api::BookingView &booking : *asked)
            shown << booking.toString();
        if (!m_shown.changed(shown))
            return;
        const state::DashFormat format = m_container.read(state::formatProvider);
        auto *list = column();
        std::vector<QWidget *> lines;
        for (const api::BookingView &booking : *asked) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("customer-booking-") + booking.id);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(12, 8, 12, 8);
            auto *icon = new kit::DashIcon(QStringLiteral("calendar-clock"), 16);
            icon->setColor(colorsOf(row).textMuted);
            layout->addWidget(icon);
            auto *text = new QVBoxLayout;
            const QString when = format.fmtDateTime(state::Instant(booking.startsAt));
            // Without the right to read bookings the time is plain text, so there is no link to a
            // page the user may not open.
            if (access.canReadBookings) {
                // The handler outlives this run, so it takes its own copy of the booking, the list
                // being local, and a guarded pointer to the section that turns null once the
                // section is gone.
                QPointer<BookingsSection> self(this);
                selling::LinkSpec spec;
                spec.text = when;
                spec.onTap = [self, booking] {
                    if (self)
                        self->openBooking(booking);
                };
                auto *link = selling::linkText(spec);
                link->setObjectName(QStringLiteral("customer-booking-open"));
                text->addWidget(link, 0, Qt::AlignLeading);
            } else {
                text->addWidget(textLabel(when, design::DashType::bodyMedium()));
            }
            QString branchName = QStringLiteral("—");
            if (branches)
                for (const api::Branch &branch : *branches)
                    if (branch.id == booking.branchId)
                        branchName = branch.name;
            text->addWidget(textLabel(
                selling::translateWith(t, QStringLiteral("customers.bookings.party"),
                                       {{"n", format.fmtNumber(double(booking.partySize))}})
                    + QStringLiteral(" · ") + branchName,
                design::DashType::body(), colorsOf(row).textMuted));
            layout->addLayout(text, 1);
            layout->addWidget(selling::bookingStatusPill(t, booking.status));
            lines.push_back(row);
        }
        list->layout()->addWidget(new selling::RuledBox(lines));
        // A full answer is taken as a sign of more: 10 rows at a limit of 10 show the button, 7 do
        // not. If there are exactly 10 bookings, one press asks for 20, gets 10 and the button
        // goes away.
        if (rows->size() >= m_limit) {
            more = new kit::DashButton(t(QStringLiteral("customers.bookings.more")));
            more->setObjectName(QStringLiteral("customer-bookings-more"));
            more->setVariant(kit::DashButtonVariant::Outline);
            more->setButtonSize(kit::DashButtonSize::Compact);
            more->setLoading(bookings.isLoading());
            more->setAction([this] { showMore(); });
            // Asks for the next, larger request before the press, under the same key that
            // showMore() will lead to.
            more->setOnIntent([this] {
                state::DashPrefetcher(m_container)
                    .warm(customerBookingsProvider({m_id, m_limit + 10}));
            });
            list->layout()->addWidget(more);
            list->layout()->setAlignment(more, Qt::AlignLeading);
        }
        next = list;
    }
    // The More button's own press arrives here through showMore(), so the old child holding that
    // button must survive until its handler has returned; deleting it directly would destroy the
    // button during its press.
    if (m_child)
        m_child->deleteLater();
    m_child = next;
    // Reset on each rebuild, to null when this state has no button, so it does not keep naming one
    // that is about to be deleted.
    m_more = more;
    m_holder->addWidget(next);
}

} // namespace velto::customers
