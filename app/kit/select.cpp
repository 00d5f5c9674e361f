/*
 * Draws a select field and the option list it opens, with filtering, grouping and keyboard choice.
 * DashSelect::refresh() turns the held value into the trigger's text, and a tap toggles the
 * popover, whose content comes from buildPanel(). The list filters its own copy of the options and
 * makes its rows anew whenever the query or the highlight changes. A choice closes the popover
 * first and is then reported through the change callback. The select does not store the choice
 * itself: the field shows it once the owner calls setValue(). Widths are measured apart from
 * painting, so the measuring and painting code must count the same gaps, icons and font weights.
 */
#include "kit/select.h"
#include "kit/heading_role.h"

#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextOption>
#include <QTimer>

#include <cmath>

namespace velto::kit {

using design::VeltoSize;

using design::VeltoRadius;

using design::VeltoSpace;

using design::withAlpha;

// The query is one piece of text, not separate words. With label "Oslo" and keywords "capital",
// "oslo cap" matches but "capital oslo" does not. A query of blanks alone matches every option.
bool DashOption::matches(const QString &query) const
{
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return true;
    // The spaces between the parts keep the end of one from joining the start of the next: label
    // "Ab" with keywords "cd" is not found by "bcd".
    const QString searched
        = (label + QLatin1Char(' ') + keywords + QLatin1Char(' ') + detail).toLower();
    return searched.contains(q);
}

namespace {

// The widest an open list grows for its longest option; past it the options end in an ellipsis.
constexpr double kWidestList = 420;

// The width an option's row takes to show it whole.
double optionRowWidth(const DashOption &option, bool selected)
{
    // Must add up the same run as OptionRow::paintFace(), at the same font weight. If it counted
    // less, the label would be cut even in a row of its full hinted width.
    const QFontMetricsF body(design::DashType::body().withWeight(selected ? 600 : 400).font());
    // The check mark's column is counted for unselected options too, as painting keeps it empty
    // for them.
    double width = VeltoSpace::md + VeltoSize::icon + VeltoSpace::md
                   + body.horizontalAdvance(option.label) + VeltoSpace::md;
    if (design::iconExists(option.icon))
        width += VeltoSize::icon + VeltoSpace::md;
    if (!option.detail.isEmpty())
        width += VeltoSpace::md
                 + QFontMetricsF(design::DashType::small().font()).horizontalAdvance(option.detail);
    return width;
}

// One option's row. Its selection and highlight are fixed when it is made, so moving the highlight
// means building new rows. It holds its own copy of the option and does not depend on the list's
// vector.
class OptionRow : public DashPressable
{
public:
    OptionRow(const DashOption &option, bool selected, bool highlighted, QWidget *parent)
        : DashPressable(parent)
        , m_option(option)
        , m_selected(selected)
        , m_highlighted(highlighted)
    {
        setMinimumHeight(VeltoSize::menuRow);
        // A disabled option keeps its place in the list, with a fainter label.
        setPressEnabled(option.enabled);
        setSemanticLabel(option.label);
        setSelected(selected);
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        // Rounded up, since a width short by a fraction of a pixel would put an ellipsis in the
        // label.
        return QSize(int(std::ceil(optionRowWidth(m_option, m_selected))), VeltoSize::menuRow);
    }

    [[nodiscard]] bool highlighted() const { return m_highlighted; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        if (m_highlighted || state.focused || state.highlighted()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.inkSoft);
            painter.drawRoundedRect(rect, VeltoRadius::sm, VeltoRadius::sm);
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Turns a distance from the reading start into a rectangle. In a row 200 wide starting at
        // 0, from 10 with width 20 begins at 10 left to right, and at 200 - 10 - 20 = 170 right to
        // left.
        const auto slot = [&](double from, double w) {
            return rtl ? QRectF(rect.right() - from - w, 0, w, rect.height())
                       : QRectF(rect.left() + from, 0, w, rect.height());
        };
        const double cy = rect.center().y();
        constexpr int icon = VeltoSize::icon;
        constexpr int gap = VeltoSpace::md;
        const QRectF square(0, cy - icon / 2.0, icon, icon);
        double x = gap;
        if (m_selected) {
            const QRectF s = slot(x, icon);
            design::paintVeltoIcon(painter, square.translated(s.left(), 0), "check", c.text,
                                   c.surface, rtl);
        }
        // Advanced whether or not the check was drawn, so the labels of selected and unselected
        // rows line up.
        x += icon + gap;
        if (design::iconExists(m_option.icon)) {
            const QRectF s = slot(x, icon);
            design::paintVeltoIcon(painter, square.translated(s.left(), 0), m_option.icon,
                                   c.textMuted, c.surface, rtl);
            x += icon + gap;
        }
        const QFont small = design::DashType::small().font();
        // The detail's width includes the gap before it, which is taken off again where the detail
        // is drawn.
        const double detailWidth
            = m_option.detail.isEmpty()
                  ? 0
                  : QFontMetricsF(small).horizontalAdvance(m_option.detail) + gap;
        // In a narrow row the label gives way and the detail keeps its full width. The floor of
        // zero covers rows too narrow even for the icons and the detail.
        const double labelWidth = std::max(0.0, rect.width() - x - gap - detailWidth);
        const QFont font = design::DashType::body().withWeight(m_selected ? 600 : 400).font();
        painter.setFont(font);
        painter.setPen(m_option.enabled ? c.text : c.textFaint);
        const Qt::Alignment align = Qt::AlignVCenter | dashStartEdge(layoutDirection());
        painter.drawText(
            slot(x, labelWidth), align,
            QFontMetricsF(font).elidedText(m_option.label, Qt::ElideRight, labelWidth));
        if (!m_option.detail.isEmpty()) {
            painter.setFont(small);
            painter.setPen(c.textMuted);
            painter.drawText(slot(x + labelWidth + gap, detailWidth - gap), align, m_option.detail);
        }
    }

private:
    DashOption m_option;
    bool m_selected;
    bool m_highlighted;
};

QLabel *groupHeading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(design::DashType::small().withWeight(600).font());
    label->setContentsMargins(VeltoSpace::md, VeltoSpace::md, VeltoSpace::md, VeltoSpace::xs);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoColors::of(parent).textMuted);
    label->setPalette(palette);
    dashHeading(label);
    return label;
}

} // namespace

// The rows live in a widget inside a scroll area, under which the list can later put a search
// field on top. The row layout must exist before rebuildRows() runs at the end.
DashOptionList::DashOptionList(std::vector<DashOption> options,
                               std::function<bool(const QVariant &)> isSelected,
                               std::function<void(const QVariant &)> onSelect, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_isSelected(std::move(isSelected))
    , m_onSelect(std::move(onSelect))
{
    // The list itself takes the keyboard and the scroll area below does not, so arrow keys reach
    // keyPressEvent() and move the highlight instead of scrolling.
    setFocusPolicy(Qt::StrongFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFocusPolicy(Qt::NoFocus);
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    m_rowLayout = new QVBoxLayout(m_rows);
    m_rowLayout->setContentsMargins(VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs, VeltoSpace::xs);
    m_rowLayout->setSpacing(0);
    // The scroll area takes ownership of the rows' widget, which was made without a parent.
    scroll->setWidget(m_rows);
    m_column->addWidget(scroll);
    rebuildRows();
}

void DashOptionList::setOnIntent(std::function<void(const QVariant &)> onIntent)
{
    // Rows get their intent handler while being built, so those already there have to be made
    // again.
    m_onIntent = std::move(onIntent);
    rebuildRows();
}

void DashOptionList::setSearchable(bool searchable, const QString &searchHint)
{
    m_searchable = searchable;
    m_searchHint = searchHint;
    // The field is made at most once, however often this is called.
    if (searchable && !m_search) {
        const DashKitStrings strings = dashStrings(this);
        m_search = new DashTextInput(m_query, this);
        m_search->setPlaceholder(searchHint.isEmpty() ? strings.searchPlaceholder() : searchHint);
        m_search->setLabel(searchHint.isEmpty() ? strings.search() : searchHint);
        m_search->setIcon("search");
        m_search->setOnChanged([this](const QString &text) { setQuery(text); });
        // Keys typed in the field are offered to the list first: arrows and Enter act on the
        // highlight while the caret stays in the text.
        m_search->setOnKeyEvent([this](QKeyEvent *event) { return handleKey(event); });
        auto *box = new QWidget(this);
        auto *padding = new QVBoxLayout(box);
        padding->setContentsMargins(VeltoSpace::md, VeltoSpace::md, VeltoSpace::md, VeltoSpace::xs);
        padding->addWidget(m_search);
        m_column->insertWidget(0, box);
        // Focus given to the list goes on to the field's editor.
        setFocusProxy(m_search->editor());
    }
}

void DashOptionList::setEmptyText(const QString &emptyText)
{
    m_emptyText = emptyText;
    rebuildRows();
}

std::vector<int> DashOptionList::filtered() const
{
    // Holds indexes into m_options, in their original order. m_highlight counts positions in this
    // result, not in m_options: if options 1 and 4 match, a highlight of 1 means option 4.
    std::vector<int> indexes;
    for (int i = 0; i < int(m_options.size()); ++i)
        if (m_options[std::size_t(i)].matches(m_query))
            indexes.push_back(i);
    return indexes;
}

void DashOptionList::setQuery(const QString &query)
{
    m_query = query;
    // Typing highlights the first match, so Enter can choose it straight away; clearing the query
    // removes the highlight. A query of blanks counts as typed here, although it matches every
    // option.
    m_highlight = query.isEmpty() ? -1 : 0;
    if (m_search)
        m_search->setValue(query);
    rebuildRows();
}

bool DashOptionList::handleKey(QKeyEvent *event)
{
    // Other key events, such as the release that follows a press, are left alone, or one keystroke
    // could act twice.
    if (event->type() != QEvent::KeyPress)
        return false;
    const std::vector<int> shown = filtered();
    const int count = int(shown.size());
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        // Arrows are taken even with nothing to move to, so they do not travel on to another
        // handler.
        if (count == 0)
            return true;
        // With no highlight yet, either arrow goes to the first row. After that the ends stop the
        // movement without wrapping: of three rows, Down at position 2 stays at 2. Disabled
        // options can be highlighted as well.
        if (m_highlight < 0)
            m_highlight = 0;
        else
            m_highlight
                = std::clamp(m_highlight + (event->key() == Qt::Key_Down ? 1 : -1), 0, count - 1);
        rebuildRows();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Checked against the present matches, since the highlight starts at -1 and a query
        // without matches leaves it at 0 with no row.
        if (m_highlight >= 0 && m_highlight < count) {
            const DashOption &option = m_options[std::size_t(shown[std::size_t(m_highlight)])];
            if (option.enabled) {
                if (m_onSelect)
                    m_onSelect(option.value);
                return true;
            }
        }
        // Enter without a highlighted, enabled option is reported as not handled, so the caller
        // can pass it on.
        return false;
    default:
        return false;
    }
}

void DashOptionList::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void DashOptionList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A list with a search field does not take the focus here.
    if (!m_searchable)
        setFocus(Qt::OtherFocusReason);
}

void DashOptionList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The built-in text for no results depends on the language.
    if (event->type() == QEvent::LocaleChange)
        rebuildRows();
}

void DashOptionList::rebuildRows()
{
    // The layout hands over each item, which must be deleted here. Its widget is hidden now and
    // deleted later, because a rebuild can start from within one of the rows' own handlers. The
    // stretch at the end is an item without a widget.
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const std::vector<int> shown = filtered();
    if (shown.empty()) {
        // Text set by the owner goes before the built-in one.
        auto *empty = new QLabel(
            m_emptyText.isEmpty() ? dashStrings(this).noResults() : m_emptyText, m_rows);
        empty->setFont(design::DashType::body().font());
        empty->setAlignment(Qt::AlignCenter);
        empty->setContentsMargins(VeltoSpace::xl, VeltoSpace::xl, VeltoSpace::xl, VeltoSpace::xl);
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, design::VeltoColors::of(this).textMuted);
        empty->setPalette(palette);
        m_rowLayout->addWidget(empty);
        return;
    }
    OptionRow *highlighted = nullptr;
    for (int i = 0; i < int(shown.size()); ++i) {
        const DashOption &option = m_options[std::size_t(shown[std::size_t(i)])];
        // A heading is added wherever the group differs from that of the option shown before.
        // Options of one group must therefore stand together: groups A, B, A give three headings.
        // Filtering out every option of a group drops its heading too.
        if (!option.group.isEmpty()
            && (i == 0 || m_options[std::size_t(shown[std::size_t(i - 1)])].group != option.group))
            m_rowLayout->addWidget(groupHeading(option.group, m_rows));
        auto *row = new OptionRow(option, m_isSelected && m_isSelected(option.value),
                                  i == m_highlight, m_rows);
        // The handlers keep a copy of the value, as the option is only a reference into m_options.
        const QVariant value = option.value;
        row->setOnTap([this, value] {
            if (m_onSelect)
                m_onSelect(value);
        });
        if (m_onIntent)
            row->setOnIntent([this, value] { m_onIntent(value); });
        if (i == m_highlight)
            highlighted = row;
        m_rowLayout->addWidget(row);
    }
    // Takes up the spare height, so a few rows stay together at the top.
    m_rowLayout->addStretch();
    if (highlighted) {
        // Scrolling waits for the event loop, when the new rows can have been laid out and have a
        // position. Another rebuild may delete the row before then, hence the guarded pointer;
        // with the list as context, the call is dropped if the list is gone.
        QPointer<OptionRow> guard(highlighted);
        QTimer::singleShot(0, this, [this, guard] {
            if (!guard)
                return;
            if (auto *scroll = findChild<QScrollArea *>())
                scroll->ensureWidgetVisible(guard, 0, 0);
        });
    }
}

DashSelectTrigger::DashSelectTrigger(QWidget *parent)
    : DashPressable(parent)
{
    setFixedHeight(VeltoSize::touch);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashSelectTrigger::setText(const QString &text, bool isPlaceholder)
{
    // The same words again (a select refreshed for another reason, a placeholder that became the
    // chosen value) are not measured and laid out again: only their colour may change.
    if (text == m_text && !m_text.isEmpty()) {
        if (isPlaceholder != m_placeholder) {
            m_placeholder = isPlaceholder;
            update();
        }
        return;
    }
    // Also reached when the old and the new text are both empty. The spoken label, the hint and
    // the width all follow the text, so each is renewed.
    m_text = text;
    m_placeholder = isPlaceholder;
    refreshLabel();
    refreshCut();
    updateGeometry();
    update();
}

QFont DashSelectTrigger::textFont() const
{
    // Measuring and painting both take their font from here, so the cut and the drawn text agree.
    return design::DashType::body().withWeight(m_bold ? 500 : 400).font();
}

double DashSelectTrigger::chromeWidth() const
{
    // The padding at both ends, the chevron and its gap, and the leading icon's run if any.
    double used = 2.0 * VeltoSpace::mdPlus + VeltoSize::icon + VeltoSpace::sm;
    // Has to match the run paintFace() leaves before the text; counted short, the text would reach
    // under the trailing icon.
    if (design::iconExists(m_icon))
        used += VeltoSize::icon + VeltoSpace::sm;
    return used;
}

double DashSelectTrigger::textRoom(double width) const
{
    return std::max(0.0, width - chromeWidth());
}

bool DashSelectTrigger::textCut() const
{
    // Half a pixel over is tolerated: in a room of 100, a text 100.3 wide counts as whole and one
    // of 100.6 as cut.
    return QFontMetricsF(textFont()).horizontalAdvance(m_text) > textRoom(width()) + 0.5;
}

void DashSelectTrigger::refreshCut()
{
    // A choice too long for the field ends in an ellipsis; held, it reads whole.
    setHint(textCut() ? m_text : QString());
}

void DashSelectTrigger::resizeEvent(QResizeEvent *event)
{
    DashPressable::resizeEvent(event);
    // The room for the text changes with the width, so the hint may have to come or go.
    refreshCut();
}

void DashSelectTrigger::setInvalid(bool invalid)
{
    m_invalid = invalid;
    update();
}

void DashSelectTrigger::setWarning(bool warning)
{
    m_warning = warning;
    update();
}

void DashSelectTrigger::setIcon(const QString &icon)
{
    m_icon = icon;
    // A leading icon takes room from the text, so both the cut and the size hint can change.
    refreshCut();
    updateGeometry();
    update();
}

void DashSelectTrigger::setTrailingIcon(const QString &icon)
{
    // Its room is counted whatever the icon, so nothing is measured again.
    m_trailingIcon = icon;
    update();
}

void DashSelectTrigger::setLabel(const QString &label)
{
    m_label = label;
    refreshLabel();
}

void DashSelectTrigger::setBold(bool bold)
{
    m_bold = bold;
    // A heavier weight makes the same text wider, which can cut it.
    refreshCut();
    update();
}

void DashSelectTrigger::setExpand(bool expand)
{
    m_expand = expand;
    // With a set width the policy is Expanding either way, and the fixed bounds decide the size.
    setSizePolicy(expand || m_width ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                  QSizePolicy::Fixed);
    updateGeometry();
}

void DashSelectTrigger::setTriggerWidth(std::optional<double> width, std::optional<double> minWidth)
{
    m_width = width;
    m_minWidth = minWidth.value_or(0);
    if (width)
        setFixedWidth(int(*width));
    else {
        // setFixedWidth() had set both bounds, so going back to a free width has to renew the
        // minimum and lift the maximum.
        setMinimumWidth(int(m_minWidth));
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // The size policy depends on m_width too, so it is worked out again with the expand setting
    // already held.
    setExpand(m_expand);
}

void DashSelectTrigger::refreshLabel()
{
    // Joins field and choice for the spoken label, as in "Country: Norway".
    setSemanticLabel(m_label + QStringLiteral(": ") + m_text);
}

double DashSelectTrigger::widthFor(const QString &text) const
{
    // The width needed to show the text whole with the present weight and leading icon.
    return QFontMetricsF(textFont()).horizontalAdvance(text) + chromeWidth();
}

QSize DashSelectTrigger::sizeHint() const
{
    const double text = QFontMetricsF(textFont()).horizontalAdvance(m_text);
    const double width = text + chromeWidth();
    return QSize(std::max(int(std::ceil(width)), int(m_minWidth)), VeltoSize::touch);
}

void DashSelectTrigger::paintFace(QPainter &painter, const QRectF &rect,
                                  const DashPressState &state)
{
    const design::VeltoColors &c = colors();
    // The opacity holds for all the painting below, so the whole field fades, icons included.
    if (!state.enabled)
        painter.setOpacity(0.5);
    // Moved in by half a pixel so that the one-pixel border falls on whole pixels.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(c.surface);
    painter.drawRoundedRect(box, VeltoRadius::md, VeltoRadius::md);
    QColor border = c.border;
    // Invalid goes before warning, and warning before focus. A focused field in either state keeps
    // that border colour and shows its focus by the ring.
    if (m_invalid)
        border = c.danger;
    else if (m_warning)
        border = withAlpha(c.warning, 0.6);
    else if (state.focused)
        border = design::lerpColor(c.border, c.text, 0.5);
    if (state.focused) {
        painter.setPen(QPen(m_invalid ? withAlpha(c.danger, 0.2) : c.ring(), 3));
        painter.setBrush(Qt::NoBrush);
        // Half the pen's width of 3 is 1.5, so moving in by that much keeps the ring inside the
        // widget. It is painted before the border, which stays visible on top.
        painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), VeltoRadius::md - 1,
                                VeltoRadius::md - 1);
    }
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, VeltoRadius::md, VeltoRadius::md);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const auto slot = [&](double from, double w) {
        return rtl ? QRectF(rect.right() - from - w, 0, w, rect.height())
                   : QRectF(rect.left() + from, 0, w, rect.height());
    };
    const double cy = rect.center().y();
    constexpr int pad = VeltoSpace::mdPlus;
    constexpr int icon = VeltoSize::icon;
    // An icon and the gap after it.
    constexpr int iconRun = icon + VeltoSpace::sm;
    double x = pad;
    if (design::iconExists(m_icon)) {
        const QRectF s = slot(x, icon);
        const QColor iconColor
            = m_warning ? design::DashToneColors::foreground(design::DashTone::Warning, c)
                        : c.textMuted;
        design::paintVeltoIcon(painter, QRectF(s.left(), cy - icon / 2.0, icon, icon), m_icon,
                               iconColor, c.surface, rtl);
        x += iconRun;
    }
    // The trailing icon's room is already taken off here, so the text ends one gap before it.
    const double textWidth = textRoom(rect.width());
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(m_placeholder ? c.textFaint : c.text);
    // The painter starts in the application's direction, not the field's: an Arabic date laid
    // out left to right puts its day after the year. A text of the other script takes its own,
    // so that its ellipsis and its closing marks end it (a station's English name in Arabic).
    QTextOption option(Qt::AlignVCenter | dashStartEdge(layoutDirection()));
    option.setTextDirection(dashParagraphDirectionOf(m_text).value_or(layoutDirection()));
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(slot(x, textWidth),
                     QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, textWidth), option);
    // Measured from the start edge like the rest, so it lands on the right when reading left to
    // right and on the left otherwise, one padding from the edge.
    const QRectF end = slot(rect.width() - pad - icon, icon);
    design::paintVeltoIcon(painter, QRectF(end.left(), cy - icon / 2.0, icon, icon), m_trailingIcon,
                           withAlpha(c.textMuted, 0.7), c.surface, rtl);
}

DashSelect::DashSelect(std::vector<DashOption> options, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_trigger(new DashSelectTrigger(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_trigger);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_trigger->setLabel(label);
    m_popover = new DashPopover(
        m_trigger, [this](DashPopoverController *controller) { return buildPanel(controller); });
    m_popover->setMatchAnchorWidth(true);
    m_popover->setAlign(DashPopoverAlign::Start);
    m_popover->setAutofocus(true);
    // The tap handler holds a guarded pointer, so a tap after the controller is gone does nothing.
    QPointer<DashPopoverController> controller(m_popover->controller());
    m_trigger->setOnTap([controller] {
        if (controller)
            controller->toggle();
    });
    // Comes last because refresh() uses both the trigger and the popover.
    refresh();
}

DashPopoverController *DashSelect::controller() const
{
    return m_popover->controller();
}

DashOptionList *DashSelect::openList() const
{
    return m_list;
}

void DashSelect::setOptions(std::vector<DashOption> options)
{
    // Renews the field only: a list already open keeps the copy of the options it was built with.
    m_options = std::move(options);
    refresh();
}

void DashSelect::setValue(const QVariant &value)
{
    // Setting the value from code does not call the change callback, so an owner can answer that
    // callback with setValue() without a loop.
    m_value = value;
    refresh();
}

void DashSelect::setOnChanged(std::function<void(const QVariant &)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashSelect::setOnIntent(std::function<void(const QVariant &)> onIntent)
{
    // Handed to the list by buildPanel(), so a list already open keeps its earlier handler.
    m_onIntent = std::move(onIntent);
}

void DashSelect::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    refresh();
}

void DashSelect::setSearchable(bool searchable, const QString &searchHint)
{
    m_searchable = searchable;
    m_searchHint = searchHint;
    refresh();
}

void DashSelect::setEmptyText(const QString &emptyText)
{
    m_emptyText = emptyText;
}

void DashSelect::setInvalid(bool invalid)
{
    m_trigger->setInvalid(invalid);
}

void DashSelect::setSelectEnabled(bool enabled)
{
    m_trigger->setPressEnabled(enabled);
}

void DashSelect::setExpand(bool expand)
{
    m_trigger->setExpand(expand);
    // The select's own policy has to follow the trigger's, since the outer layout sees only the
    // select.
    setSizePolicy(expand ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void DashSelect::setTriggerWidth(std::optional<double> width, std::optional<double> minWidth)
{
    m_trigger->setTriggerWidth(width, minWidth);
}

double DashSelect::choicesWidth() const
{
    // The trigger width at which the set placeholder and every option's label show whole. Details
    // are not counted, because the field shows only the label.
    double widest = m_trigger->widthFor(m_placeholder);
    for (const DashOption &option : m_options)
        widest = std::max(widest, m_trigger->widthFor(option.label));
    return std::ceil(widest);
}

void DashSelect::setIcon(const QString &icon)
{
    m_trigger->setIcon(icon);
}

void DashSelect::setBold(bool bold)
{
    m_trigger->setBold(bold);
}

void DashSelect::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The built-in placeholder depends on the language.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void DashSelect::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The language may have come from a parent set after construction.
    refresh();
}

void DashSelect::refresh()
{
    // Points into m_options and is used only within this call. If two options have equal values,
    // the first gives the text; if none matches, the placeholder stands in.
    const DashOption *selected = nullptr;
    for (const DashOption &option : m_options)
        if (option.value == m_value) {
            selected = &option;
            break;
        }
    if (selected)
        m_trigger->setText(selected->label, false);
    else
        m_trigger->setText(m_placeholder.isEmpty() ? dashStrings(this).select() : m_placeholder,
                           true);
    m_trigger->setTrailingIcon(m_searchable ? "chevrons-up-down" : "chevron-down");
    m_popover->setWidth(m_searchable ? VeltoSize::popoverSearch : VeltoSize::popoverNarrow);
    m_popover->setMaxHeight(m_searchable ? VeltoSize::popoverList : 100000);
}

QWidget *DashSelect::buildPanel(DashPopoverController *controller)
{
    // The list is as wide as its longest option needs, up to a cap: a field narrower than its
    // choices (a station's long name) still shows each whole once open.
    double widest = m_searchable ? VeltoSize::popoverSearch : VeltoSize::popoverNarrow;
    // Each row needs its own width, the margin and hairline on both sides, and room for a scroll
    // bar, which would otherwise cut into the longest option.
    for (const DashOption &option : m_options)
        widest = std::max(widest, optionRowWidth(option, option.value == m_value)
                                      + 2.0 * (VeltoSpace::xs + VeltoSpace::hairline)
                                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // Replaces the width set by refresh(). Options needing 510 get 420 and end in an ellipsis.
    m_popover->setWidth(std::min(widest, kWidestList));
    QPointer<DashPopoverController> control(controller);
    auto *list = new DashOptionList(
        m_options, [this](const QVariant &v) { return v == m_value; },
        [this, control](const QVariant &v) {
            // The popover closes before the choice is reported, so the owner's callback runs after
            // the close request. Choosing the value already held closes it without a report.
            if (control)
                control->close();
            if (v != m_value && m_onChanged)
                m_onChanged(v);
        });
    // The list is made without a parent, so it inherits neither direction nor locale. Both are set
    // before setSearchable(), which reads the field's built-in words at the moment it is called.
    list->setLayoutDirection(layoutDirection());
    list->setLocale(locale());
    if (m_onIntent)
        list->setOnIntent(m_onIntent);
    if (m_searchable)
        list->setSearchable(true, m_searchHint);
    if (!m_emptyText.isEmpty())
        list->setEmptyText(m_emptyText);
    m_list = list;
    return list;
}

} // namespace velto::kit
