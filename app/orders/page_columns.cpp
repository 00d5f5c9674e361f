// The orders list's columns: the number with its delivery badge, the customer's link, the status
// and offline-price pills and the payment's legs, each drawn in its own cell.
#include "orders/page.h"

#include "orders/data/lines.h"
#include "selling/customer_link.h"

#include "pages/list_page.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/misc.h"
#include "kit/table_cells.h"
#include "shell/delivery_channels.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>

namespace velto::orders {

namespace {

using Column = pages::ListColumn<ListedOrder>;

// The widest a name column grows to fit its longest name; a longer name is cut.
constexpr double kNameRoom = 220;

Column textColumn(const QString &key, const QString &label,
                  std::function<QString(const api::Order &)> text)
{
    Column c;
    c.key = key;
    c.label = label;
    c.text = [text = std::move(text)](const ListedOrder &row) { return text(row.order()); };
    return c;
}

Column refColumn(platform::ProviderContainer &container)
{
    const auto column = textColumn;
    auto ref = column(QStringLiteral("ref"), QStringLiteral("#"), [](const api::Order &order) {
        return orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef);
    });
    ref.numeric = true;
    ref.align = kit::DashAlign::Start;
    ref.minWidth = 164;
    ref.phoneRole = kit::DashPhoneRole::Title;
    ref.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        return cell;
    };
    ref.bindCell = [&container](QWidget *cell, const api::Order &order,
                                const kit::DashCellContext &) {
        const state::Translator t = container.read(state::tProvider);
        kit::dashClearCell(cell);
        auto *layout = cell->layout();
        auto *text = new design::VeltoClippedText(
            kit::dashFigure(
                orderDisplayRef(order.displayNumber, order.orderNumber, order.orderRef)),
            cell);
        text->setObjectName(QStringLiteral("order-ref"));
        text->setTextStyle(design::DashType::monoMedium());
        // The number stays whole; a delivery badge beside it gives way to its icon.
        text->setMinimumWidth(text->sizeHint().width());
        layout->addWidget(text);
        if (order.orderType == QStringLiteral("delivery")) {
            const QString channel = order.deliveryChannel.value_or(QString());
            auto *badge = new DeliveryChannelBadge(
                channel,
                t(channel == QStringLiteral("in_mall") ? QStringLiteral("delivery.channelInMall")
                                                       : QStringLiteral("orders.deliveryOutside")),
                cell);
            badge->setObjectName(QStringLiteral("order-channel-") + order.id);
            layout->addWidget(badge);
        }
    };
    return ref;
}

Column customerColumn(QWidget *page, platform::ProviderContainer &container,
                      const state::Translator &t)
{
    const auto column = textColumn;
    auto customer = column(QStringLiteral("customer"), t(QStringLiteral("orders.customer")),
                           [](const api::Order &order) {
                               return order.customerName && !order.customerName->isEmpty()
                                          ? *order.customerName
                                          : state::kMissingText;
                           });
    customer.flex = 2;
    customer.minWidth = 96;
    customer.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        return cell;
    };
    customer.bindCell
        = [page, &container](QWidget *cell, const api::Order &order, const kit::DashCellContext &) {
              kit::dashClearCell(cell);
              auto *layout = cell->layout();
              const bool named = order.customerName && !order.customerName->isEmpty();
              auto *link
                  = new selling::CustomerLink(named ? *order.customerName : state::kMissingText,
                                              named ? order.customerId : std::nullopt,
                                              selling::customerSheetControl(page, container), cell);
              link->setObjectName(QStringLiteral("order-customer-") + order.id);
              layout->addWidget(link);
          };
    return customer;
}

Column statusColumn(platform::ProviderContainer &container, const state::Translator &t)
{
    const auto column = textColumn;
    auto status
        = column(QStringLiteral("status"), t(QStringLiteral("common.status")),
                 [&container](const api::Order &order) {
                     return orderStatusLabel(container.read(state::tProvider), order.status);
                 });
    status.minWidth = 124;
    status.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        return cell;
    };
    status.bindCell = [&container](QWidget *cell, const api::Order &order,
                                   const kit::DashCellContext &) {
        const state::Translator t = container.read(state::tProvider);
        kit::dashClearCell(cell);
        auto *layout = static_cast<QBoxLayout *>(cell->layout());
        auto *pill = new kit::DashStatusPill(orderStatusLabel(t, order.status),
                                             orderStatusTone(order.status), cell);
        layout->addWidget(pill);
        if (order.priceFlagged.value_or(false)) {
            const QString hint = priceFlagHint(t, container.read(state::formatProvider), order);
            auto *flag = new kit::DashStatusPill(t(QStringLiteral("orders.offlinePrice")),
                                                 design::DashTone::Warning, cell);
            flag->setObjectName(QStringLiteral("price-flag-") + order.id);
            flag->setIcon(QStringLiteral("triangle-alert"));
            flag->setToolTip(hint);
            flag->setAccessibleName(t(QStringLiteral("orders.offlinePrice")) + QStringLiteral(". ")
                                    + hint);
            layout->addWidget(flag);
        }
        layout->addStretch(1);
    };
    return status;
}

Column paymentColumn(platform::ProviderContainer &container, const state::Translator &t)
{
    const auto column = textColumn;
    auto payment
        = column(QStringLiteral("payment"), t(QStringLiteral("orders.payment")),
                 [&container](const api::Order &order) {
                     return paymentText(container.read(state::tProvider),
                                        container.read(state::formatProvider), order.paymentMethod,
                                        order.paymentLegs, QStringLiteral(" "));
                 });
    payment.minWidth = 112;
    payment.createCell = [](QWidget *parent) {
        auto *cell = new QWidget(parent);
        auto *wrap = new kit::DashWrapLayout(cell, 4, 4);
        wrap->setContentsMargins(0, 4, 0, 4);
        return cell;
    };
    payment.bindCell = [&container](QWidget *cell, const api::Order &order,
                                    const kit::DashCellContext &context) {
        const state::Translator t = container.read(state::tProvider);
        const state::DashFormat format = container.read(state::formatProvider);
        kit::dashClearCell(cell);
        auto *layout = cell->layout();
        const auto label
            = [&](const QString &text, const design::VeltoTextStyle &style, const QColor &color) {
                  auto *widget = new design::VeltoClippedText(text, cell);
                  widget->setTextStyle(style);
                  widget->setColor(color);
                  return widget;
              };
        const design::VeltoColors &colors
            = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
        if (order.paymentLegs.size() < 2) {
            layout->addWidget(
                label(orTranslated(t, QStringLiteral("payments.") + order.paymentMethod,
                                   order.paymentMethod),
                      design::DashType::body(), colors.text));
            return;
        }
        for (const auto &leg : order.paymentLegs) {
            auto *item = new QWidget(cell);
            item->setObjectName(QStringLiteral("payment-leg"));
            auto *legRow = new QHBoxLayout(item);
            legRow->setContentsMargins(0, 0, 0, 0);
            legRow->setSpacing(4);
            legRow->addWidget(
                label(orTranslated(t, QStringLiteral("payments.") + leg.method, leg.method),
                      design::DashType::small(), colors.textMuted));
            legRow->addWidget(label(kit::dashFigure(format.fmtMoney(double(leg.amount))),
                                    design::DashType::mono(), colors.text));
            layout->addWidget(item);
        }
    };
    return payment;
}

} // namespace

std::vector<Column> OrdersPage::buildColumns(const state::Translator &t)
{
    platform::ProviderContainer &container = m_container;
    const auto column = textColumn;
    std::vector<Column> columns;
    columns.push_back(refColumn(container));
    auto date = column(QStringLiteral("date"), t(QStringLiteral("common.date")),
                       [&container](const api::Order &order) {
                           return container.read(state::formatProvider)
                               .fmtDateTime(state::Instant(order.createdAt));
                       });
    date.numeric = true;
    date.align = kit::DashAlign::Start;
    date.minWidth = 156;
    columns.push_back(date);
    columns.push_back(customerColumn(this, container, t));
    auto teller = column(QStringLiteral("teller"), t(QStringLiteral("orders.teller")),
                         [](const api::Order &order) { return order.tellerName; });
    teller.flex = 2;
    teller.minWidth = 96;
    columns.push_back(teller);
    auto waiter = column(
        QStringLiteral("waiter"), t(QStringLiteral("orders.waiter")), [](const api::Order &order) {
            return order.waiterName && !order.waiterName->isEmpty() ? *order.waiterName
                                                                    : state::kMissingText;
        });
    waiter.minWidth = 72;
    columns.push_back(waiter);
    columns.push_back(statusColumn(container, t));
    columns.push_back(paymentColumn(container, t));
    auto tax
        = column(QStringLiteral("tax"), t(QStringLiteral("orders.tax")),
                 [&container](const api::Order &order) {
                     return container.read(state::formatProvider).fmtMoney(double(order.taxAmount));
                 });
    tax.numeric = true;
    tax.minWidth = 96;
    columns.push_back(tax);
    auto total = column(
        QStringLiteral("total"), t(QStringLiteral("common.total")),
        [&container](const api::Order &order) {
            return container.read(state::formatProvider).fmtMoney(double(order.totalAmount));
        });
    total.numeric = true;
    total.minWidth = 116;
    columns.push_back(total);
    // Where the room is short the waiter, the tax, the payment, then the customer give way, so the
    // number, date, teller, status and total stay whole; the teller and customer ask for their
    // longest name on the page, so the columns that give way make room for names that fit.
    int rank = 0;
    for (const QString &key : {QStringLiteral("waiter"), QStringLiteral("tax"),
                               QStringLiteral("payment"), QStringLiteral("customer")}) {
        for (auto &giving : columns)
            if (giving.key == key)
                giving.giveWay = rank;
        ++rank;
    }
    for (auto &named : columns)
        if (named.key == QStringLiteral("customer") || named.key == QStringLiteral("teller"))
            named.fitContentUpTo = kNameRoom;

    return columns;
}

} // namespace velto::orders
