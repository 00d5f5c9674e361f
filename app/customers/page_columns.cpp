// The customers list's columns: the name with its member pill, the phone, the loyalty balance
// while the programme runs, the source, the figures and the last visit, and their workbook
// columns.
#include "customers/page.h"

#include "selling/people.h"
#include "selling/phone_rule.h"

#include "selling/data/labels.h"

#include "pages/list_page.h"

#include "kit/foundation/l10n.h"
#include "kit/table.h"
#include "kit/table_cells.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>

namespace velto::customers {

namespace {

QString sourceText(const state::Translator &t, const std::optional<QString> &source)
{
    return t(QStringLiteral("customers.source.") + *source);
}

QWidget *rowCell(QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return cell;
}

void addMuted(QWidget *cell, const QString &text, const kit::DashCellContext &context,
              const design::VeltoTextStyle &style = design::DashType::body())
{
    const design::VeltoColors &colors
        = context.colors ? *context.colors : design::VeltoTheme::of(cell).colors();
    auto *label = new design::VeltoClippedText(text, cell);
    label->setTextStyle(style);
    label->setColor(colors.textMuted);
    cell->layout()->addWidget(label);
}

} // namespace

std::vector<pages::ListColumn<PersonRow>> CustomersPage::identityColumns(const state::Translator &t)
{
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<pages::ListColumn<PersonRow>> columns;
    using T = state::ExcelColumnType;
    using state::ExportValue;

    pages::ListColumn<PersonRow> name;
    name.key = QStringLiteral("name");
    name.label = t(QStringLiteral("customers.name"));
    name.text = [](const PersonRow &row) { return row.customer.name; };
    name.flex = 2;
    name.minWidth = 220;
    name.phoneRole = kit::DashPhoneRole::Title;
    name.createCell = rowCell;
    name.bindCell = [tr](QWidget *cell, const PersonRow &row, const kit::DashCellContext &) {
        kit::dashClearCell(cell);
        auto *text = new design::VeltoClippedText(row.customer.name, cell);
        text->setLayoutDirection(row.customer.name.isRightToLeft() ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        cell->layout()->addWidget(text);
        if (row.customer.isMember.value_or(false)) {
            auto *pill = selling::memberPill(tr()(QStringLiteral("customers.member")), cell);
            pill->setObjectName(QStringLiteral("customer-member-") + row.customer.id);
            cell->layout()->addWidget(pill);
        }
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
    };
    name.exportType = T::Text;
    name.exportWidth = 26;
    name.exportValue = [](const PersonRow &row) { return ExportValue(row.customer.name); };
    columns.push_back(name);

    pages::ListColumn<PersonRow> phone;
    phone.key = QStringLiteral("phone");
    phone.label = t(QStringLiteral("customers.phone"));
    const auto rule = [this] { return selling::phoneRuleOf(m_container); };
    phone.text = [rule](const PersonRow &row) {
        return selling::formatPhoneDisplay(rule(), row.customer.phone);
    };
    phone.minWidth = 164;
    phone.createCell = rowCell;
    phone.bindCell
        = [rule](QWidget *cell, const PersonRow &row, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              const QString number = row.customer.phone.value_or(QString());
              if (number.isEmpty()) {
                  addMuted(cell, state::kMissingText, context);
                  return;
              }
              // Digits and "+" read left to right in both languages.
              cell->layout()->addWidget(selling::phoneText(rule(), number, false, cell));
          };
    phone.exportType = T::Text;
    phone.exportWidth = 20;
    columns.push_back(phone);

    pages::ListColumn<PersonRow> member;
    member.key = QStringLiteral("member");
    member.label = t(QStringLiteral("customers.member"));
    member.inTable = false;
    member.text = [tr](const PersonRow &row) {
        return tr()(row.customer.isMember.value_or(false) ? QStringLiteral("common.yes")
                                                          : QStringLiteral("common.no"));
    };
    member.exportType = T::Text;
    member.exportWidth = 10;
    columns.push_back(member);

    return columns;
}

std::vector<pages::ListColumn<PersonRow>> CustomersPage::figureColumns(const state::Translator &t)
{
    const auto format = [this] { return m_container.read(state::formatProvider); };
    const auto tr = [this] { return m_container.read(state::tProvider); };
    std::vector<pages::ListColumn<PersonRow>> columns;
    using T = state::ExcelColumnType;
    using state::ExportValue;
    pages::ListColumn<PersonRow> balance;
    balance.key = QStringLiteral("balance");
    balance.label = t(QStringLiteral("loyalty.balance"));
    balance.text = [format, tr](const PersonRow &row) {
        const auto amount = row.balance();
        if (!amount)
            return state::kMissingText;
        return format().fmtNumber(double(*amount)) + QLatin1Char(' ')
               + selling::loyaltyUnitLabel(tr(), *row.mode, *amount);
    };
    balance.numeric = true;
    // Ten less than the others' share each for balance, orders and last visit: their figures and
    // headers still fit, and with the balance shown the columns fit a 1280 window beside the
    // sidebar, which otherwise scrolled the table sideways and hid the last column in Arabic.
    balance.minWidth = 100;
    balance.shownWhen = [this] { return balanceShown(); };
    balance.createCell = rowCell;
    balance.bindCell
        = [format, tr](QWidget *cell, const PersonRow &row, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              const auto amount = row.balance();
              if (!amount) {
                  addMuted(cell, state::kMissingText, context);
                  return;
              }
              // Only the figure keeps left to right; the unit follows the page's direction.
              auto *text = new design::VeltoClippedText(
                  kit::dashFigure(format().fmtNumber(double(*amount))) + QLatin1Char(' ')
                      + selling::loyaltyUnitLabel(tr(), *row.mode, *amount),
                  cell);
              text->setTextStyle(design::DashType::mono());
              cell->layout()->addWidget(text);
          };
    balance.exportType = T::Integer;
    balance.exportWidth = 12;
    balance.exportValue = [](const PersonRow &row) {
        const auto amount = row.balance();
        return amount ? ExportValue(std::int64_t(*amount)) : ExportValue();
    };
    columns.push_back(balance);

    pages::ListColumn<PersonRow> unit;
    unit.key = QStringLiteral("balanceUnit");
    unit.label = t(QStringLiteral("loyalty.balanceUnit"));
    unit.inTable = false;
    unit.text = [tr](const PersonRow &row) {
        // Exported sheets keep the unit in its form for 2, as earlier exports have it.
        return row.balance() ? selling::loyaltyUnitLabel(tr(), *row.mode, 2) : QString();
    };
    unit.exportType = T::Text;
    unit.exportWidth = 12;
    columns.push_back(unit);

    pages::ListColumn<PersonRow> source;
    source.key = QStringLiteral("source");
    source.label = t(QStringLiteral("customers.source.label"));
    source.text = [tr](const PersonRow &row) {
        return isCustomerSource(row.customer.source) ? sourceText(tr(), row.customer.source)
                                                     : state::kMissingText;
    };
    source.minWidth = 120;
    source.phoneRole = kit::DashPhoneRole::Hidden;
    source.createCell = rowCell;
    source.bindCell
        = [tr](QWidget *cell, const PersonRow &row, const kit::DashCellContext &context) {
              kit::dashClearCell(cell);
              addMuted(cell,
                       isCustomerSource(row.customer.source) ? sourceText(tr(), row.customer.source)
                                                             : state::kMissingText,
                       context);
          };
    source.exportType = T::Text;
    source.exportWidth = 16;
    source.exportValue = [tr](const PersonRow &row) {
        return ExportValue(isCustomerSource(row.customer.source)
                               ? sourceText(tr(), row.customer.source)
                               : QString());
    };
    columns.push_back(source);

    pages::ListColumn<PersonRow> orders;
    orders.key = QStringLiteral("orders");
    orders.label = t(QStringLiteral("customers.orders"));
    orders.text = [format](const PersonRow &row) {
        return format().fmtNumber(double(row.customer.ordersCount));
    };
    orders.numeric = true;
    orders.minWidth = 80;
    orders.exportType = T::Integer;
    orders.exportWidth = 10;
    orders.exportValue
        = [](const PersonRow &row) { return ExportValue(std::int64_t(row.customer.ordersCount)); };
    columns.push_back(orders);

    pages::ListColumn<PersonRow> spent;
    spent.key = QStringLiteral("spent");
    spent.label = t(QStringLiteral("customers.totalSpent"));
    spent.text = [format](const PersonRow &row) {
        return format().fmtMoney(double(row.customer.totalSpent));
    };
    spent.numeric = true;
    spent.minWidth = 130;
    spent.exportType = T::Money;
    spent.exportWidth = 16;
    spent.exportValue
        = [](const PersonRow &row) { return ExportValue(std::int64_t(row.customer.totalSpent)); };
    columns.push_back(spent);

    pages::ListColumn<PersonRow> lastVisit;
    lastVisit.key = QStringLiteral("lastVisit");
    lastVisit.label = t(QStringLiteral("customers.lastVisit"));
    lastVisit.text = [format](const PersonRow &row) {
        return row.customer.lastOrderAt
                   ? format().fmtDate(state::Instant(*row.customer.lastOrderAt))
                   : state::kMissingText;
    };
    lastVisit.numeric = true;
    lastVisit.minWidth = 110;
    lastVisit.createCell = rowCell;
    lastVisit.bindCell = [format](QWidget *cell, const PersonRow &row,
                                  const kit::DashCellContext &context) {
        kit::dashClearCell(cell);
        if (!row.customer.lastOrderAt) {
            addMuted(cell, state::kMissingText, context);
            return;
        }
        cell->layout()->addWidget(new design::VeltoClippedText(
            kit::dashFigure(format().fmtDate(state::Instant(*row.customer.lastOrderAt))), cell));
    };
    lastVisit.exportType = T::Date;
    lastVisit.exportWidth = 16;
    lastVisit.exportValue = [](const PersonRow &row) {
        return row.customer.lastOrderAt ? ExportValue(state::Instant(*row.customer.lastOrderAt))
                                        : ExportValue();
    };
    columns.push_back(lastVisit);
    return columns;
}

} // namespace velto::customers
