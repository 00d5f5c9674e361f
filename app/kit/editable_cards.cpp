#include "kit/editable_cards.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/number_input.h"
#include "kit/overlays.h"
#include "kit/pagination.h"
#include "kit/table_texts.h"
#include "state/format/amount_text.h"

#include "design/clipped_text.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStaticText>
#include <QStyle>
#include <QTextOption>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace velto::kit {

namespace {
// The narrowest the toolbar's search gets before the row is simply too narrow.
constexpr int kEditableGridSearchFloor = 160;
} // namespace

using design::VeltoRadius;
using design::VeltoSize;
using design::VeltoSpace;

std::vector<QStringList> dashParsePasted(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QChar('\r'));
    QStringList lines;
    for (const QString &line : cleaned.split(QChar('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    bool tabs = false;
    for (const QString &line : lines)
        tabs |= line.contains(QChar('\t'));
    const QChar separator = tabs ? QChar('\t') : QChar(',');
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(lines.size()));
    for (const QString &line : lines) {
        QStringList cells;
        for (const QString &cell : line.split(separator))
            cells << cell.trimmed();
        rows.push_back(cells);
    }
    return rows;
}

std::vector<DashPasteRow> dashPastedRecords(const std::vector<QStringList> &rows,
                                            const QStringList &targets)
{
    std::vector<DashPasteRow> records;
    records.reserve(rows.size());
    for (const QStringList &row : rows) {
        DashPasteRow record;
        for (int j = 0; j < targets.size(); ++j)
            if (targets[j] != QLatin1String(kDashPasteIgnore) && j < row.size())
                record[targets[j]] = row[j];
        records.push_back(std::move(record));
    }
    return records;
}

QStringList dashInitialTargets(const std::vector<QStringList> &rows,
                               const std::vector<DashPasteColumn> &columns)
{
    QStringList targets;
    if (rows.empty())
        return targets;
    for (int i = 0; i < rows.front().size(); ++i)
        targets << (i < int(columns.size()) ? columns[std::size_t(i)].key
                                            : QString::fromLatin1(kDashPasteIgnore));
    return targets;
}

int dashEditableColumns(double width)
{
    if (width >= VeltoSize::cardGridFour)
        return 4;
    if (width >= VeltoSize::cardGridThree)
        return 3;
    if (width >= VeltoSize::cardGridTwo)
        return 2;
    return 1;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A record's card: its surface and hairline border painted here. A style sheet on each card made
// every widget under it polished by a style sheet style of its own, some 20 MiB for a page of
// cards.
class CardFrame final : public QWidget
{
public:
    explicit CardFrame(QWidget *parent)
        : QWidget(parent)
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoColors::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(c.divider, 1));
        painter.setBrush(c.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VeltoRadius::card,
                                VeltoRadius::card);
    }
};

// A field's caption, its text shaped once and kept: a plain label lays its text out again at
// every paint, and a card's captions are painted with every frame of the page's entrance. A text
// its box cannot hold, or a disabled caption, paints as a label.
class CardCaption final : public QLabel
{
public:
    explicit CardCaption(const QString &text)
        : QLabel(text)
    {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const Qt::LayoutDirection direction = layoutDirection();
        if (m_shapedText != text() || !(m_shapedFont == font()) || m_shapedDirection != direction) {
            m_shapedText = text();
            m_shapedFont = font();
            m_shapedDirection = direction;
            m_shaped = dashShapeLine(m_shapedText, m_shapedFont, direction);
            // Aligned by its advance, as the label aligns it, not by the shaped box.
            m_advance = QFontMetricsF(m_shapedFont).horizontalAdvance(m_shapedText);
        }
        const QRectF box(contentsRect());
        const QSizeF size = m_shaped.size();
        if (!isEnabled() || wordWrap() || m_shapedText.contains(QChar('\n'))
            || size.width() > box.width()) {
            QLabel::paintEvent(event);
            return;
        }
        // Placed as the label places it: aligned in the text's own direction.
        const Qt::Alignment align = QStyle::visualAlignment(
            m_shapedText.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
        const double advance = m_advance;
        double x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() - advance;
        else if (align & Qt::AlignHCenter)
            x = box.center().x() - advance / 2.0;
        double y = box.top() + (box.height() - size.height()) / 2.0;
        if (align & Qt::AlignTop)
            y = box.top();
        else if (align & Qt::AlignBottom)
            y = box.bottom() - size.height();
        QPainter painter(this);
        painter.setFont(m_shapedFont);
        painter.setPen(QPen(palette().brush(foregroundRole()), 0));
        painter.drawStaticText(QPointF(x, y), m_shaped);
    }

private:
    QString m_shapedText;
    QFont m_shapedFont;
    Qt::LayoutDirection m_shapedDirection = Qt::LayoutDirectionAuto;
    QStaticText m_shaped;
    double m_advance = 0;
};

} // namespace

// ---------------------------------------------------------------------------------------------

DashEditableCardGrid::DashEditableCardGrid(DashEditableGridSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_search(new DashSearchInput)
    , m_body(new QWidget)
    , m_pagination(new DashPagination)
{
    const DashKitStrings strings = dashStrings(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::lg);
    // The search and the owner's filters take the row's start and wrap onto more lines when
    // narrow (the search shrinking first), so the toolbar never asks for more than its width.
    auto *toolbar = new QHBoxLayout;
    toolbar->setSpacing(VeltoSpace::md);
    m_lead = new QWidget;
    m_lead->setObjectName("dashGridToolbarLead");
    auto *lead = new DashWrapLayout(m_lead, VeltoSpace::md, VeltoSpace::md);
    m_leadWrap = lead;
    m_toolbar = toolbar;
    QSizePolicy leadPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    leadPolicy.setHeightForWidth(true);
    m_lead->setSizePolicy(leadPolicy);
    m_lead->setMinimumWidth(kEditableGridSearchFloor);
    m_lead->installEventFilter(this);
    m_search->setPlaceholder(m_spec.searchPlaceholder);
    m_search->setDebounce(300);
    m_search->setFixedBoxWidth(VeltoSize::gridSearch);
    m_search->setOnChanged([this](const QString &query) {
        if (m_spec.onQuery)
            m_spec.onQuery(query);
    });
    lead->addWidget(m_search);
    if (m_spec.toolbar)
        lead->addWidget(m_spec.toolbar);
    toolbar->addWidget(m_lead, 1, Qt::AlignTop);
    if (m_spec.onPaste) {
        m_paste = new DashButton(strings.pasteRows());
        m_paste->setIcon("clipboard-paste");
        m_paste->setVariant(DashButtonVariant::Outline);
        m_paste->setAction([this] { openPaste(); });
        toolbar->addWidget(m_paste, 0, Qt::AlignTop);
    }
    m_add = new DashButton(m_spec.addLabel);
    m_add->setIcon("plus");
    m_add->setVariant(DashButtonVariant::Primary);
    m_add->setAction(m_spec.onAdd);
    m_add->setOnIntent(m_spec.onAddIntent);
    toolbar->addWidget(m_add, 0, Qt::AlignTop);
    column->addLayout(toolbar);
    column->addWidget(m_body);
    column->addWidget(m_pagination, 0, Qt::AlignCenter);
    m_pagination->setOnPage([this](int page) {
        if (m_spec.onPage)
            m_spec.onPage(page);
    });
    m_pagination->setOnIntent([this](int page) {
        if (m_spec.onPageIntent)
            m_spec.onPageIntent(page);
    });
    m_pagination->hide();
    m_body->installEventFilter(this);
    m_ahead = new QTimer(this);
    m_ahead->setSingleShot(true);
    m_ahead->setInterval(16);
    connect(m_ahead, &QTimer::timeout, this, [this] { place(false, true); });
    placeToolbarActions();
    rebuildBody();
}

void DashEditableCardGrid::placeToolbarActions()
{
    const bool phone = DashBreakpoints::isPhone(this);
    if (phone == m_actionsWrapped)
        return;
    m_actionsWrapped = phone;
    for (DashButton *button : {m_paste, m_add}) {
        if (!button)
            continue;
        if (phone) {
            m_toolbar->removeWidget(button);
            m_leadWrap->addWidget(button);
        } else {
            m_leadWrap->removeWidget(button);
            m_toolbar->addWidget(button, 0, Qt::AlignTop);
        }
        // A move inside a render of the page (its entrance draws hidden tabs too) reparents the
        // button while Qt holds updates off, and they stayed off: "New add-on" was never painted.
        QTimer::singleShot(0, button, [button] {
            if (button->parentWidget() && button->parentWidget()->updatesEnabled())
                button->setUpdatesEnabled(true);
        });
    }
    fitSearch();
}

void DashEditableCardGrid::fitSearch()
{
    // The search spans the wrap's width on a phone and keeps its own width otherwise, shrinking
    // first when the row is short.
    const int width = m_actionsWrapped ? std::max(m_lead->width(), kEditableGridSearchFloor)
                                       : std::clamp(m_lead->width(), kEditableGridSearchFloor,
                                                    int(VeltoSize::gridSearch));
    if (m_search->width() != width)
        m_search->setFixedBoxWidth(width);
}

std::vector<DashPasteColumn> DashEditableCardGrid::pasteColumns() const
{
    if (m_spec.pasteColumns)
        return *m_spec.pasteColumns;
    std::vector<DashPasteColumn> columns{{m_spec.titleField.key, m_spec.titleField.label}};
    for (const DashEditableField &field : m_spec.fields)
        columns.push_back({field.key, field.label});
    return columns;
}

DashOverlayRoute *DashEditableCardGrid::openPaste()
{
    return showDashDialog(
        this,
        [this](DashOverlayRoute *route) {
            return new DashPasteDialog(pasteColumns(), m_spec.onPaste, m_spec.validateRow, route);
        },
        true, VeltoSize::dialogWide);
}

void DashEditableCardGrid::setItems(int count)
{
    m_count = count;
    rebuildBody();
}

void DashEditableCardGrid::setLoading(bool loading)
{
    // The owner says it after every setItems: the cards just built stand unless it changed.
    if (loading == m_loading)
        return;
    m_loading = loading;
    rebuildBody();
}

void DashEditableCardGrid::setEmpty(QWidget *empty)
{
    const bool shown
        = m_empty && !m_records
          && std::find(m_cards.begin(), m_cards.end(), m_empty.data()) != m_cards.end();
    m_empty = empty;
    if (empty)
        empty->setParent(this);
    // A grid showing cards or placeholders keeps them; the new empty state waits hidden.
    if (shown || (!m_loading && m_count == 0))
        rebuildBody();
    else if (empty)
        empty->hide(); // hidden for good: not shown with the grid when a hidden tab opens
}

void DashEditableCardGrid::setPages(int page, int pageCount)
{
    m_page = std::max(0, page);
    m_pageCount = std::max(1, pageCount);
    m_pagination->setPages(m_page, m_pageCount);
    m_pagination->setVisible(!m_loading && m_pageCount > 1);
}

void DashEditableCardGrid::setQuery(const QString &query)
{
    m_search->setValue(query);
}

void DashEditableCardGrid::setFieldOptions(const QString &key, std::vector<DashOption> options)
{
    const auto field
        = std::find_if(m_spec.fields.begin(), m_spec.fields.end(),
                       [&key](const DashEditableField &each) { return each.key == key; });
    if (field == m_spec.fields.end())
        return;
    field->options = std::move(options);
    if (m_records && std::any_of(m_cards.begin(), m_cards.end(), [](QWidget *c) { return c; }))
        rebuildBody();
}

QWidget *DashEditableCardGrid::buildCard(int index)
{
    const DashKitStrings strings = dashStrings(this);
    auto *card = new CardFrame(m_body);
    card->setObjectName("dashEditableCard");
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg, VeltoSpace::lg);
    column->setSpacing(VeltoSpace::md);
    auto commit = [this, index](QVariantMap changes) {
        if (m_spec.onCommit)
            m_spec.onCommit(index, std::move(changes));
    };
    auto *top = new QHBoxLayout;
    top->setSpacing(VeltoSpace::md);
    if (m_spec.leading)
        if (QWidget *leading = m_spec.leading(index))
            top->addWidget(leading, 0, Qt::AlignTop);
    // Cells are made under the card, so their first texts read the scope's formats.
    top->addWidget(new DashInlineCell(m_spec.titleField, index, true, commit, card), 1);
    if (m_spec.menuItems) {
        auto *more = new DashIconButton("more-horizontal", strings.moreActions());
        more->setObjectName("dashEditableCardMenu");
        more->setVariant(DashButtonVariant::Ghost);
        more->setIconSizePx(VeltoSize::icon);
        auto *menu = new DashMenu(more, m_spec.menuItems(index));
        menu->setWidth(VeltoSize::menu);
        menu->setAlign(DashPopoverAlign::End);
        more->setAction([menu] { menu->controller()->toggle(); });
        DashPopoverController *controller = menu->controller();
        connect(controller, &DashPopoverController::changed, this, [this, controller] {
            if (controller->isOpen()) {
                m_openMenu = controller;
                return;
            }
            if (m_openMenu == controller)
                m_openMenu = nullptr;
            // After the chosen row's action, which may read the rows its card was made from.
            if (m_rebuildDue)
                QTimer::singleShot(0, this, [this] {
                    if (m_rebuildDue)
                        rebuildBody();
                });
        });
        top->addWidget(more, 0, Qt::AlignTop);
    }
    column->addLayout(top);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(VeltoSpace::lg);
    grid->setVerticalSpacing(VeltoSpace::sm);
    for (std::size_t i = 0; i < m_spec.fields.size(); ++i) {
        const DashEditableField &field = m_spec.fields[i];
        auto *box = new QWidget(card);
        auto *boxLayout = field.type == DashEditableType::Boolean
                              ? static_cast<QBoxLayout *>(new QHBoxLayout(box))
                              : static_cast<QBoxLayout *>(new QVBoxLayout(box));
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(VeltoSpace::xxs);
        auto *caption = new CardCaption(field.label);
        caption->setFont(design::DashType::small().font());
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, c.textMuted);
        caption->setPalette(palette);
        boxLayout->addWidget(caption, field.type == DashEditableType::Boolean ? 1 : 0);
        boxLayout->addWidget(new DashInlineCell(field, index, false, commit, box));
        grid->addWidget(box, int(i / 2), int(i % 2));
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    if (m_spec.footer) {
        if (QWidget *footer = m_spec.footer(index)) {
            column->addWidget(new design::VeltoHairline(true));
            column->addWidget(footer);
        }
    }
    // A card is stretched to its row's tallest; the spare height goes below its contents so
    // fields and footers in one row stay in line.
    column->addStretch(1);
    if (m_spec.onWarm) {
        // The card's intent: resting the pointer on it or pressing it prefetches the record.
        auto *intent = new QTimer(card);
        intent->setObjectName(QStringLiteral("dashIntentTimer"));
        intent->setSingleShot(true);
        intent->setInterval(DashPressable::kIntentDwellMs);
        connect(intent, &QTimer::timeout, this, [this, index] { m_spec.onWarm(index); });
        card->setAttribute(Qt::WA_Hover);
        card->installEventFilter(this);
    }
    return card;
}

void DashEditableCardGrid::rebuildBody()
{
    // A card's open menu stays open: its rows act on the record the card was made from, and the
    // cards are made again once it closes.
    m_rebuildDue = m_openMenu && m_openMenu->isOpen();
    if (m_rebuildDue)
        return;
    // A hidden card holding the keyboard makes Qt pass it on to the next field, and a scroll area
    // around the grid scrolls there (a flipped switch moved the page rows down): the grid takes
    // the keyboard first, which moves nothing.
    if (const QWidget *focused = window()->focusWidget()) {
        for (const QWidget *card : m_cards) {
            if (card && (card == focused || card->isAncestorOf(focused))) {
                setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    for (QWidget *card : m_cards) {
        if (!card || card == m_empty.data())
            continue;
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    m_records = false;
    if (m_empty)
        m_empty->hide();
    if (m_loading) {
        for (int i = 0; i < 8; ++i) {
            auto *placeholder = new DashSkeleton(std::nullopt, VeltoSize::editableCardPlaceholder,
                                                 VeltoRadius::card, m_body);
            placeholder->setMinimumWidth(0);
            m_cards.push_back(placeholder);
        }
    } else if (m_count == 0) {
        if (m_empty) {
            m_empty->setParent(m_body);
            m_cards.push_back(m_empty);
        }
    } else {
        // Made as they come near the view: a page of cards is a few hundred widgets, most of
        // them below the fold or behind a tab.
        m_records = true;
        m_cards.assign(std::size_t(m_count), nullptr);
    }
    m_pagination->setVisible(!m_loading && m_pageCount > 1);
    if (m_records) {
        place();
        return;
    }
    // Placed before they are shown: a card shown first lays itself out at a made-up size and
    // again at its place, one layout pass a card more than it needs.
    for (QWidget *card : m_cards)
        card->ensurePolished();
    place();
    for (QWidget *card : m_cards)
        card->show();
}

const std::vector<QWidget *> &DashEditableCardGrid::cards()
{
    if (m_records && !m_cards.empty() && !m_cards.back())
        place(true);
    return m_cards;
}

std::vector<QWidget *> DashEditableCardGrid::madeCards() const
{
    if (!m_records)
        return {};
    return {m_cards.begin(), std::find(m_cards.begin(), m_cards.end(), nullptr)};
}

int DashEditableCardGrid::shownBottom() const
{
    if (!m_body->isVisible())
        return kOutOfSight;
    // Clipped by the window and by each scroll area's viewport on the way up; the widgets in
    // between may not have their laid-out heights yet.
    int bottom = std::numeric_limits<int>::max();
    int top = 0;
    const QWidget *at = m_body;
    while (!at->isWindow() && at->parentWidget()) {
        top += at->y();
        const QWidget *parent = at->parentWidget();
        const auto *scroller = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (parent->isWindow() || (scroller && scroller->viewport() == parent))
            bottom = std::min(bottom, parent->height() - top);
        at = parent;
    }
    return bottom;
}

void DashEditableCardGrid::place(bool all, bool withRowAhead)
{
    const int w = std::max(0, m_body->width() > 0 ? m_body->width() : width());
    m_columns = dashEditableColumns(w);
    if (!m_records && m_cards.size() == 1 && m_empty && m_cards.front() == m_empty.data()) {
        m_empty->setGeometry(0, 0, w, m_empty->sizeHint().height());
        m_body->setMinimumHeight(m_empty->sizeHint().height());
        return;
    }
    constexpr int gap = VeltoSpace::lg;
    const int cardWidth = (w - (m_columns - 1) * gap) / std::max(1, m_columns);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_estimate <= 0)
        m_estimate = VeltoSize::editableCardPlaceholder;
    // The rows the view shows are made now; the row past them a frame later, on a turn of its
    // own, so the keyboard moving on from the last card in view finds the next one made.
    // -1 while none is made.
    const int bottom = m_records ? shownBottom() : kOutOfSight;
    const bool seen = bottom != kOutOfSight;
    const int ahead = m_estimate + gap;
    int reach = -1;
    if (all || (seen && bottom >= std::numeric_limits<int>::max() - ahead))
        reach = std::numeric_limits<int>::max();
    else if (seen)
        reach = withRowAhead ? bottom + ahead : bottom;
    std::vector<QWidget *> made;
    m_unbuiltTop = -1;
    int y = 0;
    for (std::size_t start = 0; start < m_cards.size(); start += std::size_t(m_columns)) {
        const std::size_t end = std::min(m_cards.size(), start + std::size_t(m_columns));
        // Cards due to be made again make no more of the rows they were made from.
        if (m_records && !m_rebuildDue && !m_cards[end - 1] && y <= reach) {
            for (std::size_t i = start; i < end; ++i) {
                if (m_cards[i])
                    continue;
                m_cards[i] = buildCard(int(i));
                m_cards[i]->ensurePolished();
                made.push_back(m_cards[i]);
            }
        }
        if (m_unbuiltTop < 0 && !m_cards[end - 1])
            m_unbuiltTop = y;
        int rowHeight = 0;
        bool measured = false;
        for (std::size_t i = start; i < end; ++i) {
            QWidget *card = m_cards[i];
            if (!card) {
                rowHeight = std::max(rowHeight, m_estimate);
                continue;
            }
            measured = true;
            const int h = card->hasHeightForWidth() ? card->heightForWidth(cardWidth)
                                                    : card->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (m_records && measured && m_cards[end - 1])
            m_estimate = rowHeight;
        for (std::size_t i = start; i < end; ++i) {
            if (!m_cards[i])
                continue;
            const int logical = int(i - start) * (cardWidth + gap);
            m_cards[i]->setGeometry(rtl ? w - logical - cardWidth : logical, y, cardWidth,
                                    rowHeight);
        }
        y += rowHeight + gap;
    }
    m_body->setMinimumHeight(std::max(0, y - gap));
    // Shown once in place, for the reason above.
    for (QWidget *card : made)
        card->show();
    if (m_records)
        watchScroller();
    if (m_unbuiltTop >= 0 && seen && m_unbuiltTop <= bottom + ahead)
        m_ahead->start();
}

void DashEditableCardGrid::watchScroller()
{
    QAbstractScrollArea *nearest = nullptr;
    for (QWidget *at = parentWidget(); at && !nearest; at = at->parentWidget())
        nearest = qobject_cast<QAbstractScrollArea *>(at);
    if (nearest == m_scroller)
        return;
    if (m_scroller) {
        m_scroller->verticalScrollBar()->disconnect(this);
        m_scroller->viewport()->removeEventFilter(this);
    }
    m_scroller = nearest;
    m_scrollerView = nearest ? nearest->viewport() : nullptr;
    if (!nearest)
        return;
    connect(nearest->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeIfReached(); });
    nearest->viewport()->installEventFilter(this);
}

void DashEditableCardGrid::placeIfReached()
{
    if (!m_records || m_unbuiltTop < 0)
        return;
    const int bottom = shownBottom();
    if (bottom == kOutOfSight)
        return;
    if (bottom >= m_unbuiltTop)
        place();
    else if (bottom >= m_unbuiltTop - m_estimate - VeltoSpace::lg)
        m_ahead->start();
}

bool DashEditableCardGrid::event(QEvent *event)
{
    // The paste label follows a change of language.
    if (event->type() == QEvent::LocaleChange && m_paste)
        m_paste->setLabel(dashStrings(this).pasteRows());
    return QWidget::event(event);
}

bool DashEditableCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lead && event->type() == QEvent::Resize)
        fitSearch();
    if (m_scrollerView && watched == m_scrollerView) {
        if (event->type() == QEvent::Resize)
            placeIfReached();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_body) {
        // The grid moved up under a still view (a hint above it went): the space of cards not
        // made yet is being drawn, so they are made on the next turn.
        if (event->type() == QEvent::Paint && m_records && m_unbuiltTop >= 0
            && static_cast<QPaintEvent *>(event)->rect().bottom() >= m_unbuiltTop
            && !std::exchange(m_placeDue, true))
            QTimer::singleShot(0, this, [this] {
                m_placeDue = false;
                placeIfReached();
            });
        return QWidget::eventFilter(watched, event);
    }
    // Found among the card's children, never kept as a pointer: a card being destroyed has
    // lost its timer before the last events it sends reach this filter.
    auto *timer = watched->findChild<QTimer *>(QStringLiteral("dashIntentTimer"),
                                               Qt::FindDirectChildrenOnly);
    if (timer && m_spec.onWarm) {
        if (event->type() == QEvent::Enter)
            timer->start();
        else if (event->type() == QEvent::Leave)
            timer->stop();
        else if (event->type() == QEvent::MouseButtonPress) {
            timer->stop();
            const auto found = std::find(m_cards.begin(), m_cards.end(), watched);
            if (found != m_cards.end())
                m_spec.onWarm(int(found - m_cards.begin()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DashEditableCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeToolbarActions();
    place();
}

void DashEditableCardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A tab opened now: its cards in view are made (its width known once laid out).
    watchScroller();
    if (m_records && m_body->width() > 0)
        placeIfReached();
}

} // namespace velto::kit
