/*
 * Builds the panel that shows one order: a header with title, pills and void button over a
 * scrolled column of cards. apply() is the single path for data: it watches the providers, copies
 * their latest answers into members, then replaces the pills and the whole body. Reads chain
 * there, as the order yields the delivery id and the delivery record helps decide whether the
 * account holder is fetched. The build methods run from apply() and read the translator and
 * formatter without watching, since apply() already watches both. State that must outlive a
 * rebuild, such as the expanded lines, stays in members.
 */
#include "orders/sheet.h"

#include "orders/sheet_line.h"
#include "orders/sheet_rows.h"

#include "selling/customer_link.h"

#include "pages/read_mark.h"

#include "orders/data/orders_queries.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QFontDatabase>
#include <QRegularExpression>

#include <cmath>
#include <tuple>

namespace velto::orders {

namespace {

// The name goes to the card's frame and not to the content, so a lookup by object name finds the
// whole card.
void addSheetCard(QVBoxLayout *column, QWidget *content, const QString &name)
{
    auto *frame = new kit::DashCard(content);
    frame->setObjectName(name);
    column->addWidget(frame);
}

// One badge for the method, or one per leg with its amount.
QWidget *paymentBadges(const state::Translator &t, const state::DashFormat &format,
                       const api::OrderFull &order)
{
    auto *badges = new QWidget;
    auto *badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(4);
    // The stretch comes first and takes the spare width, which pushes the badges to the end of the
    // row.
    badgeRow->addStretch(1);
    const auto badge = [&](const QString &text) {
        auto *chip = new kit::DashBadge(text, design::DashTone::Neutral);
        chip->setObjectName(QStringLiteral("info-payment-badge"));
        chip->setAccessibleName(text);
        badgeRow->addWidget(chip);
    };
    // With no leg or a single one, the order's own method gives one badge without an amount. From
    // two legs on, each leg states its share: a cash leg of 50 and a card leg of 30 make two
    // badges. A method without a translation shows its raw name.
    if (order.paymentLegs.size() < 2) {
        badge(state::textOr(t, QStringLiteral("payments.") + order.paymentMethod,
                            order.paymentMethod));
    } else {
        for (const auto &leg : order.paymentLegs)
            badge(state::textOr(t, QStringLiteral("payments.") + leg.method, leg.method)
                  + QLatin1Char(' ') + format.fmtMoney(leg.amount));
    }
    return badges;
}

} // namespace

// Lays out the parts that stay for the sheet's life and leaves the changing ones to apply(). The
// container is held by reference and must outlive the sheet. The route may be null, in which case
// the buttons close nothing, and an empty onVoid keeps the void button hidden.
OrderSheet::OrderSheet(platform::ProviderContainer &container, QString orderId, VoidAction onVoid,
                       std::function<void(const QString &)> onOpenOrder,
                       kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orderId(std::move(orderId))
    , m_onVoid(std::move(onVoid))
    , m_onOpenOrder(std::move(onOpenOrder))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
    , m_lineShapes(std::make_shared<SheetLineShapes>())
{
    setObjectName(QStringLiteral("order-sheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("order-sheet-header"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleBlock = new QVBoxLayout;
    m_title = sheetLabel(QString(), QStringLiteral("order-sheet-title"));
    m_title->setAccessibleName(QStringLiteral("heading"));
    m_pills = new QWidget;
    auto *pills = new QHBoxLayout(m_pills);
    pills->setContentsMargins(0, 0, 0, 0);
    // Pills sit together at the start instead of spreading over the title's width.
    pills->addStretch(1);
    m_subtitle = sheetLabel(QString(), QStringLiteral("order-sheet-date"), true);
    titleBlock->addWidget(m_title);
    titleBlock->addWidget(m_pills);
    titleBlock->addWidget(m_subtitle);
    headerLayout->addLayout(titleBlock, 1);
    const state::Translator t = container.read(state::tProvider);
    m_void = new kit::DashButton(t(QStringLiteral("orders.void")));
    m_void->setObjectName(QStringLiteral("order-void"));
    m_void->setIcon(QStringLiteral("ban"));
    m_void->setVariant(kit::DashButtonVariant::OutlineDanger);
    m_void->setButtonSize(kit::DashButtonSize::Compact);
    m_void->setAction([this] {
        if (!m_order || !m_onVoid)
            return;
        // The order and the callback are copied before the route is popped, because closing may
        // take the sheet and its members away. After the pop nothing here touches a member, and
        // the sheet is already closing when the callback opens whatever comes next.
        const api::OrderFull order = *m_order;
        VoidAction onVoid = m_onVoid;
        if (m_route)
            m_route->pop();
        onVoid(order);
    });
    headerLayout->addWidget(m_void, 0, Qt::AlignTop);
    auto *close = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("order-sheet-close"));
    close->setAction([this] {
        if (m_route)
            m_route->pop();
    });
    headerLayout->addWidget(close, 0, Qt::AlignTop);
    // Kept so that showEvent() can move the close button within the header.
    m_headerLayout = headerLayout;
    m_close = close;
    layout->addWidget(header);
    // The order and its delivery kept from an earlier answer once read again in vain.
    m_readMark = new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        std::vector<pages::ShownRead> reads{orderDetailProvider(m_orderId)};
        // The delivery is unknown until the order has answered, so the list starts with the order
        // alone. apply() calls refresh() on the mark when the delivery id changes.
        if (m_deliveryId)
            reads.emplace_back(orderDeliveryProvider(*m_deliveryId));
        return reads;
    });
    layout->addWidget(m_readMark);

    auto *scroll = new QScrollArea;
    // Lets the holder follow the width of the scroll area, so the cards fill the panel and the
    // body scrolls when it is taller.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget;
    m_bodyLayout = new QVBoxLayout(holder);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);
    alignTitle();
    // Comes last because apply() uses the title, the pills, the void button, the read mark and the
    // body layout without checking them. This first run also starts the watches that bring later
    // updates.
    apply();
}

// The surface mode is looked up from the widget itself, so it is checked when the sheet is shown
// and not in the constructor, where the sheet may not be in its surface yet. The check repeats on
// later shows and gives the same result for the same mode.
void OrderSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Full screen puts the close button first, where a back button would be.
    const bool full
        = kit::DashSurfaceScope::maybeOf(this) == std::optional(kit::DashSurfaceMode::FullScreen);
    // Taking the button out of the layout does not delete it. It has to leave its old place before
    // it is added again, at index 0 for full screen or after the void button otherwise.
    m_headerLayout->removeWidget(m_close);
    if (full)
        m_headerLayout->insertWidget(0, m_close, 0, Qt::AlignTop);
    else
        m_headerLayout->addWidget(m_close, 0, Qt::AlignTop);
}

void OrderSheet::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignTitle();
}

// Picks the side from the layout direction, so it has to run again when that direction changes.
// AlignAbsolute stops Qt from mirroring the choice: without it, AlignRight on a right-to-left
// label would end up on the left.
void OrderSheet::alignTitle()
{
    // A label aligns by its text's own direction, which put a Latin reference on the left of a
    // right-to-left sheet: the title keeps to the sheet's start whatever it reads.
    m_title->setAlignment(
        Qt::AlignAbsolute | Qt::AlignVCenter
        | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

// erase() returns how many entries it removed, so one call both tests and closes. For a line that
// is not in the set it returns 0 and the line is added. The rebuild that follows reads the set
// again in addIngredients().
void OrderSheet::toggleIngredients(const QString &lineId)
{
    if (!m_expanded.erase(lineId))
        m_expanded.insert(lineId);
    apply();
}

// Runs at construction, after a change in a watched provider and after an ingredient toggle. The
// order of steps matters: the order is stored first, then the delivery it names, then the owner
// that depends on both, and the widgets are built last from the stored members.
void OrderSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const auto detail = m_watcher.watch(orderDetailProvider(m_orderId));
    const auto orgId = m_watcher.watch(state::orgIdProvider);
    // Stays empty while no org is selected or the catalog has not answered. The sheet does not
    // wait for it: the lines appear without the costs that need the catalog, and a later run fills
    // them in.
    std::optional<QList<api::OrgIngredient>> catalog;
    if (orgId) {
        const auto answer = m_watcher.watch(orderCatalogProvider(*orgId));
        if (answer.hasValue())
            catalog = *answer.value();
    }
    // The stored order is replaced when there is a value and otherwise left alone, so a read
    // without a value keeps the last order on screen.
    if (const auto *value = detail.value())
        m_order = *value;
    m_hasOrder = m_order.has_value();

    // The delivery record, for delivery orders that name one.
    std::optional<QString> deliveryId;
    // An order of another type leaves the id empty even if it carries one. A delivery order
    // without a record id gives an empty id too, and then no delivery is read.
    if (m_order && m_order->orderType == QStringLiteral("delivery"))
        deliveryId = m_order->deliveryOrderId;
    // The old record is dropped before the new one is read, so the timeline of one delivery cannot
    // show under another. The id must be stored before refresh(), because the read mark's list is
    // built from m_deliveryId.
    if (deliveryId != m_deliveryId) {
        m_deliveryId = deliveryId;
        m_deliveryRecord.reset();
        m_readMark->refresh();
    }
    if (deliveryId) {
        const auto answer = m_watcher.watch(orderDeliveryProvider(*deliveryId));
        if (const auto *value = answer.value())
            m_deliveryRecord = *value;
    }
    // The account holder, only when the delivery was placed for someone else.
    std::optional<QString> ownerId;
    // A missing contactOverride counts as false. The permission is tested last, so the customer is
    // requested solely for users who may view customers and when the record marks another contact.
    if (m_order && m_order->customerId && m_deliveryRecord
        && m_deliveryRecord->contactOverride.value_or(false)
        && m_watcher.watch(state::authzProvider).can(QStringLiteral("customers.view")))
        ownerId = m_order->customerId;
    // Forgets the name as soon as the owner changes or is no longer wanted, so the contact note
    // cannot carry the name of a former owner while the new one loads.
    if (ownerId != m_ownerId) {
        m_ownerId = ownerId;
        m_ownerName.reset();
    }
    if (ownerId) {
        const auto answer = m_watcher.watch(orderOwnerProvider(*ownerId));
        if (const auto *value = answer.value())
            m_ownerName = value->customer.name;
    }

    // The old pills go at once, which also takes them out of the row's layout and leaves the
    // stretch as its one item. The insert positions further down count on that.
    qDeleteAll(m_pills->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // The body is hidden now but deleted later, because this run may have been started by a button
    // inside it. Deleting the ingredients toggle during its own click would destroy the object
    // whose action is still running.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // Shows four placeholder blocks and leaves early, so the code below can dereference m_order
    // freely. The void button is hidden here because there is no order to pass to the callback.
    if (!m_order) {
        m_title->setText(t(QStringLiteral("orders.order")));
        m_subtitle->setText(t(QStringLiteral("common.loading")));
        m_void->setVisible(false);
        m_body = new QWidget;
        m_body->setObjectName(QStringLiteral("order-sheet-loading"));
        auto *column = new QVBoxLayout(m_body);
        column->setSpacing(12);
        for (int i = 0; i < 4; ++i)
            column->addWidget(kit::dashSkeleton(std::nullopt, 80, 8));
        m_bodyLayout->addWidget(m_body);
        return;
    }
    // Refers into the member without a copy, which holds because nothing below assigns m_order
    // before the body is built.
    const api::OrderFull &order = *m_order;
    m_title->setText(orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef));
    auto *pill = new kit::DashStatusPill(orderStatusLabel(t, order.status),
                                         orderStatusTone(order.status), m_pills);
    pill->setObjectName(QStringLiteral("order-status"));
    // The cast relies on the constructor having given m_pills a QHBoxLayout.
    auto *pillRow = static_cast<QHBoxLayout *>(m_pills->layout());
    // Inserts in front of the trailing stretch: with the stretch alone the count is 1, so the
    // status lands at index 0. The count is then 2 and a channel badge lands at index 1, after the
    // status.
    pillRow->insertWidget(pillRow->count() - 1, pill);
    // A delivery order can lack its delivery details. The badge then shows the general delivery
    // label and is given an empty channel.
    if (order.orderType == QStringLiteral("delivery")) {
        const QString label = order.delivery ? channelLabel(t, order.delivery->channel)
                                             : t(QStringLiteral("channels.delivery"));
        auto *badge = new DeliveryChannelBadge(order.delivery ? order.delivery->channel : QString(),
                                               label, m_pills);
        badge->setObjectName(QStringLiteral("order-channel"));
        pillRow->insertWidget(pillRow->count() - 1, badge);
    }
    m_subtitle->setText(format.fmtDateTimeFull(state::Instant(order.createdAt)));
    // Offered to who may void; the service still holds a grant's limits (own orders, their age).
    m_void->setVisible(order.status == QStringLiteral("completed") && bool(m_onVoid)
                       && m_watcher.watch(state::authzProvider).can(QStringLiteral("orders.void")));
    m_body = buildBody(order, catalog);
    m_bodyLayout->addWidget(m_body);
}

// Puts the cards together from top to bottom and skips those with nothing to show. The info and
// summary cards are present for each order. The rewards are worked out once here and shared by the
// notices, the info card and the lines.
QWidget *OrderSheet::buildBody(const api::OrderFull &order,
                               const std::optional<QList<api::OrgIngredient>> &catalog)
{
    const OrderRewards rewards = orderRewards(order);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("order-sheet-body"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    addNotices(column, order, rewards);
    addSheetCard(column, buildInfo(order, rewards), QStringLiteral("order-info"));
    if (order.delivery)
        addSheetCard(column, buildDelivery(order), QStringLiteral("delivery-info"));
    // Depends on the separately loaded record and not on order.delivery, so this card can join a
    // sheet that is already open once that read answers.
    if (m_deliveryRecord)
        addSheetCard(column, buildTimeline(*m_deliveryRecord), QStringLiteral("delivery-timeline"));
    if (!order.items.isEmpty())
        addSheetCard(column, buildItems(order, catalog, rewards), QStringLiteral("order-items"));
    addSheetCard(column, buildSummary(order), QStringLiteral("order-summary-card"));
    column->addStretch(1);
    return body;
}

// The voided and refused-reward notices above the order.
void OrderSheet::addNotices(QVBoxLayout *column, const api::OrderFull &order,
                            const OrderRewards &rewards)
{
    const state::Translator t = m_container.read(state::tProvider);
    // A voided order without a reason gets no notice; its status pill still tells the state. A
    // reason without a translation is shown as it was stored.
    if (order.status == QStringLiteral("voided") && order.voidReason) {
        auto *notice = new QWidget;
        auto *layout = new QVBoxLayout(notice);
        layout->addWidget(sheetLabel(t(QStringLiteral("orderStatus.voided"))));
        layout->addWidget(
            sheetLabel(state::textOr(t, QStringLiteral("orders.voidReasons.") + *order.voidReason,
                                     *order.voidReason),
                       QStringLiteral("void-reason-text"), true));
        addSheetCard(column, notice, QStringLiteral("voided-notice"));
    }
    if (rewards.refused) {
        auto *notice = new QWidget;
        auto *layout = new QVBoxLayout(notice);
        layout->addWidget(sheetLabel(t(QStringLiteral("orders.rewardRefusedTitle"))));
        layout->addWidget(sheetLabel(t(QStringLiteral("orders.rewardRefusedBody")), {}, true));
        auto *quote = sheetLabel(QStringLiteral("“") + *rewards.refused + QStringLiteral("”"));
        // The reason may be written in another script than the sheet, so its quote follows its own
        // direction. When none can be told, the label keeps the sheet's.
        if (auto direction = textDirectionOf(*rewards.refused))
            quote->setLayoutDirection(*direction);
        layout->addWidget(quote);
        addSheetCard(column, notice, QStringLiteral("reward-refused"));
    }
}

// Who and when: the member, the date, the teller, who started it, the waiter, the customer and
// how it was paid.
QWidget *OrderSheet::buildInfo(const api::OrderFull &order, const OrderRewards &rewards)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const state::Authz authz = m_container.read(state::authzProvider);
    auto *info = new QWidget;
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    if (rewards.memberId) {
        // Holding one of these three permissions is enough to get the link.
        const bool canViewMembers = authz.canAny({QStringLiteral("customers.view"),
                                                  QStringLiteral("loyalty.members.list"),
                                                  QStringLiteral("loyalty.read")});
        // The link needs both a name and the permission. A user without the permission sees the
        // same name as plain text, and a member without a name shows the text for a forgotten
        // member.
        if (rewards.memberName && canViewMembers)
            infoLayout->addWidget(
                sheetRow(t(QStringLiteral("orders.loyaltyMember")),
                         new selling::CustomerLink(*rewards.memberName, rewards.memberId,
                                                   selling::memberSheetControl(this, m_container)),
                         QStringLiteral("info-member")));
        else
            infoLayout->addWidget(sheetTextRow(
                t(QStringLiteral("orders.loyaltyMember")),
                rewards.memberName.value_or(t(QStringLiteral("orders.loyaltyMemberForgotten"))),
                QStringLiteral("info-member")));
    }
    infoLayout->addWidget(sheetTextRow(t(QStringLiteral("common.date")),
                                       format.fmtDateTimeFull(state::Instant(order.createdAt))));
    infoLayout->addWidget(sheetTextRow(t(QStringLiteral("orders.teller")), order.tellerName,
                                       QStringLiteral("info-teller")));
    // Shown when someone other than the teller started the order. If both ids are "7" the row is
    // left out; if the starter has a name but no id, the two differ and the row appears.
    if (order.startedByName && order.startedBy != std::optional<QString>(order.tellerId))
        infoLayout->addWidget(sheetTextRow(t(QStringLiteral("orders.startedBy")),
                                           *order.startedByName,
                                           QStringLiteral("info-started-by")));
    if (order.waiterName && !order.waiterName->isEmpty())
        infoLayout->addWidget(sheetTextRow(t(QStringLiteral("orders.waiter")), *order.waiterName,
                                           QStringLiteral("info-waiter")));
    // The link is made whenever there is a name and receives the customer id as the order holds
    // it, set or not.
    if (order.customerName && !order.customerName->isEmpty())
        infoLayout->addWidget(
            sheetRow(t(QStringLiteral("orders.customer")),
                     new selling::CustomerLink(*order.customerName, order.customerId,
                                               selling::customerSheetControl(this, m_container)),
                     QStringLiteral("info-customer")));
    infoLayout->addWidget(sheetRow(t(QStringLiteral("orders.payment")),
                                   paymentBadges(t, format, order),
                                   QStringLiteral("info-payment")));
    return info;
}

// The delivery's channel, contact, address, notes, zone, distance, reference and map link.
QWidget *OrderSheet::buildDelivery(const api::OrderFull &order)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Dereferenced unchecked: the caller has to make sure that order.delivery is set, as
    // buildBody() does.
    const auto &delivery = *order.delivery;
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *heading = new QWidget;
    heading->setObjectName(QStringLiteral("delivery-heading"));
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    auto *headingText = sheetLabel(t(QStringLiteral("orders.deliveryInfo")));
    QFont strong = headingText->font();
    strong.setBold(true);
    headingText->setFont(strong);
    headingLayout->addWidget(headingText, 1);
    auto *channel
        = new kit::DashBadge(channelLabel(t, delivery.channel), design::DashTone::Neutral);
    channel->setObjectName(QStringLiteral("delivery-channel"));
    headingLayout->addWidget(channel);
    layout->addWidget(heading);
    // The note needs the delivery record, so it can appear later than the rest of the card. The
    // owner's name may still be missing then; when orderOwnerProvider answers, apply() builds the
    // card again with it.
    if (m_deliveryRecord && m_deliveryRecord->contactOverride.value_or(false)) {
        auto *note = new QLabel(sheetContactNote(*m_container.read(state::tillPortProvider), t,
                                                 *m_deliveryRecord, m_ownerName, true));
        note->setObjectName(QStringLiteral("delivery-contact-note"));
        note->setTextFormat(Qt::RichText);
        note->setWordWrap(true);
        note->setFrameShape(QFrame::StyledPanel);
        note->setMargin(8);
        layout->addWidget(note);
    }
    layout->addWidget(sheetTextRow(t(QStringLiteral("orders.phone")), delivery.customerPhone));
    QStringList address;
    // Goes from the place to the landmark and drops missing or blank parts, so the joined text has
    // no empty gaps between dots. Trimming serves the test alone and the part is added as stored.
    // A place "Villa 3" with a blank address line and floor 2 gives "Villa 3", a dot and the floor
    // label with 2.
    for (const auto &part : {delivery.placeName, delivery.addressLine, delivery.landmark}) {
        if (part && !part->trimmed().isEmpty())
            address.append(*part);
    }
    if (delivery.floor && !delivery.floor->trimmed().isEmpty())
        address.append(t(QStringLiteral("orders.floor")) + QLatin1Char(' ') + *delivery.floor);
    if (delivery.unitNumber && !delivery.unitNumber->trimmed().isEmpty())
        address.append(t(QStringLiteral("orders.unit")) + QLatin1Char(' ') + *delivery.unitNumber);
    if (!address.isEmpty())
        layout->addWidget(sheetTextRow(t(QStringLiteral("orders.address")),
                                       address.join(QStringLiteral(" · ")),
                                       QStringLiteral("delivery-address")));
    if (delivery.deliveryNotes && !delivery.deliveryNotes->isEmpty())
        layout->addWidget(
            sheetTextRow(t(QStringLiteral("orders.deliveryNotes")), *delivery.deliveryNotes));
    if (delivery.zoneName && !delivery.zoneName->isEmpty())
        layout->addWidget(sheetTextRow(t(QStringLiteral("orders.zone")), *delivery.zoneName));
    // Metres become kilometres with exactly one decimal: 2340 shows as 2.3 and 2000 as 2.0, in the
    // formatter's own digits.
    if (delivery.roadDistanceMeters) {
        state::NumberOptions one;
        one.minDp = 1;
        one.maxDp = 1;
        layout->addWidget(
            sheetTextRow(t(QStringLiteral("orders.distance")),
                         format.fmtNumber(double(*delivery.roadDistanceMeters) / 1000.0, one)
                             + QLatin1Char(' ') + t(QStringLiteral("delivery.kmUnit"))));
    }
    if (delivery.deliveryRef && !delivery.deliveryRef->isEmpty())
        layout->addWidget(
            sheetTextRow(t(QStringLiteral("orders.deliveryRef")), *delivery.deliveryRef));
    // Tests that both coordinates are present and not what they are, so a latitude of 0 still gets
    // its button.
    if (order.deliveryLat && order.deliveryLng) {
        auto *maps = new kit::DashButton(t(QStringLiteral("orders.openInMaps")));
        maps->setObjectName(QStringLiteral("delivery-map-link"));
        maps->setVariant(kit::DashButtonVariant::Link);
        maps->setIcon(QStringLiteral("map-pin"));
        maps->setMinimumHeight(44);
        maps->setAccessibleName(t(QStringLiteral("orders.openInMaps")));
        // The link is worked out now and held by the action, which therefore does not depend on
        // the order after this method returns.
        maps->setAction([this, url = mapsSearchLink(*order.deliveryLat, *order.deliveryLng)] {
            shell::openLink(m_container, url);
        });
        layout->addWidget(sheetRow(t(QStringLiteral("orders.location")), maps,
                                   QStringLiteral("delivery-location")));
    }
    return box;
}

// The delivery record's steps, or its stopped status.
QWidget *OrderSheet::buildTimeline(const api::DeliveryOrder &record)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *timeline = new QWidget;
    auto *layout = new QVBoxLayout(timeline);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *heading = new QWidget;
    auto *headingLayout = new QHBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = sheetLabel(t(QStringLiteral("deliveryTimeline.title")));
    QFont strong = title->font();
    strong.setBold(true);
    title->setFont(strong);
    headingLayout->addWidget(title, 1);
    auto *hint = new kit::DashIcon(QStringLiteral("info"), 16);
    hint->setObjectName(QStringLiteral("delivery-timeline-hint"));
    // Gives the 16 pixel icon a square of 44, so the tooltip answers to a much larger area than
    // the drawing.
    hint->setFixedSize(44, 44);
    hint->setToolTip(t(QStringLiteral("deliveryTimeline.hint")));
    hint->setAccessibleName(t(QStringLiteral("deliveryTimeline.hint")));
    headingLayout->addWidget(hint);
    layout->addWidget(heading);
    // An empty list of steps stands for a delivery that stopped. Its status then takes the place
    // of the steps, as raw text when it has no translation.
    const std::vector<DeliveryStep> steps = deliverySteps(record);
    if (steps.empty()) {
        auto *pill = new kit::DashStatusPill(
            state::textOr(t, QStringLiteral("orderStatus.") + record.status, record.status),
            design::DashTone::Danger);
        pill->setObjectName(QStringLiteral("delivery-timeline-stopped"));
        // With an alignment the pill keeps its own width instead of filling the row, and it sits
        // at the start in both layout directions.
        layout->addWidget(pill, 0, Qt::AlignLeading);
    } else {
        const auto &colors = design::VeltoColors::of(this);
        auto *list = new QVBoxLayout;
        list->setSpacing(0);
        for (const DeliveryStep &step : steps)
            list->addWidget(sheetTimelineStep(t, format, step, colors));
        layout->addLayout(list);
    }
    return timeline;
}

// The order's lines, a combo's header above its parts.
QWidget *OrderSheet::buildItems(const api::OrderFull &order,
                                const std::optional<QList<api::OrgIngredient>> &catalog,
                                const OrderRewards &rewards)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // Prices by ingredient id, used for deductions that carry no cost of their own. An ingredient
    // without a price is left out rather than stored as 0, so its cost stays unstated instead of
    // reading as free.
    std::map<QString, double> costs;
    if (catalog) {
        for (const auto &ingredient : *catalog) {
            if (ingredient.costPerUnit)
                costs[ingredient.id] = *ingredient.costPerUnit;
        }
    }
    auto *items = new QWidget;
    auto *layout = new QVBoxLayout(items);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(sheetLabel(t(QStringLiteral("menu.items"))));
    // Flattens the order into headers and lines. The limit below counts these rows, so a combo's
    // header takes up a place as its parts do.
    const std::vector<OrderRow> rows = orderRows(order.items);
    const QList<api::OrderDeal> deals = order.deals.value_or(QList<api::OrderDeal>());
    // The first lines of an order the answer may make of any length; the rest are told.
    const std::size_t shown = std::size_t(kit::dashRowsShown(qsizetype(rows.size())));
    for (std::size_t i = 0; i < shown; ++i) {
        // Means the last row that is shown, not the last of the order: with 50 of 70 rows shown,
        // it is the row at index 49.
        const bool last = i + 1 == shown;
        if (const auto *combo = std::get_if<ComboRow>(&rows[i])) {
            // The quantity and its sign sit in a left-to-right isolate (U+2066 to U+2069), so "2
            // ×" keeps its order in front of a right-to-left name. The closing mark comes before
            // the name, which then follows the direction of the line.
            auto *header = new SheetLine(
                {{QStringLiteral("combo-title"),
                  QStringLiteral("\u2066") + format.fmtNumber(double(combo->line.quantity))
                      + QStringLiteral(" ×\u2069 ")
                      + translatedName(combo->line.itemName, combo->line.nameTranslations,
                                       t.language())},
                 {QStringLiteral("combo-total"), format.fmtMoney(combo->total), false, true}},
                {{t(QStringLiteral("combos.order.combo")), design::DashTone::Info}}, 0, 0,
                m_lineShapes);
            header->setObjectName(QStringLiteral("combo-header-") + combo->line.id);
            layout->addWidget(header);
        } else {
            // A row that is not a ComboRow is taken to be a LineRow. A third kind of row would
            // make std::get throw here.
            const auto &lineRow = std::get<LineRow>(rows[i]);
            layout->addWidget(
                buildLine(lineRow.line, lineRow.inCombo, last, rewards, deals, costs));
        }
    }
    // Tells how many rows were left out: 70 rows with 50 shown announce 20 more. The subtraction
    // cannot wrap below zero, as the condition holds shown under the size.
    if (shown < rows.size())
        layout->addWidget(new kit::DashMoreRow(
            state::moreRowsText(format, t, qint64(rows.size() - shown)), items));
    return items;
}

// Shows the lines that orderSummaryLines() returns, in its order, and does no sums of its own. The
// line's key ends up in the names of both the row and its value, so changing a key also changes
// what a lookup by name finds.
QWidget *OrderSheet::buildSummary(const api::OrderFull &order)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    auto *summary = new QWidget;
    summary->setObjectName(QStringLiteral("order-summary"));
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setContentsMargins(0, 0, 0, 0);
    for (const SummaryLine &line :
         orderSummaryLines(*m_container.read(state::catalogPortProvider), t, format, order)) {
        auto *value = sheetValueLabel(line.value, QStringLiteral("summary-value-") + line.key);
        // Works on a copy of the label's font, which has no effect until it is set again.
        QFont font = value->font();
        font.setStrikeOut(line.struck);
        font.setBold(line.strong);
        value->setFont(font);
        summaryLayout->addWidget(
            sheetRow(line.label, value, QStringLiteral("summary-") + line.key));
    }
    return summary;
}

// Builds one line from top to bottom: its texts and pills, then the staff drink figures, then the
// ingredients. The last two go through addBelow(), so the order of those calls is the order on
// screen.
QWidget *OrderSheet::buildLine(const api::OrderItemFull &line, bool inCombo, bool isLast,
                               const OrderRewards &rewards, const QList<api::OrderDeal> &deals,
                               const std::map<QString, double> &costs)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto staff = staffDrinkLine(*m_container.read(state::catalogPortProvider), line);
    std::vector<SheetLinePill> pills;
    // lineTexts() returns the texts and fills pills on the way. It has to run before the view is
    // made, since the view takes both lists by move and they are not to be used afterwards.
    std::vector<SheetLineText> texts = lineTexts(line, inCombo, rewards, deals, staff, pills);
    // A part of a combo has its amount muted, as the combo's header already carries the total. The
    // amount and cost are added last, so they follow the texts that lineTexts() gathered.
    texts.push_back(
        {QStringLiteral("line-amount"), format.fmtMoney(line.lineTotal), inCombo, true});
    QString cost
        = t(QStringLiteral("orders.cost")) + QStringLiteral(": ") + format.fmtMoney(line.lineCost);
    // The figure still shows when a cost is missing, with the remark beside it, so the reader does
    // not take it for the full cost.
    if (line.costMissing)
        cost += QStringLiteral(" · ") + t(QStringLiteral("orders.costMissing"));
    texts.push_back({QStringLiteral("line-cost"), cost, true, true});
    // A combo's part passes 16 where a plain line passes 0, and the last row passes 0 where the
    // others pass 8. The shapes object is the same one for the whole sheet, and rebuilt lines
    // receive it again.
    auto *view = new SheetLine(std::move(texts), std::move(pills), inCombo ? 16 : 0, isLast ? 0 : 8,
                               m_lineShapes);
    view->setObjectName(QStringLiteral("order-line-") + line.id);

    // The three figures appear when the staff discount took something off. A staff line with a
    // discount of zero keeps its staff pill from lineTexts() but gets no box.
    if (staff && staff->comp.isPositive()) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("staff-line-") + line.id);
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(sheetTextRow(t(QStringLiteral("orders.staffLineNormal")),
                                       format.fmtMoney(staff->normal)));
        // The discount is held as a positive sum and negated for display, so 20 shows as minus 20
        // between the normal and the charged price.
        layout->addWidget(
            sheetTextRow(t(QStringLiteral("orders.staffLineComp")), format.fmtMoney(-staff->comp)));
        layout->addWidget(sheetTextRow(t(QStringLiteral("orders.staffLineCharged")),
                                       format.fmtMoney(staff->charged)));
        view->addBelow(box);
    }
    addIngredients(view, line, costs);
    return view;
}

// The line's title with its pills, what a reward or deal took, its quantity and price, its combo
// slot, add-ons, optionals and notes.
std::vector<SheetLineText> OrderSheet::lineTexts(const api::OrderItemFull &line, bool inCombo,
                                                 const OrderRewards &rewards,
                                                 const QList<api::OrderDeal> &deals,
                                                 const std::optional<StaffDrinkLine> &staff,
                                                 std::vector<SheetLinePill> &pills)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    std::vector<SheetLineText> texts;
    const auto add = [&texts](const QString &name, const QString &text, bool muted) {
        texts.push_back({name, text, muted, false});
    };
    // Takes the name in the user's language and adds the size behind it, unless the size is
    // missing or is "one_size". A latte in size Large reads "Latte (Large)".
    QString title = translatedName(line.itemName, line.nameTranslations, t.language());
    // The size is the order's own text, often in the other script: isolated, so its brackets stay
    // around it in either direction.
    if (line.sizeLabel && *line.sizeLabel != QStringLiteral("one_size"))
        title += QStringLiteral(" \u2068(") + *line.sizeLabel + QStringLiteral(")\u2069");
    // Points into rewards, which must stay alive while this method runs; null means that no reward
    // covered the line.
    const RewardLine *reward = rewards.forLine(line.id);
    add(QStringLiteral("line-title"), title, false);
    if (reward)
        pills.push_back({t(QStringLiteral("orders.reward")), design::DashTone::Success});
    if (staff)
        pills.push_back({t(QStringLiteral("orders.staffDrink")), design::DashTone::Info});
    // A reward that does not say how many units it covered shows the placeholder for a missing
    // value, so the sentence keeps its form and does not claim 0 units.
    if (reward)
        add(QStringLiteral("line-reward"),
            sheetArgs(
                t, QStringLiteral("orders.rewardCovers"),
                {{"units", reward->units ? QString::number(*reward->units) : state::kMissingText},
                 {"amount", format.fmtMoney(reward->covered)}}),
            true);
    add(QStringLiteral("line-price"),
        QStringLiteral("× ") + format.fmtNumber(double(line.quantity)) + QStringLiteral(" · ")
            + format.fmtMoney(line.unitPrice),
        true);
    // A combo's part gets a note about its slot and surcharge, and a line outside a combo a note
    // about its deal. The two exclude each other: a deal amount on a combo's part is not shown
    // here. Both use the name "line-note".
    if (inCombo) {
        QStringList parts;
        // The slot's name is translated when it has translations and is shown as stored otherwise.
        if (line.comboSlotName && !line.comboSlotName->isEmpty())
            parts.append(line.comboSlotNameTranslations ? translatedName(
                             *line.comboSlotName, *line.comboSlotNameTranslations, t.language())
                                                        : *line.comboSlotName);
        // A missing surcharge counts as zero, so a positive one proves that the value is there and
        // can be dereferenced in the next statement.
        if (line.comboSurcharge.value_or(api::Piastres()).isPositive())
            parts.append(sheetArgs(t, QStringLiteral("combos.order.upgrade"),
                                   {{"amount", format.fmtMoney(*line.comboSurcharge)}}));
        if (!parts.isEmpty())
            add(QStringLiteral("line-note"), parts.join(QStringLiteral(" · ")), true);
    } else if (line.dealMinor.value_or(api::Piastres()).isPositive()) {
        // Null when no deal of the order names this line. The cut is still shown, under a general
        // wording for a deal.
        const api::OrderDeal *deal = dealOfLine(deals, line.id);
        const QString name = deal ? translatedName(deal->name, deal->nameTranslations, t.language())
                                  : t(QStringLiteral("combos.order.aDeal"));
        add(QStringLiteral("line-note"),
            sheetArgs(t, QStringLiteral("combos.order.dealCut"),
                      {{"deal", name}, {"amount", format.fmtMoney(-*line.dealMinor)}}),
            true);
    }
    for (const auto &addon : line.addons) {
        QString text = QStringLiteral("+ ")
                       + translatedName(addon.addonName, addon.nameTranslations, t.language());
        // The count is stated from 2 upwards: one add-on reads "+ Oat milk", two read "+ Oat milk
        // ×2".
        if (addon.quantity >= 2)
            text += QStringLiteral(" ×") + QString::number(addon.quantity);
        // Decides which price follows the add-on. With a staff discount it is the normal total and
        // then the discount as a negative sum, so the reader sees both. Without one it is the
        // charged total, and an add-on that cost nothing shows no price. The amounts go through
        // noBreak().
        const state::Piastres comp = addon.staffCompMinor.value_or(state::Piastres());
        if (!comp.isPositive()) {
            if (addon.lineTotal.isPositive())
                text += QStringLiteral(" (") + noBreak(format.fmtMoney(addon.lineTotal))
                        + QStringLiteral(")");
        } else {
            text += QStringLiteral(" (") + noBreak(format.fmtMoney(addonNormalTotal(addon)))
                    + QStringLiteral(") ")
                    + sheetArgs(t, QStringLiteral("orders.staffCompAddon"),
                                {{"amount", noBreak(format.fmtMoney(-comp))}});
        }
        add(QStringLiteral("line-addon"), text, false);
    }
    QStringList optionals;
    for (const auto &optional : line.optionals) {
        const QString name
            = translatedName(optional.fieldName, optional.nameTranslations, t.language());
        // An optional without a name is skipped along with its price, so the joined text holds no
        // bare amounts. Named ones share a single text, and those that cost nothing are listed
        // without a price.
        if (name.isEmpty())
            continue;
        optionals.append(optional.price.isPositive()
                             ? name + QStringLiteral(" +") + format.fmtMoney(optional.price)
                             : name);
    }
    if (!optionals.isEmpty())
        add(QStringLiteral("line-optionals"), optionals.join(QStringLiteral(" · ")), true);
    if (line.notes && !line.notes->isEmpty())
        add(QStringLiteral("line-notes"), *line.notes, true);
    return texts;
}

// The ingredients the line used under it, behind a toggle; nothing when it used none.
void OrderSheet::addIngredients(SheetLine *view, const api::OrderItemFull &line,
                                const std::map<QString, double> &costs)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const std::vector<Deduction> deductions = deductionsOf(line);
    if (deductions.empty())
        return;
    // Looks the line up by id in a set that survives rebuilds, so an open list stays open when new
    // data arrives.
    const bool expanded = m_expanded.count(line.id) > 0;
    const QString label = t(QStringLiteral("orders.ingredientsUsed")) + QStringLiteral(" (")
                          + QString::number(deductions.size()) + QStringLiteral(")");
    auto *toggle = new kit::DashButton(label);
    toggle->setObjectName(QStringLiteral("ingredients-toggle-") + line.id);
    toggle->setVariant(kit::DashButtonVariant::Ghost);
    // The closed state uses a directional icon, which can follow the reading direction; the open
    // state points down and needs no mirroring.
    if (expanded)
        toggle->setIcon(QStringLiteral("chevron-down"));
    else
        toggle->setDirectionalIcon(kit::DashDirectionalIcon::forward());
    toggle->setAccessibleName(label);
    // Captures the id by value, since the click leads to a rebuild that replaces this button, and
    // the line reference is gone once this method returns.
    toggle->setAction([this, id = line.id] { toggleIngredients(id); });
    view->addBelow(toggle);
    // A closed line stops here, with its toggle already in place. The rows and their costs are
    // made for open lines alone, which keeps long orders lighter to rebuild.
    if (!expanded)
        return;
    state::NumberOptions three;
    three.maxDp = 3;
    for (const Deduction &deduction : deductions) {
        // Allows up to three decimals, so 1.23456 is cut to 1.235, and swaps the plain hyphen for
        // the minus sign that the app uses in numbers.
        const QString quantity
            = state::quantityText(format, t, deduction.quantity, deduction.unit, three)
                  .replace(QLatin1Char('-'), state::kMinusSign);
        std::vector<SheetLineText> texts{
            {QStringLiteral("deduction-text"),
             deduction.ingredientName + QStringLiteral(": ") + quantity}};
        // The cost recorded with the order comes first, as it does not move with later prices.
        // Without one, the catalog's current price per unit is multiplied out by the catalog port,
        // which needs the ingredient's id and a price in costs. If either is missing the cost
        // stays empty.
        std::optional<double> cost = deduction.cost;
        if (!cost && deduction.orgIngredientId) {
            if (auto found = costs.find(*deduction.orgIngredientId); found != costs.end())
                cost = double(m_container.read(state::catalogPortProvider)
                                  ->lineCost(deduction.quantity, found->second));
        }
        // A row without a known cost shows its name and quantity alone, so an unknown cost is not
        // mistaken for zero. The cost is a double here and is rounded to the nearest piastre
        // before it is formatted.
        if (cost)
            texts.push_back({QStringLiteral("deduction-cost"),
                             format.fmtMoney(state::Piastres::nearest(*cost)), false, true});
        auto *row = new SheetLine(std::move(texts), {}, 12, 0, m_lineShapes);
        row->setObjectName(QStringLiteral("deduction-row"));
        view->addBelow(row);
    }
}

// Opens the sheet in a side panel and returns its route, through which the caller can close it.
// The container is captured by reference and has to outlive the panel. The id and the callbacks
// are captured by value, because the panel may run the builder after this call has returned.
kit::DashOverlayRoute *showOrderSheet(QWidget *context, platform::ProviderContainer &container,
                                      std::function<void(const QString &)> onOpenOrder,
                                      const QString &orderId, OrderSheet::VoidAction onVoid)
{
    return kit::showDashSidePanel(
        context,
        [&container, onOpenOrder, orderId, onVoid](kit::DashOverlayRoute *route) {
            // The arguments change places here: the constructor takes onVoid before onOpenOrder,
            // the reverse of this function's own order. The sheet gets the route so that its close
            // and void buttons can pop it.
            return new OrderSheet(container, orderId, onVoid, onOpenOrder, route);
        },
        448);
}

} // namespace velto::orders
