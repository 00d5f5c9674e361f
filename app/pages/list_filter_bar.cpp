/*
 * Builds a row of filter controls from field descriptions and keeps them in step with the list's
 * filters. A user's change goes out through `m_onChange` with the field's key and a value, or
 * nothing when the filter is cleared; the new state comes back through apply(), which stores it
 * and updates the controls. Search boxes are the exception and are set by restoreSearches(). Each
 * slot pairs the control with its host, the widget that sits in the layout, so a control can be
 * remade without moving its place in the bar.
 */
#include "pages/list_filter_bar.h"

#include "kit/breakpoints.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/select.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

namespace {

// No value means the filter is unset, and it stays so in both directions; an empty string that is
// present still counts as a value here, unlike in makeSegments().
std::optional<QString> choiceText(const std::optional<QVariant> &value)
{
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QVariant> choiceVariant(const std::optional<QString> &value)
{
    return value ? std::optional<QVariant>(*value) : std::nullopt;
}

// Holds a control at its whole width while the bar has room, and scrolls it sideways, as tall
// as the control and its bar, when the bar is narrower.
class SidewaysStrip : public QScrollArea
{
public:
    SidewaysStrip()
    {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        viewport()->setAutoFillBackground(false);
        // The scroll range turns from zero to positive when the bar gets too narrow for the
        // control, and back again, so this is the moment the height has to gain or lose the scroll
        // bar.
        connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitHeight(); });
    }

    void hold(QWidget *control)
    {
        auto *strip = new QWidget;
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        // Fixed keeps the control at its own size hint instead of letting it be squeezed, and the
        // stretch after it takes up the spare width.
        control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // At the top: centred, it kept the offset of a moment when its scroll bar was coming and
        // the strip was taller, and showed cut at the bottom once the bar had gone.
        row->addWidget(control, 0, Qt::AlignTop);
        row->addStretch(1);
        // QScrollArea deletes the widget it held before, so a second hold() replaces the first
        // strip.
        setWidget(strip);
        fitHeight();
    }

    // Its content's width: a scroll area's own hint stops at a few hundred pixels.
    [[nodiscard]] QSize sizeHint() const override
    {
        return widget() ? QSize(widget()->sizeHint().width(), height()) : QScrollArea::sizeHint();
    }
    // A zero minimum width lets the bar become narrower than the control, which is what makes the
    // strip scroll.
    [[nodiscard]] QSize minimumSizeHint() const override { return QSize(0, height()); }

private:
    void fitHeight()
    {
        if (!widget())
            return;
        QScrollBar *bar = horizontalScrollBar();
        // With a control 36 high and a scroll bar 10 high, the strip is 46 high while there is
        // something to scroll and 36 otherwise.
        setFixedHeight(widget()->sizeHint().height()
                       + (bar->maximum() > 0 ? bar->sizeHint().height() : 0));
    }
};

} // namespace

ListFilterBar::ListFilterBar(std::vector<ListField> fields, QWidget *parent)
    : QWidget(parent)
{
    std::vector<QWidget *> hosts;
    // The slots are all in place before a control is made, and `choices` starts as the field's
    // fixed list; a field with `choicesOf` is first asked for its own in apply().
    m_slots.reserve(fields.size());
    for (ListField &field : fields) {
        Slot slot;
        slot.field = std::move(field);
        slot.choices = slot.field.choices;
        m_slots.push_back(std::move(slot));
    }
    for (Slot &slot : m_slots) {
        if (slot.field.asSegments) {
            auto *strip = new SidewaysStrip;
            strip->setObjectName(slot.field.objectName + QStringLiteral("-scroll"));
            slot.control = makeControl(slot);
            strip->hold(slot.control);
            slot.host = strip;
        } else if (slot.field.choicesOf) {
            // The select is remade in its place when its choices change.
            slot.host = new QWidget;
            auto *row = new QHBoxLayout(slot.host);
            row->setContentsMargins(0, 0, 0, 0);
            slot.control = makeControl(slot);
            row->addWidget(slot.control);
        } else {
            slot.control = makeControl(slot);
            slot.host = slot.control;
        }
        hosts.push_back(slot.host);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new kit::DashFilterBar(std::move(hosts)));
}

// Also called by apply() to remake a choice control, so choices take their value from `m_filters`;
// searches and toggles start empty or off and are set later. The callbacks capture the key rather
// than the slot and look up the handler when they fire, so a handler may be set after the controls
// are made.
QWidget *ListFilterBar::makeControl(Slot &slot)
{
    const ListField &field = slot.field;
    const QString key = field.key;
    QWidget *control = nullptr;
    switch (field.kind) {
    case ListFieldKind::Search: {
        auto *search = new kit::DashSearchInput;
        search->setPlaceholder(field.label);
        search->setDebounce(350);
        if (field.width > 0)
            search->setFixedBoxWidth(int(field.width));
        search->setOnChanged([this, key](const QString &text) {
            if (m_onChange)
                m_onChange(key, text);
        });
        control = search;
        break;
    }
    case ListFieldKind::Choice: {
        if (field.asSegments) {
            control = makeSegments(slot);
            break;
        }
        std::vector<kit::DashOption> options;
        for (const ListChoice &choice : slot.choices)
            options.push_back(kit::dashOption(choice.value, choice.label));
        auto *select = new kit::DashFilterSelect(field.label, field.allLabel, std::move(options));
        if (field.width > 0)
            select->setMinWidth(field.width);
        select->setOnChanged([this, key](const std::optional<QVariant> &value) {
            if (m_onChange)
                m_onChange(key, choiceText(value));
        });
        select->setOnIntent([this, key](const std::optional<QVariant> &value) {
            if (m_onIntent)
                m_onIntent(key, choiceText(value));
        });
        select->setValue(choiceVariant(m_filters.value(key)));
        control = select;
        break;
    }
    case ListFieldKind::Toggle: {
        const auto changed = [this, key](bool on) {
            if (m_onChange)
                m_onChange(key, on ? std::optional<QString>(kListToggleOn) : std::nullopt);
        };
        kit::DashPressable *toggle = nullptr;
        if (field.asSwitch) {
            auto *row = new kit::DashFilterSwitch(field.label, false, changed);
            row->setBoxed(field.boxed);
            toggle = row;
        } else {
            toggle = new kit::DashFilterToggle(field.label, false, changed);
        }
        // The intent carries the value a press would lead to, the opposite of the filter now:
        // nothing when the toggle is on, `kListToggleOn` when it is off.
        toggle->setOnIntent([this, key] {
            if (m_onIntent)
                m_onIntent(key, m_filters.on(key) ? std::nullopt
                                                  : std::optional<QString>(kListToggleOn));
        });
        control = toggle;
        break;
    }
    }
    control->setObjectName(field.objectName);
    return control;
}

QWidget *ListFilterBar::makeSegments(Slot &slot)
{
    const QString key = slot.field.key;
    // The unset choice is the empty value, which the filters read as unset.
    std::vector<kit::DashOption> options{kit::dashOption(QString(), slot.field.allLabel)};
    for (const ListChoice &choice : slot.choices)
        options.push_back(kit::dashOption(choice.value, choice.label));
    auto *segments = new kit::DashSegmentedControl(std::move(options));
    segments->setLabel(slot.field.label);
    const auto read = [](const QVariant &value) {
        const QString text = value.toString();
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    segments->setOnChanged([this, key, read](const QVariant &value) {
        if (m_onChange)
            m_onChange(key, read(value));
    });
    segments->setOnIntent([this, key, read](const QVariant &value) {
        if (m_onIntent)
            m_onIntent(key, read(value));
    });
    // Remembered so that apply() can tell a real change from the value already shown; right after
    // a remake the two are equal and the control is not set twice.
    slot.segmentsValue = m_filters.value(key).value_or(QString());
    segments->setValue(slot.segmentsValue);
    return segments;
}

void ListFilterBar::apply(const ListFilters &filters)
{
    // Stored before the loop because makeControl() reads it for a remade control, and the toggles'
    // intents read it later.
    m_filters = filters;
    for (Slot &slot : m_slots) {
        const QString &key = slot.field.key;
        if (slot.field.choicesOf) {
            auto choices = slot.field.choicesOf();
            // Compared by content: a `choicesOf` that returns an equal list leaves the control,
            // and any focus or open state it has, untouched.
            if (choices != slot.choices) {
                slot.choices = std::move(choices);
                slot.control->deleteLater();
                slot.control = makeControl(slot);
                if (slot.field.asSegments)
                    static_cast<SidewaysStrip *>(slot.host)->hold(slot.control);
                else
                    slot.host->layout()->addWidget(slot.control);
            }
        }
        // Hides the host rather than the control, so the strip or box around it takes no room
        // either, and minimumSizeHint() leaves it out.
        if (slot.field.shownWhen)
            slot.host->setVisible(slot.field.shownWhen(filters));
        switch (slot.field.kind) {
        case ListFieldKind::Search:
            // A search box keeps what is being typed; restoreSearches() sets it.
            break;
        case ListFieldKind::Choice:
            if (slot.field.asSegments) {
                // The control remakes its segments on every value: only a change is shown, so
                // a segment under the pointer or the focus stays.
                const QString value = filters.value(key).value_or(QString());
                if (value != slot.segmentsValue) {
                    slot.segmentsValue = value;
                    static_cast<kit::DashSegmentedControl *>(slot.control)->setValue(value);
                }
            } else {
                static_cast<kit::DashFilterSelect *>(slot.control)
                    ->setValue(choiceVariant(filters.value(key)));
            }
            break;
        case ListFieldKind::Toggle:
            if (slot.field.asSwitch)
                static_cast<kit::DashFilterSwitch *>(slot.control)->setValue(filters.on(key));
            else
                static_cast<kit::DashFilterToggle *>(slot.control)->setValue(filters.on(key));
            break;
        }
    }
}

void ListFilterBar::restoreSearches(const ListFilters &filters)
{
    for (const Slot &slot : m_slots) {
        if (slot.field.kind == ListFieldKind::Search)
            static_cast<kit::DashSearchInput *>(slot.control)
                ->setValue(filters.text(slot.field.key));
    }
}

// The pointer holds until apply() remakes the control for changed choices, so ask again rather
// than keep it. With a repeated key the first field wins; an unknown one gives null.
QWidget *ListFilterBar::control(const QString &key) const
{
    for (const Slot &slot : m_slots) {
        if (slot.field.key == key)
            return slot.control;
    }
    return nullptr;
}

// A copy of the choices as the last apply() left them; `choicesOf` is not asked again here.
std::vector<ListChoice> ListFilterBar::choices(const QString &key) const
{
    for (const Slot &slot : m_slots) {
        if (slot.field.key == key)
            return slot.choices;
    }
    return {};
}

// Caps the minimum width at that of the widest visible field, since fields can wrap below one
// another. If the layout asks for 640 and the fields for 180 and 260, the answer is 260; a layout
// asking for 200 keeps 200. A search with a set width counts by that width, because fitSearches()
// may have stretched its box to the whole bar, and counting the stretched box would stop the bar
// from shrinking again.
QSize ListFilterBar::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    int widest = 0;
    for (const Slot &slot : m_slots) {
        if (slot.host->isHidden())
            continue;
        const bool fitted = slot.field.kind == ListFieldKind::Search && slot.field.width > 0;
        widest = std::max(
            widest,
            fitted ? int(slot.field.width)
                   : slot.host->minimumSizeHint().expandedTo(slot.host->minimumSize()).width());
    }
    size.setWidth(std::min(size.width(), widest));
    return size;
}

void ListFilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitSearches();
}

void ListFilterBar::fitSearches()
{
    const bool phone = kit::DashBreakpoints::isPhone(this);
    for (const Slot &slot : m_slots) {
        if (slot.field.kind != ListFieldKind::Search || slot.field.width <= 0)
            continue;
        // On a phone the box fills the bar but never falls below its set width: with a width of
        // 260, a bar of 340 gives 340 and a bar of 200 gives 260. Elsewhere it is 260 whatever the
        // bar's width.
        const int box = phone ? std::max(int(slot.field.width), width()) : int(slot.field.width);
        static_cast<kit::DashSearchInput *>(slot.control)->setFixedBoxWidth(box);
    }
}

} // namespace velto::pages
