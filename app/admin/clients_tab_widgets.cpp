/*
 * Builds the widgets of a view of the clients seen: table cells for a time stamp and for the last
 * legacy use, the figures above them, the texts of an empty result and an on/off control. The
 * binding functions clear a cell before they fill it, so the same cell can be bound again to
 * another row. Beside them stand functions that work out the room the content takes without
 * building the cell; both sides share styles, gaps and figure formatting, and have to change
 * together. Rows are counted first and the cards are made from those counts.
 */
#include "admin/clients_tab_widgets.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/stats.h"
#include "kit/table_cells.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::admin {

// Splits a stamp at its last separator, so a narrow cell can break it there. The dot stays with
// the first piece: "3 May · 14:05" gives "3 May ·" and "14:05", and "a · b · c" gives "a · b ·"
// and "c". A stamp without the separator, an empty one included, comes back as a single piece, so
// the list is never empty.
QStringList devicesStampPieces(const QString &stamp)
{
    const QString dot = QStringLiteral(" · ");
    const qsizetype at = stamp.lastIndexOf(dot);
    if (at < 0)
        return {stamp};
    // The separator is a space, the dot and a space. Adding 2 keeps the first two and drops the
    // last space, for which the layout's gap stands in.
    return {stamp.left(at + 2), stamp.mid(at + dot.size())};
}

// The cell must still have a box layout once cleared: the cast at the end is unchecked.
void bindDevicesStamp(QWidget *cell, const QString &stamp)
{
    kit::dashClearCell(cell);
    auto *pieces = new QWidget(cell);
    pieces->setObjectName(QStringLiteral("devices-stamp"));
    auto *wrap = new kit::DashWrapLayout(pieces, design::VeltoSpace::sm, 0);
    wrap->setContentsMargins(0, 0, 0, 0);
    // When the pieces wrap, each line keeps to the end edge of the cell.
    wrap->setEndAligned(true);
    for (const QString &piece : devicesStampPieces(stamp)) {
        auto *text = new design::VeltoClippedText(kit::dashFigure(piece), pieces);
        text->setObjectName(QStringLiteral("stamp-piece"));
        text->setTextStyle(design::DashType::mono());
        wrap->addWidget(text);
    }
    // Vertical alignment alone leaves the widget the full width of the cell, which gives the end
    // alignment room to work in.
    static_cast<QBoxLayout *>(cell->layout())->addWidget(pieces, 1, Qt::AlignVCenter);
}

// The width at which the stamp stays on one line: its pieces plus one gap between two of them, so
// a single piece adds no gap. The gap, the style and the figure formatting are those
// `bindDevicesStamp` uses.
double devicesStampWidth(const QString &stamp)
{
    const QStringList pieces = devicesStampPieces(stamp);
    double width = design::VeltoSpace::sm * double(pieces.size() - 1);
    // As each piece's text measures itself (already rounded up and one over).
    for (const QString &piece : pieces)
        width += kit::dashTextWidth(kit::dashFigure(piece), design::DashType::mono());
    return width;
}

namespace {

// The gaps of the legacy cell: between its lines, and between the pill and the stamp.
constexpr int kLegacyLineGap = 4;
constexpr int kLegacyPillGap = 8;

// The medium mono face at the small text's size. The row height is measured with this same style,
// so a change here moves both.
design::VeltoTextStyle legacyKindStyle()
{
    design::VeltoTextStyle style = design::DashType::monoMedium();
    style.size = design::DashType::small().size;
    return style;
}

design::VeltoTextStyle legacyPathStyle()
{
    design::VeltoTextStyle style = design::DashType::mono();
    style.size = design::DashType::small().size;
    return style;
}

// The height one clipped line of the style asks for, as the cell's lines measure themselves.
int lineHeightOf(const design::VeltoTextStyle &style)
{
    // A temporary widget that is never shown. The braces matter: with parentheses the line would
    // declare a function instead of a variable.
    design::VeltoClippedText line{QString()};
    line.setTextStyle(style);
    return line.sizeHint().height();
}

} // namespace

// The title, the hint and the icon name, in the order `ClientsEmpty` takes them. Only the hints
// are given the count of days, so the titles cannot mention it.
ClientsEmpty clientsEmpty(const state::Translator &t, bool legacyOnly, int days)
{
    state::TranslateOptions counted;
    counted.count = days;
    if (legacyOnly)
        return {t(QStringLiteral("devices.clients.noLegacy")),
                t(QStringLiteral("devices.clients.noLegacyHint"), counted),
                QStringLiteral("check-circle-2")};
    return {t(QStringLiteral("devices.clients.none")),
            t(QStringLiteral("devices.clients.noneHint"), counted), QStringLiteral("history")};
}

design::VeltoClippedText *clientsLtrLine(const QString &text, const design::VeltoTextStyle &style,
                                         QWidget *parent)
{
    auto *line = new design::VeltoClippedText(text, parent);
    // Written left to right; the widget keeps the page's direction, so it starts at its start.
    line->setTextDirection(Qt::LeftToRight);
    line->setTextStyle(style);
    // A longer text is clipped, so one long line cannot widen its column past this.
    line->setMaximumWidth(320);
    return line;
}

// `lastLegacyAt` alone decides between the two faces of the cell; the kind and the path are
// optional lines under the pill, each left out when the row has none. `stamp` is shown as given
// and ignored for a client without legacy use.
void bindClientLegacyCell(QWidget *cell, const api::ClientSeen &row, const QString &stamp,
                          const state::Translator &t)
{
    kit::dashClearCell(cell);
    if (!row.lastLegacyAt) {
        cell->layout()->addWidget(new kit::DashStatusPill(
            t(QStringLiteral("devices.clients.upToDate")), design::DashTone::Success, cell));
        // Takes the room left over, so the pill stays at the start at its own width.
        static_cast<QBoxLayout *>(cell->layout())->addStretch(1);
        return;
    }
    const design::VeltoColors &colors = design::VeltoTheme::of(cell).colors();
    auto *lines = new QWidget(cell);
    lines->setObjectName(QStringLiteral("client-legacy"));
    auto *column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kLegacyLineGap);
    // The pill and when it last happened, the stamp going under the pill in a narrow cell.
    auto *top = new QWidget(lines);
    top->setObjectName(QStringLiteral("client-legacy-top"));
    auto *wrap = new kit::DashWrapLayout(top, kLegacyPillGap, kLegacyLineGap);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(new kit::DashStatusPill(t(QStringLiteral("devices.clients.legacy")),
                                            design::DashTone::Warning, top));
    auto *when = new design::VeltoClippedText(kit::dashFigure(stamp), top);
    when->setObjectName(QStringLiteral("client-legacy-when"));
    when->setTextStyle(design::DashType::mono());
    wrap->addWidget(when);
    column->addWidget(top);
    if (row.lastLegacyKind) {
        auto *kinds = new QHBoxLayout;
        kinds->setSpacing(0);
        auto *kind = new design::VeltoClippedText(kit::dashFigure(*row.lastLegacyKind), lines);
        kind->setObjectName(QStringLiteral("client-legacy-kind"));
        kind->setTextStyle(legacyKindStyle());
        kinds->addWidget(kind);
        // The size is unsigned, so this test also keeps the subtraction below from wrapping round
        // on an empty list. Three kinds show the last one and "+2"; a single kind shows no count.
        if (row.legacyKinds.size() > 1) {
            auto *more = new design::VeltoClippedText(
                // The "+" inside the figure's isolate, so Arabic reads "+2", not "2+".
                QStringLiteral("  ")
                    + kit::dashFigure(QStringLiteral("+")
                                      + QString::number(row.legacyKinds.size() - 1)),
                lines);
            more->setObjectName(QStringLiteral("client-legacy-more"));
            more->setTextStyle(design::DashType::small());
            more->setColor(colors.textMuted);
            kinds->addWidget(more);
        }
        kinds->addStretch(1);
        column->addLayout(kinds);
    }
    if (row.lastLegacyPath) {
        auto *path = clientsLtrLine(*row.lastLegacyPath, legacyPathStyle(), lines);
        path->setObjectName(QStringLiteral("client-legacy-path"));
        path->setColor(colors.textMuted);
        // Its own width at the start edge, not the cell's; cut at the cell's width.
        column->addWidget(path, 0, Qt::AlignLeading);
    }
    cell->layout()->addWidget(lines);
}

// The height of a row with all three lines: pill and stamp, kind, path, with the two gaps between
// them and the padding above and below. The pill and the stamp count as one line, the taller of
// the two, which holds while the cell is at least `clientLegacyTopWidth` wide.
int clientsLegacyRowHeight()
{
    const int top = std::max(design::VeltoSize::pill, lineHeightOf(design::DashType::mono()));
    const int kind
        = std::max(lineHeightOf(legacyKindStyle()), lineHeightOf(design::DashType::small()));
    const int path = lineHeightOf(legacyPathStyle());
    return top + kind + path + 2 * kLegacyLineGap + 2 * design::VeltoSpace::md;
}

double clientLegacyTopWidth(const api::ClientSeen &row, const QString &stamp,
                            const state::Translator &t)
{
    if (!row.lastLegacyAt)
        return kit::DashStatusPill::sizeFor(t(QStringLiteral("devices.clients.upToDate")), false)
            .width();
    // The stamp's width as its text measures itself (rounded up and one over).
    return kit::DashStatusPill::sizeFor(t(QStringLiteral("devices.clients.legacy")), false).width()
           + kLegacyPillGap + kit::dashTextWidth(kit::dashFigure(stamp), design::DashType::mono());
}

// Rows without a version, or with an empty one, count as seen but add no version. Four rows with
// "1.2", "1.2", an empty version and none give 4 seen and 1 version.
ClientsKpis clientsKpis(const std::vector<api::ClientSeen> &rows)
{
    ClientsKpis kpis;
    kpis.seen = int(rows.size());
    QSet<QString> versions;
    for (const api::ClientSeen &row : rows) {
        kpis.legacy += row.lastLegacyAt ? 1 : 0;
        if (row.appVersion && !row.appVersion->isEmpty())
            versions.insert(*row.appVersion);
    }
    kpis.versions = int(versions.size());
    return kpis;
}

// The cards are made without a parent, so the caller has to place them in a layout or own them
// otherwise. The legacy card turns from the success tone to the warning one at the first legacy
// client.
std::vector<QWidget *> clientsKpiCards(const state::Translator &t, const ClientsKpis &kpis,
                                       bool loading)
{
    const std::tuple<const char *, int, design::DashTone> cards[] = {
        {"devices.clients.seen", kpis.seen, design::DashTone::Neutral},
        {"devices.clients.onLegacy", kpis.legacy,
         kpis.legacy == 0 ? design::DashTone::Success : design::DashTone::Warning},
        {"devices.clients.versions", kpis.versions, design::DashTone::Neutral},
    };
    std::vector<QWidget *> cells;
    for (const auto &[label, value, tone] : cards) {
        kit::DashStatCardSpec spec;
        spec.label = t(QString::fromLatin1(label));
        spec.value = value;
        spec.loading = loading;
        spec.tone = tone;
        auto *card = new kit::DashStatCard(std::move(spec));
        card->setObjectName(QStringLiteral("clients-kpi"));
        cells.push_back(card);
    }
    return cells;
}

ClientsLegacyToggle::ClientsLegacyToggle(const QString &label, std::function<void(bool)> choose,
                                         QWidget *parent)
    : DashPressable(parent)
{
    setObjectName(QStringLiteral("clients-legacy-only"));
    setFixedHeight(44);
    setSemanticLabel(label);
    setChecked(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(design::VeltoSpace::md, 0, design::VeltoSpace::md, 0);
    row->setSpacing(design::VeltoSpace::sm);
    m_switch = new kit::DashSwitch(this);
    m_switch->setObjectName(QStringLiteral("clients-legacy-switch"));
    m_switch->setLabel(label);
    // Copied, not moved: the tap handler below needs `choose` as well. It has to be callable,
    // since the tap calls it unchecked.
    m_switch->setOnChanged(choose);
    row->addWidget(m_switch);
    QLabel *text = kit::styledLabel(label, design::DashType::body(), this);
    text->setTextFormat(Qt::PlainText);
    // Presses on the text reach the control beneath it, so the label is part of the tap area.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    // A tap passes on the opposite of the present value and changes nothing itself; the switch
    // follows once the owner answers with `setOn`.
    setOnTap([this, choose] { choose(!on()); });
}

// Sets the switch and the checked state together; setting one alone would let what is drawn and
// what is announced differ.
void ClientsLegacyToggle::setOn(bool on)
{
    m_switch->setValue(on);
    setChecked(on);
}

bool ClientsLegacyToggle::on() const
{
    return m_switch->value();
}

void ClientsLegacyToggle::paintFace(QPainter &painter, const QRectF &rect,
                                    const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the one-pixel border falls on whole pixels and stays inside the rect. The
    // fill goes first and the focus ring last, so neither the border nor the ring is covered.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    if (state.highlighted())
        painter.fillPath(path, c.inkSoft);
    painter.setPen(QPen(c.border, 1));
    painter.drawPath(path);
    kit::dashFocusRing(painter, box, state, 8, c);
}

} // namespace velto::admin
