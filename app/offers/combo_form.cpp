/*
 * Builds the small layout pieces the combo form is made of, and finds and scrolls to its first
 * refused field. A refusal is a dynamic property set on a widget; the search walks the widget tree
 * in layout order and stops at the first visible mark, which the scroll then centres in the scroll
 * areas around it. Labelled fields set these marks themselves as their error comes and goes. The
 * grid and the break box both turn between a row and a column by comparing their own width with a
 * threshold on resize.
 */
#include "offers/combo_form.h"

#include "offers/error_label.h"

#include "kit/decorative.h"
#include "kit/foundation/styled_label.h"
#include "kit/live_region.h"

#include "design/theme.h"
#include "design/tokens/motion.h"
#include "design/tokens/typography.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <chrono>

#include <memory>
#include <vector>

namespace velto::offers {

namespace {

const char *const kInvalidProperty = "offersInvalid";

// Declared ahead because the two searches call each other: a widget hands over to its layout, and
// the layout to its widgets.
QWidget *firstIn(QWidget *widget);

QWidget *firstInLayout(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QLayout *inner = item->layout()) {
            if (QWidget *found = firstInLayout(inner))
                return found;
        } else if (QWidget *child = item->widget()) {
            if (QWidget *found = firstIn(child))
                return found;
        }
    }
    return nullptr;
}

QWidget *firstIn(QWidget *widget)
{
    // Asks whether this widget itself was hidden, not whether it is on screen, so the search also
    // works before the window is shown. A hidden widget takes its whole subtree out, marks
    // included.
    if (widget->isHidden())
        return nullptr;
    // Tested before the children, so a marked section wins over a marked field inside it.
    if (isInvalidMark(widget))
        return widget;
    // A scroll area's content is not an item of its layout, so it is reached through the area
    // itself.
    if (auto *scroll = qobject_cast<QScrollArea *>(widget)) {
        if (QWidget *inner = scroll->widget())
            return firstIn(inner);
        return nullptr;
    }
    if (QLayout *layout = widget->layout())
        return firstInLayout(layout);
    // Widgets placed without a layout: in the order they were made.
    for (QObject *object : widget->children()) {
        if (auto *child = qobject_cast<QWidget *>(object); child && !child->isWindow()) {
            if (QWidget *found = firstIn(child))
                return found;
        }
    }
    return nullptr;
}

} // namespace

void markInvalid(QWidget *widget, bool invalid)
{
    widget->setProperty(kInvalidProperty, invalid);
}

bool isInvalidMark(const QWidget *widget)
{
    // A widget never marked has no such property, which reads as false.
    return widget->property(kInvalidProperty).toBool();
}

QWidget *firstInvalid(QWidget *root)
{
    return root ? firstIn(root) : nullptr;
}

// Restores a scroll position while the content may still be growing. A bar clamps to its range:
// asked for 900 with a maximum of 400 it stops at 400, moves to 700 when the range reaches 700,
// and lands on 900 once the maximum is 1000, where the retries end.
void comboScrollBackTo(QScrollBar *bar, int value)
{
    bar->setValue(value);
    if (bar->value() == value)
        return;
    // Shared, because every copy of the stop function must cut the same connections; a second call
    // finds the list empty and does nothing.
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto stop = [connections] {
        for (const QMetaObject::Connection &connection : *connections)
            QObject::disconnect(connection);
        connections->clear();
    };
    connections->push_back(
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, stop](int, int max) {
            bar->setValue(value);
            if (max >= value)
                stop();
        }));
    // Sent when the user moves the bar, not by setValue, so the retries don't cancel themselves
    // but give way to the user. The timer below ends them after a second if the range never grows
    // enough.
    connections->push_back(QObject::connect(bar, &QScrollBar::actionTriggered, bar, stop));
    QTimer::singleShot(1000, bar, stop);
}

void scrollToFirstInvalid(QWidget *root)
{
    QWidget *target = firstInvalid(root);
    if (!target)
        return;
    const auto duration = design::DashMotion::of(std::chrono::milliseconds(220));
    // Goes on past the nearest scroll area, since the target may sit in nested ones.
    for (QWidget *up = target->parentWidget(); up; up = up->parentWidget()) {
        auto *scroll = qobject_cast<QScrollArea *>(up);
        if (!scroll || !scroll->widget())
            continue;
        QScrollBar *bar = scroll->verticalScrollBar();
        const QPoint at = target->mapTo(scroll->widget(), QPoint(0, 0));
        // The target's middle goes to the viewport's middle: at 900, 40 high, in a viewport of
        // 600, that is 900 + 20 - 300 = 620. At 100 it would be -180, which the clamp turns into
        // the bar's minimum.
        const int centred = at.y() + target->height() / 2 - scroll->viewport()->height() / 2;
        const int value = std::clamp(centred, bar->minimum(), bar->maximum());
        if (duration.count() == 0) {
            bar->setValue(value);
            continue;
        }
        auto *animation = new QPropertyAnimation(bar, "value", bar);
        animation->setDuration(int(duration.count()));
        animation->setEasingCurve(design::DashMotion::standardCurve());
        animation->setEndValue(value);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

QFrame *offersDivider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // A plain frame line is drawn in the WindowText colour, so the divider's colour goes there.
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::current().colors().divider);
    line->setPalette(palette);
    return line;
}

QLabel *hintLine(const QString &text, QWidget *parent)
{
    // Wrapped and asked its height at every level of the editor's nested columns: the kit's label
    // keeps what it measured.
    auto *label = new kit::DashLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::current().colors().textMuted);
    label->setPalette(palette);
    return label;
}

QLabel *errorLine(QWidget *context, const QString &text, QWidget *parent)
{
    QLabel *label = offersErrorLabel(context, text);
    label->setParent(parent);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    // Marked from the start, so whoever makes a line without an error has to clear the mark, as
    // the labelled field's setError does.
    markInvalid(label);
    return label;
}

LabelledField::LabelledField(const QString &label, QWidget *child,
                             const std::optional<QString> &error,
                             const std::optional<QString> &hint, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_error(nullptr)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(compact ? 4 : 6);
    auto *caption = new kit::DashLabel(label);
    caption->setFont(compact ? design::DashType::smallMedium().font()
                             : design::DashType::bodyMedium().font());
    // The field carries its own accessible label.
    kit::dashDecorative(caption);
    caption->setWordWrap(true);
    column->addWidget(caption);
    column->addWidget(child);
    m_error = errorLine(this, QString());
    column->addWidget(m_error);
    if (hint) {
        m_hint = hintLine(*hint);
        column->addWidget(m_hint);
    }
    // Comes last because it needs both lines: it hides the empty error line and decides whether
    // the hint shows.
    setError(error);
}

void LabelledField::setError(const std::optional<QString> &error)
{
    // Compared before the label is changed below. The same text set again on a visible line is not
    // announced twice; a new text, or one that returns after being hidden, is.
    const bool fresh = error && (m_error->isHidden() || m_error->text() != *error);
    // The child stands above its error line, so the search stops at the field and not at the text
    // under it.
    markInvalid(m_child, error.has_value());
    showOffersError(m_error, error);
    markInvalid(m_error, error.has_value());
    if (m_hint)
        m_hint->setVisible(!error);
    if (fresh)
        kit::dashAnnounce(m_error);
}

FieldGrid::FieldGrid(std::initializer_list<QWidget *> children, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    for (QWidget *child : children)
        m_layout->addWidget(child, 1, Qt::AlignTop);
    // A lone child shares the row with an empty widget of equal stretch, so it keeps the width it
    // would have in a pair.
    if (children.size() == 1) {
        m_spacer = new QWidget;
        m_layout->addWidget(m_spacer, 1);
    }
    arrange(width());
}

bool FieldGrid::stacked() const
{
    return m_layout->direction() == QBoxLayout::TopToBottom;
}

void FieldGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

void FieldGrid::arrange(int width)
{
    const bool narrow = width < kBreak;
    m_layout->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // In a row, fields keep their own height and line up at the top; in a column the alignment is
    // cleared so that they fill their cell. The spacer is hidden there, or it would take up an
    // empty line. A width of exactly kBreak still counts as a row.
    for (int i = 0; i < m_layout->count(); ++i) {
        if (QWidget *child = m_layout->itemAt(i)->widget())
            m_layout->setAlignment(child, narrow ? Qt::Alignment() : Qt::AlignTop);
    }
    if (m_spacer)
        m_spacer->setVisible(!narrow);
}

BreakBox::BreakBox(int breakAt, QWidget *parent)
    : QWidget(parent)
    , m_breakAt(breakAt)
{}

// To be called after setArrange: it reports the first state whatever it is, while a resize reports
// only a crossing. With a break at 600, going from 640 to 610 calls nothing, and from 610 to 590
// calls the arranger with false.
void BreakBox::start()
{
    m_wide = width() >= m_breakAt;
    if (m_arrange)
        m_arrange(m_wide);
}

void BreakBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= m_breakAt;
    if (wide != m_wide) {
        m_wide = wide;
        if (m_arrange)
            m_arrange(wide);
    }
}

} // namespace velto::offers
