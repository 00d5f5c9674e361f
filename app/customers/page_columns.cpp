// The customers list's columns: the name with its member pill, the phone, the loyalty balance
// while the programme runs, the source, the figures and the last visit, and their workbook
// columns.
#include "customers/page.h"

#include "selling/people.h"
#include "selling/phone_rule.h"

#include "selling/data/labels.h"

#include "pages/list_page.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/table.h"
#include "kit/table_texts.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStaticText>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace velto::customers {

namespace {

// The cells' fonts, made once: a row painted again makes none.
const QFont &bodyFont()
{
    static const QFont font = design::DashType::body().font();
    return font;
}

const QFont &phoneFont()
{
    static const QFont font = design::DashType::mono().withSize(14).font();
    return font;
}

const QFont &figureFont()
{
    static const QFont font = design::DashType::mono().font();
    return font;
}

// The cells are painted: a list of hundreds of people makes no widget per row, and a row that
// scrolls into view is drawn, not built.
struct CellLine
{
    QString text;
    QFont font = bodyFont();
    bool muted = false;
    // At the column's end edge (figures) rather than its start.
    bool atEnd = false;
    // The text's own direction; none reads in the page's.
    std::optional<Qt::LayoutDirection> direction;
};

// Where a line of `width` starts in the cell, at its start or end edge in the page's direction.
double lineLeft(const QRectF &cell, double width, bool atEnd, bool rtl)
{
    return atEnd != rtl ? cell.right() - width : cell.left();
}

// A line as a cell shows it: its text, cut with an ellipsis when it does not fit, laid out once,
// and its width.
struct FittedLine
{
    QStaticText shown;
    double width = 0;
};

// Each text is measured and laid out once per font, direction and room: a row painted again (a
// hover, a scroll, the frames of the page's fade) shapes nothing. A text that fits is not cut,
// which would measure it a second time.
const FittedLine &fitted(const QString &text, const QFont &font, Qt::LayoutDirection direction,
                         double room)
{
    // A few fonts, each with its texts.
    static QHash<QFont, QHash<QString, FittedLine>> known;
    static qsizetype kept = 0;
    // Enough for the rows of several pages at a few widths; a full table starts again.
    constexpr qsizetype kKept = 4096;
    QString key = QString::number(qRound(room * 4));
    key += direction == Qt::RightToLeft ? QChar(u'r') : QChar(u'l');
    key += text;
    QHash<QString, FittedLine> &lines = known[font];
    if (const auto at = lines.constFind(key); at != lines.constEnd())
        return at.value();
    if (kept >= kKept) {
        for (auto &texts : known)
            texts.clear();
        kept = 0;
    }
    ++kept;
    const QFontMetricsF metrics(font);
    QString shown = text;
    double width = metrics.horizontalAdvance(text);
    if (width > room) {
        shown = metrics.elidedText(text, Qt::ElideRight, room);
        width = metrics.horizontalAdvance(shown);
    }
    FittedLine line;
    line.width = std::min(room, std::ceil(width));
    line.shown = kit::dashShapeLine(shown, font, direction);
    return lines.insert(key, std::move(line)).value();
}

// The line cut with an ellipsis to the cell's width, at its start or end edge and centred
// across; returns the width it took.
double paintLine(QPainter &painter, const QRectF &cell, const CellLine &line,
                 const kit::DashCellContext &context)
{
    const bool rtl = context.rightToLeft;
    const Qt::LayoutDirection direction
        = line.direction.value_or(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const FittedLine &fit = fitted(line.text, line.font, direction, cell.width());
    const QSizeF size = fit.shown.size();
    const double x = line.atEnd != rtl ? cell.right() - size.width() : cell.left();
    const double y = cell.top() + (cell.height() - size.height()) / 2.0;
    painter.save();
    painter.setFont(line.font);
    painter.setPen(line.muted ? context.colors->textMuted : context.colors->text);
    painter.drawStaticText(QPointF(x, y), fit.shown);
    painter.restore();
    return fit.width;
}

// The member pill, drawn once per label, direction, theme and pixel ratio: every member's row
// shows the same one, and drawing its star and rounded face for each was a row's dearest part.
struct MemberPill
{
    QPixmap face;
    QSize size;
};

const MemberPill &memberPill(const QString &label, bool rtl, const design::VeltoColors &colors,
                             qreal ratio)
{
    static QHash<QString, MemberPill> drawn;
    // The theme's colours are one of two tables for the program's life: their place names them.
    const QString key = label + (rtl ? u'r' : u'l') + QString::number(quintptr(&colors), 16) + u'@'
                        + QString::number(ratio);
    if (const auto at = drawn.constFind(key); at != drawn.constEnd())
        return at.value();
    if (drawn.size() >= 16)
        drawn.clear();
    const QSize size = kit::DashStatusPill::sizeFor(label, true);
    QPixmap face(
        QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))));
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    {
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::DashStatusPill::paintFace(painter, QRectF(QPointF(), QSizeF(size)), label,
                                       design::DashTone::Accent, QStringLiteral("star"), true,
                                       rtl ? Qt::RightToLeft : Qt::LeftToRight, colors);
    }
    return drawn.insert(key, MemberPill{face, size}).value();
}

void paintMissing(QPainter &painter, const QRectF &cell, const kit::DashCellContext &context,
                  bool atEnd = false)
{
    CellLine line;
    line.text = state::kMissingText;
    line.muted = true;
    line.atEnd = atEnd;
    paintLine(painter, cell, line, context);
}

// A column painted as one line of the row, or the missing mark: the phone card gives its field
// the line's own width, in the font it is painted in.
template<typename LineOf>
void paintAsLine(pages::ListColumn<PersonRow> &column, LineOf lineOf, bool missingAtEnd)
{
    column.paint
        = [lineOf, missingAtEnd](QPainter &painter, const QRectF &cell, const PersonRow &row,
                                 const kit::DashCellContext &context) {
              if (const std::optional<CellLine> line = lineOf(row))
                  paintLine(painter, cell, *line, context);
              else
                  paintMissing(painter, cell, context, missingAtEnd);
          };
    column.paintedWidth = [lineOf](const PersonRow &row) {
        const std::optional<CellLine> line = lineOf(row);
        return line ? QFontMetricsF(line->font).horizontalAdvance(line->text)
                    : QFontMetricsF(CellLine().font).horizontalAdvance(state::kMissingText);
    };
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
    name.paint = [tr](QPainter &painter, const QRectF &cell, const PersonRow &row,
                      const kit::DashCellContext &context) {
        // The member pill follows the name, six pixels after it; the name gives way first.
        const bool member = row.customer.isMember.value_or(false);
        const QString label = member ? tr()(QStringLiteral("customers.member")) : QString();
        const MemberPill *face
            = member ? &memberPill(label, context.rightToLeft, *context.colors,
                                   painter.device() ? painter.device()->devicePixelRatioF() : 1)
                     : nullptr;
        const QSize pill = face ? face->size : QSize();
        const double gap = member ? 6 : 0;
        const double room = std::max(0.0, cell.width() - pill.width() - gap);
        CellLine line;
        line.text = row.customer.name;
        line.direction = row.customer.name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const QRectF box(cell.left() + (context.rightToLeft ? cell.width() - room : 0), cell.top(),
                         room, cell.height());
        const double used = paintLine(painter, box, line, context);
        if (!member)
            return;
        const double start = lineLeft(cell, used, false, context.rightToLeft);
        const double x = context.rightToLeft ? start - gap - pill.width() : start + used + gap;
        painter.drawPixmap(QPointF(x, cell.center().y() - pill.height() / 2.0), face->face);
    };
    name.exportType = T::Text;
    name.exportWidth = 26;
    name.exportValue = [](const PersonRow &row) { return ExportValue(row.customer.name); };
    columns.push_back(name);

    pages::ListColumn<PersonRow> phone;
    phone.key = QStringLiteral("phone");
    phone.label = t(QStringLiteral("customers.phone"));
    // A number as shown, worked out once: each asks the till rules for its canonical form, and a
    // row is painted again for every frame of the page's entrance.
    const auto shown = [this, known = std::make_shared<QHash<QString, QString>>()](
                           const std::optional<QString> &number) {
        if (!number)
            return selling::formatPhoneDisplay(selling::phoneRuleOf(m_container), number);
        const QString &raw = *number;
        if (const auto found = known->constFind(raw); found != known->constEnd())
            return *found;
        // Bounded: a long session of searches forgets them all at once.
        if (known->size() > 4096)
            known->clear();
        return *known->insert(
            raw, selling::formatPhoneDisplay(selling::phoneRuleOf(m_container), number));
    };
    phone.text = [shown](const PersonRow &row) { return shown(row.customer.phone); };
    phone.minWidth = 164;
    paintAsLine(
        phone,
        [shown](const PersonRow &row) -> std::optional<CellLine> {
            const QString number = row.customer.phone.value_or(QString());
            if (number.isEmpty())
                return std::nullopt;
            // Digits and "+" read left to right in both languages.
            CellLine line;
            line.text = state::ltr(shown(number));
            line.font = phoneFont();
            line.direction = Qt::LeftToRight;
            return line;
        },
        false);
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
    balance.paint = [format, tr](QPainter &painter, const QRectF &cell, const PersonRow &row,
                                 const kit::DashCellContext &context) {
        const auto amount = row.balance();
        if (!amount) {
            paintMissing(painter, cell, context, true);
            return;
        }
        // Only the figure keeps left to right; the unit follows the page's direction.
        CellLine line;
        line.text = kit::dashFigure(format().fmtNumber(double(*amount))) + QLatin1Char(' ')
                    + selling::loyaltyUnitLabel(tr(), *row.mode, *amount);
        line.font = figureFont();
        line.atEnd = true;
        paintLine(painter, cell, line, context);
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
        return isCustomerSource(row.customer.source)
                   ? customerSourceText(tr(), *row.customer.source)
                   : state::kMissingText;
    };
    source.minWidth = 120;
    source.phoneRole = kit::DashPhoneRole::Hidden;
    source.paint = [tr](QPainter &painter, const QRectF &cell, const PersonRow &row,
                        const kit::DashCellContext &context) {
        CellLine line;
        line.text = isCustomerSource(row.customer.source)
                        ? customerSourceText(tr(), *row.customer.source)
                        : state::kMissingText;
        line.muted = true;
        paintLine(painter, cell, line, context);
    };
    source.exportType = T::Text;
    source.exportWidth = 16;
    source.exportValue = [tr](const PersonRow &row) {
        return ExportValue(isCustomerSource(row.customer.source)
                               ? customerSourceText(tr(), *row.customer.source)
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
    spent.text
        = [format](const PersonRow &row) { return format().fmtMoney(row.customer.totalSpent); };
    spent.numeric = true;
    spent.minWidth = 130;
    spent.exportType = T::Money;
    spent.exportWidth = 16;
    spent.exportValue
        = [](const PersonRow &row) { return ExportValue(row.customer.totalSpent.value()); };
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
    paintAsLine(
        lastVisit,
        [format](const PersonRow &row) -> std::optional<CellLine> {
            if (!row.customer.lastOrderAt)
                return std::nullopt;
            CellLine line;
            line.text
                = kit::dashFigure(format().fmtDate(state::Instant(*row.customer.lastOrderAt)));
            line.atEnd = true;
            return line;
        },
        true);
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
