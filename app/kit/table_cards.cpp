// The data table's phone layout: each row a card of its title column and the fields under it.
#include "kit/table.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/page_storage.h"
#include "kit/foundation/popover.h"
#include "kit/pagination.h"

#include "design/clipped_text.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBoxLayout>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace velto::kit {

using design::VeltoRadius;

using design::VeltoSize;
using design::VeltoSpace;

using design::withAlpha;

namespace {

// A card cell drawn by the column's painter, as wide as the column's text for the row: a card
// places its fields at their hinted width, and without one a painted figure had no room at all.
class PaintedCardCell : public QWidget
{
public:
    // Copies the column's functions and row number, so the cell keeps no reference to the column.
    // Height and width are worked out once here, while painting and the press area ask again each
    // time; a row whose figures change needs a new cell, not just a repaint.
    PaintedCardCell(const DashColumn &column, int row, QWidget *parent)
        : QWidget(parent)
        , m_paint(column.paint)
        , m_row(row)
    {
        // Both are needed: with only one set, m_pressArea stays empty, onTarget() answers false
        // and m_onPress is never called unset.
        if (column.pressArea && column.onPress) {
            m_pressArea = column.pressArea;
            m_onPress = column.onPress;
        }
        std::optional<double> height;
        std::optional<double> width;
        if (column.pieces) {
            // Start-aligned on cards whatever the column's alignment, as text fields are.
            const DashCellPieces pieces = column.pieces(row);
            height = dashPiecesHeight(pieces);
            width = dashPiecesWidth(pieces);
            // The pieces are captured by value because the painter outlives this constructor. They
            // already belong to this row, so the row argument is ignored, and pieces win over a
            // painter the column may also have.
            m_paint = [pieces](QPainter &painter, const QRectF &cell, int,
                               const DashCellContext &context) {
                dashPaintPieces(painter, pieces, cell, context, DashAlign::Start);
            };
        } else {
            if (column.paintedHeight)
                height = column.paintedHeight(row);
            if (column.paintedWidth)
                width = column.paintedWidth(row);
        }
        // Pieces know their height, as the widgets they stand for did; a painter may not.
        m_height = column.pieces ? int(std::ceil(*height))
                   : height      ? std::max(VeltoSize::paintedCell, int(std::ceil(*height)))
                                 : VeltoSize::paintedCell;
        setMinimumHeight(m_height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Neither pieces nor the column gave a width, so the row's text is measured in the font a
        // text field would use. After this, width holds a number on every path.
        if (!width) {
            const QString text = column.value ? column.value(row) : QString();
            const QFont font
                = (column.numeric ? design::DashType::mono() : design::DashType::body()).font();
            width = QFontMetricsF(font).horizontalAdvance(text);
        }
        // Rounded up, then one pixel more: a width of 40.2 gives 42.
        m_width = int(std::ceil(*width)) + 1;
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        return QSize(std::max(m_width, VeltoSize::paintedCell), m_height);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const design::VeltoColors &c = design::VeltoColors::of(this);
        painter.setPen(c.text);
        // The cell is painted as not active even in the active row, since the card shows that
        // itself through setCardSelected(); a change of active row needs no new cell.
        DashCellContext context{layoutDirection() == Qt::RightToLeft, false, false, &c};
        m_paint(painter, QRectF(rect()), m_row, context);
    }

    // A press on the cell's press target is the cell's own, not the card's.
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press makes this widget the one that gets the release. Elsewhere the base
        // class ignores the event and it goes on to the card, so the card's tap still works around
        // the target.
        if (event->button() == Qt::LeftButton && onTarget(event->position())) {
            m_pressed = true;
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The flag is cleared before the handler runs. A release that slid off the target is still
        // consumed but calls nothing, so sliding off cancels the press without tapping the card.
        if (std::exchange(m_pressed, false)) {
            event->accept();
            if (onTarget(event->position()))
                m_onPress(m_row);
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    [[nodiscard]] bool onTarget(const QPointF &point) const
    {
        // Asked with the same rectangle and direction as the painting, so the target follows the
        // cell's size and mirroring.
        return m_pressArea
               && m_pressArea(m_row, QRectF(rect()), layoutDirection() == Qt::RightToLeft)
                      .contains(point);
    }

    std::function<void(QPainter &, const QRectF &, int, const DashCellContext &)> m_paint;
    std::function<QRectF(int, const QRectF &, bool)> m_pressArea;
    std::function<void(int)> m_onPress;
    bool m_pressed = false;
    // The row's number in the data, taken from m_shown, not its position in the list.
    int m_row;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

// Tries a widget column first, then a painted one, then plain text. The cell has no parent until a
// layout takes it, and the result is null only when createCell returns null.
QWidget *DashDataTable::buildCardCell(const DashColumn &column, int row, bool title)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (column.createCell && column.bindCell) {
        QWidget *cell = column.createCell(nullptr);
        if (cell)
            column.bindCell(cell, row, DashCellContext{rtl, false, false, &c});
        return cell;
    }
    if (column.pieces || column.paint)
        return new PaintedCardCell(column, row, nullptr);
    const QString text = column.value ? column.value(row) : QString();
    auto *label = new design::VeltoClippedText(column.numeric ? dashFigure(text) : text);
    label->setTextStyle(
        title ? design::DashType::sectionTitle()
              : (column.numeric ? design::DashType::mono() : design::DashType::body()));
    label->setColor(c.text);
    // Start-aligned on cards whatever the column's alignment.
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    if (!column.numeric)
        label->setTextDirection(
            dashShownTextDirection(text, rtl ? Qt::RightToLeft : Qt::LeftToRight));
    return label;
}

// Builds a new card for one data row, from m_phoneCard when set and otherwise from phoneLayout().
// Null means the row has no card; fillPhoneList() still keeps a slot for it.
QWidget *DashDataTable::buildPhoneCard(int row)
{
    const bool active = isActiveRow(row);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    if (m_phoneCard) {
        QWidget *custom = m_phoneCard(row);
        // With no tap handler the custom widget goes in bare, so markActiveCards() passes over it
        // unless it is itself a DashCard.
        if (!m_onRowTap || !custom)
            return custom;
        auto *card = new DashCard(custom, nullptr, 0);
        // The row number is fixed in the handler when the card is built, which is why
        // fillPhoneList() never keeps a card for a different row number.
        card->setOnTap([this, row] { m_onRowTap(row); });
        if (m_onRowIntent)
            card->setOnIntent([this, row] { m_onRowIntent(row); });
        card->setCardSelected(active);
        card->setSemanticLabel(rowLabelOf(row));
        return card;
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::md);
    const auto [title, fields] = phoneLayout();
    auto *heading = new QHBoxLayout;
    heading->setSpacing(VeltoSpace::md);
    // The stretch pushes the actions to the far end; an empty widget holds that room when there is
    // no title column.
    heading->addWidget(title ? buildCardCell(*title, row, true) : new QWidget, 1);
    if (!m_actions.empty()) {
        for (const DashTableAction &action : m_actions) {
            auto *button = new DashIconButton(action.icon, action.label);
            button->setVariant(DashButtonVariant::Ghost);
            // Copied, so the button does not depend on the entry in m_actions staying alive.
            const auto tap = action.onTap;
            button->setAction([tap, row] {
                if (tap)
                    tap(row);
            });
            heading->addWidget(button);
        }
    } else if (m_actionsCreate && m_actionsBind) {
        if (QWidget *cell = m_actionsCreate(nullptr)) {
            m_actionsBind(cell, row,
                          DashCellContext{layoutDirection() == Qt::RightToLeft, active, false, &c});
            heading->addWidget(cell);
        }
    }
    column->addLayout(heading);
    if (!fields.empty()) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(VeltoSpace::xl);
        grid->setVerticalSpacing(VeltoSpace::md);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            auto *field = new QWidget;
            auto *fieldColumn = new QVBoxLayout(field);
            fieldColumn->setContentsMargins(0, 0, 0, 0);
            fieldColumn->setSpacing(VeltoSpace::xxs);
            auto *label = new QLabel(fields[i]->label);
            label->setFont(design::DashType::small().font());
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, c.textMuted);
            label->setPalette(palette);
            fieldColumn->addWidget(label);
            if (QWidget *cell = buildCardCell(*fields[i], row, false))
                fieldColumn->addWidget(cell, 0, Qt::AlignLeading);
            field->setObjectName(QStringLiteral("dashPhoneField:") + fields[i]->key);
            // Labels of one row line up at its top when the two values differ in height.
            grid->addWidget(field, int(i / 2), int(i % 2), Qt::AlignTop);
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        column->addLayout(grid);
    }
    auto *card = new DashCard(content, nullptr, VeltoSpace::xl);
    if (m_onRowTap) {
        card->setOnTap([this, row] { m_onRowTap(row); });
        if (m_onRowIntent)
            card->setOnIntent([this, row] { m_onRowIntent(row); });
    } else {
        card->setPressEnabled(false);
    }
    card->setCardSelected(active);
    card->setSemanticLabel(rowLabelOf(row));
    return card;
}

// What fillPhoneList() compares to tell whether a row still reads the same. It covers every
// column's value, on the card or not, and nothing that only a painter or bound widget shows.
QString DashDataTable::cardSignature(int row) const
{
    QString signature;
    for (const DashColumn &column : m_columns) {
        if (column.value)
            signature += column.value(row);
        // Closes each column, even one without a value, so "ab" then "c" and "a" then "bc" do not
        // join into the same text.
        signature += QChar(0x1f);
    }
    return signature;
}

// Changes only the selected look and builds nothing. Slots with no card, or with a custom widget
// that is no DashCard, are skipped.
void DashDataTable::markActiveCards()
{
    for (const PhoneSlot &slot : m_phoneSlots)
        if (auto *card = qobject_cast<DashCard *>(slot.card.data()))
            card->setCardSelected(isActiveRow(slot.row));
}

// Keeps the longest run of leading slots that still match m_shown, removes every layout item after
// it, then appends cards for the remaining rows.
void DashDataTable::fillPhoneList()
{
    if (!m_body)
        return;
    QLayout *list = m_body->layout();
    // The cards whose rows still read the same stay where they are: made again, the focused one
    // was deleted and the focus, and the page's scroll with it, fell to the next control; rows
    // a Load more appends only add cards. A row that reads otherwise gets its card made again in
    // its place, so the cards under it do not move (a switch's second press lands on its row).
    std::size_t kept = 0;
    // Counts layout items, while kept counts slots. They differ when a row has no card: three kept
    // slots with one empty give kept 3 and keptCards 2, and removal must start at item 2.
    int keptCards = 0;
    if (!m_loading && m_slotsLook == m_cardLook) {
        for (; kept < m_phoneSlots.size() && kept < m_shown.size(); ++kept) {
            PhoneSlot &slot = m_phoneSlots[kept];
            const int row = m_shown[kept];
            const QVariant key = m_rowKey ? m_keys[std::size_t(row)] : QVariant(row);
            // Both must match. If a new row x comes before a, b and c, slot 0 holds key a but now
            // finds x, so the run ends at once and all the cards are made again.
            if (slot.row != row || slot.key != key)
                break;
            if (const QString signature = cardSignature(row); slot.signature != signature) {
                if (!slot.card)
                    break;
                QWidget *fresh = buildPhoneCard(row);
                // The old card is still in the layout and its slot is not counted as kept, so the
                // removal below takes it out.
                if (!fresh)
                    break;
                // Gives the new card its place at once, before the layout next runs.
                fresh->setGeometry(slot.card->geometry());
                // replaceWidget() hands back the old layout item, which is ours to delete; the old
                // card itself is not deleted with it.
                delete list->replaceWidget(slot.card, fresh);
                slot.card->hide();
                // Deleted later because this may run from a handler of that very card, such as one
                // of its buttons.
                slot.card->deleteLater();
                slot.card = fresh;
                slot.signature = signature;
            }
            if (slot.card)
                ++keptCards;
        }
    }
    m_phoneSlots.resize(kept);
    while (list->count() > keptCards) {
        // The index stays the same because later items move down as each is taken. After loading
        // no slots are kept, so this also clears the placeholders.
        QLayoutItem *item = list->takeAt(keptCards);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_loading) {
        // Placeholders get no slots, so the next fill has nothing to match and builds every card.
        m_phoneSlots.clear();
        m_firstAppended = 0;
        for (int i = 0; i < 4; ++i)
            list->addWidget(
                new DashSkeleton(std::nullopt, VeltoSize::phoneCardPlaceholder, VeltoRadius::card));
        return;
    }
    m_slotsLook = m_cardLook;
    markActiveCards();
    // The position in m_shown of the first newly added row: going from 20 rows to 40 gives 20, and
    // a refill that adds none leaves it at 20.
    if (kept == 0 || m_shown.size() > kept)
        m_firstAppended = kept;
    for (std::size_t i = kept; i < m_shown.size(); ++i) {
        const int row = m_shown[i];
        PhoneSlot slot;
        slot.row = row;
        slot.key = m_rowKey ? m_keys[std::size_t(row)] : QVariant(row);
        slot.signature = cardSignature(row);
        slot.card = buildPhoneCard(row);
        if (slot.card)
            list->addWidget(slot.card);
        // Stored even without a card, so slot i goes on standing for m_shown[i].
        m_phoneSlots.push_back(std::move(slot));
    }
}

} // namespace velto::kit
