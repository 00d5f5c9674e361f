/*
 * Builds the filter controls and the page frame that puts search, filters and actions above a
 * list. Filter values travel through the select as lists of at most one element, an empty list
 * meaning no filter, and are unwrapped before the owner's callbacks see them. The filter switch is
 * controlled from outside: a tap reports the opposite of the current value, and the display
 * follows when setValue is called. Resizing the people list moves its search box between a fixed
 * width and a free one.
 */
#include "kit/filters.h"

#include "kit/breakpoints.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/foundation/wrap_layout.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

DashFilterBar::DashFilterBar(std::vector<QWidget *> children, QWidget *parent)
    : QWidget(parent)
{
    auto *wrap = new DashWrapLayout(this, VeltoSpace::md, VeltoSpace::md);
    for (QWidget *child : children)
        wrap->addWidget(child);
    // The number of wrapped rows, and so the height, depends on the width the bar is given; the
    // policy declares this.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Wraps the value so that even a null QVariant stays a real choice: it becomes a list of length
// one, while none becomes a list of length zero.
QVariant dashFilterChoice(const std::optional<QVariant> &value)
{
    // A list of none for the all choice and of the value otherwise: never equal to each other.
    return value ? QVariantList{*value} : QVariantList{};
}

std::optional<QVariant> dashFilterValue(const QVariant &choice)
{
    // A variant that holds no list converts to an empty one, so an unset choice also reads as no
    // filter.
    const QVariantList list = choice.toList();
    if (list.isEmpty())
        return std::nullopt;
    return list.front();
}

DashFilterSwitch::DashFilterSwitch(const QString &label, bool value,
                                   std::function<void(bool)> onChanged, QWidget *parent)
    : DashPressable(parent)
    , m_switch(new DashSwitch(this))
    , m_row(new QHBoxLayout(this))
    , m_onChanged(std::move(onChanged))
{
    setFixedHeight(VeltoSize::touch);
    setButtonRole(false);
    setSemanticLabel(label);
    // Mouse and tab focus pass the switch by, so a click lands on the row and the keyboard does
    // not stop on the switch as well.
    m_switch->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_switch->setFocusPolicy(Qt::NoFocus);
    // Given a change action so it is drawn as live; the row takes every press.
    m_switch->setOnChanged([this](bool) { activate(); });
    m_row->setContentsMargins(VeltoSpace::xs, 0, VeltoSpace::md, 0);
    m_row->setSpacing(VeltoSpace::xs);
    m_row->addWidget(m_switch);
    auto *text = new QLabel(label, this);
    text->setFont(design::DashType::body().font());
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_row->addWidget(text);
    setValue(value);
    // Reports the wanted value without storing it: with m_value true the callback gets false, and
    // the row still shows true until setValue(false) is called.
    setOnTap([this] {
        if (m_onChanged)
            m_onChanged(!m_value);
    });
}

// Keeps the stored value, the drawn switch and the row's checked state in step. The tap handler
// works from m_value, so changing the switch alone would make the next tap report the wrong value.
void DashFilterSwitch::setValue(bool value)
{
    m_value = value;
    m_switch->setValue(value);
    setChecked(value);
}

void DashFilterSwitch::setBoxed(bool boxed)
{
    if (m_boxed == boxed)
        return;
    m_boxed = boxed;
    // The box's end keeps the words off its border.
    m_row->setContentsMargins(VeltoSpace::xs, 0, boxed ? VeltoSpace::lg : VeltoSpace::md, 0);
    // paintFace picks its look from m_boxed, so a repaint is needed besides the new margins.
    update();
}

void dashPaintToolbarBox(QPainter &painter, const QRectF &rect, const DashPressState &state,
                         const design::VeltoColors &colors)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a unit in on each side puts a one-wide border on pixel centres and inside the rect: 100
    // by 40 at the origin gives a box from 0.5 to 99.5 across and 0.5 to 39.5 down.
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.divider, VeltoSpace::hairline));
    painter.setBrush(state.hovered ? colors.inkSoft : colors.surface);
    painter.drawRoundedRect(box, VeltoRadius::md, VeltoRadius::md);
    painter.restore();
    // Drawn after the restore and on the full rect, so the ring gets neither the box's pen and
    // brush nor its inset.
    dashFocusRing(painter, rect, state, VeltoRadius::md, colors);
}

void DashFilterSwitch::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state)
{
    // The toolbar box draws its own focus ring, so falling through would paint the ring twice.
    if (m_boxed) {
        dashPaintToolbarBox(painter, rect, state, colors());
        return;
    }
    if (state.hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors().inkSoft);
        painter.drawRoundedRect(rect, VeltoRadius::md, VeltoRadius::md);
    }
    dashFocusRing(painter, rect, state, VeltoRadius::md, colors());
}

DashFilterSelect::DashFilterSelect(const QString &label, const QString &allLabel,
                                   std::vector<DashOption> options, QWidget *parent)
    : QWidget(parent)
{
    std::vector<DashOption> choices;
    // The all choice leads the list. Its value is the same empty list that setValue(std::nullopt)
    // hands to the select, so clearing the filter lands on it.
    DashOption all;
    all.value = dashFilterChoice(std::nullopt);
    all.label = allLabel;
    choices.push_back(all);
    for (const DashOption &option : options) {
        // Works on a copy, so the label and other details carry over while the value is wrapped:
        // an option worth 5 becomes a choice worth [5].
        DashOption choice = option;
        choice.value = dashFilterChoice(option.value);
        // Filters offer every value, without group headings.
        choice.group.clear();
        choice.enabled = true;
        choices.push_back(choice);
    }
    m_select = new DashSelect(choices, label, this);
    m_select->setExpand(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_select);
    setValue(std::nullopt);
}

void DashFilterSelect::setValue(const std::optional<QVariant> &value)
{
    m_value = value;
    m_select->setValue(dashFilterChoice(value));
    // Tied to the presence of a value, not its content: a null variant that was set on purpose
    // still counts as an active filter.
    m_select->setBold(value.has_value());
}

void DashFilterSelect::setOnChanged(std::function<void(const std::optional<QVariant> &)> onChanged)
{
    m_select->setOnChanged([onChanged = std::move(onChanged)](const QVariant &choice) {
        if (onChanged)
            onChanged(dashFilterValue(choice));
    });
}

void DashFilterSelect::setOnIntent(std::function<void(const std::optional<QVariant> &)> onIntent)
{
    m_select->setOnIntent([onIntent = std::move(onIntent)](const QVariant &choice) {
        if (onIntent)
            onIntent(dashFilterValue(choice));
    });
}

void DashFilterSelect::setMinWidth(double width)
{
    m_select->setTriggerWidth(std::nullopt, width);
}

DashPeopleList::DashPeopleList(QWidget *list, std::vector<QWidget *> filters,
                               std::vector<QWidget *> actions, QWidget *parent)
    : QWidget(parent)
    , m_search(new DashSearchInput)
    , m_count(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::xl);
    auto *top = new QWidget;
    auto *topWrap = new DashWrapLayout(top, VeltoSpace::lg, VeltoSpace::lg);
    // Search and filters share an inner wrap, so the outer one treats them as a single item beside
    // the actions.
    auto *group = new QWidget;
    auto *groupWrap = new DashWrapLayout(group, VeltoSpace::xl, VeltoSpace::md);
    groupWrap->addWidget(m_search);
    for (QWidget *filter : filters)
        groupWrap->addWidget(filter);
    topWrap->addWidget(group);
    if (!actions.empty()) {
        auto *actionBox = new QWidget;
        auto *actionRow = new QHBoxLayout(actionBox);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->setSpacing(VeltoSpace::md);
        for (QWidget *action : actions)
            actionRow->addWidget(action);
        topWrap->addWidget(actionBox);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    top->setSizePolicy(policy);
    column->addWidget(top);
    // The list may be null. When present it alone has a stretch factor, so spare height goes to it
    // and the count stays right below.
    if (list)
        column->addWidget(list, 1);
    m_count->setFont(design::DashType::small().font());
    m_count->hide();
    column->addWidget(m_count);
    m_search->setDebounce(300);
    m_search->setFixedBoxWidth(VeltoSize::listSearch);
}

void DashPeopleList::setQuery(const QString &query)
{
    m_search->setValue(query);
}

void DashPeopleList::setOnSearch(std::function<void(const QString &)> onSearch)
{
    m_search->setOnChanged(std::move(onSearch));
}

void DashPeopleList::setSearchHint(const QString &hint)
{
    m_search->setPlaceholder(hint);
}

void DashPeopleList::setCount(const QString &countText)
{
    m_count->setText(countText);
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, design::VeltoColors::of(this).textMuted);
    m_count->setPalette(palette);
    // An empty text takes the line out of the column; the constructor starts it hidden for the
    // same reason.
    m_count->setVisible(!countText.isEmpty());
}

void DashPeopleList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // None lifts the fixed width on a phone; elsewhere the width set in the constructor comes
    // back.
    m_search->setFixedBoxWidth(
        DashBreakpoints::isPhone(this) ? std::nullopt : std::optional<int>(VeltoSize::listSearch));
}

} // namespace velto::kit
