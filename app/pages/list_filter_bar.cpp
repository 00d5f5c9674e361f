#include "pages/list_filter_bar.h"

#include "kit/fields.h"
#include "kit/filters.h"
#include "kit/misc.h"
#include "kit/select.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

namespace {

std::optional<QString> choiceText(const std::optional<QVariant> &value)
{
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QVariant> choiceVariant(const std::optional<QString> &value)
{
    return value ? std::optional<QVariant>(*value) : std::nullopt;
}

} // namespace

ListFilterBar::ListFilterBar(std::vector<ListField> fields, QWidget *parent)
    : QWidget(parent)
{
    std::vector<QWidget *> hosts;
    m_slots.reserve(fields.size());
    for (ListField &field : fields) {
        Slot slot;
        slot.field = std::move(field);
        slot.choices = slot.field.choices;
        m_slots.push_back(std::move(slot));
    }
    for (Slot &slot : m_slots) {
        if (slot.field.choicesOf) {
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
        if (field.asSwitch)
            toggle = new kit::DashFilterSwitch(field.label, false, changed);
        else
            toggle = new kit::DashFilterToggle(field.label, false, changed);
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

void ListFilterBar::apply(const ListFilters &filters)
{
    m_filters = filters;
    for (Slot &slot : m_slots) {
        const QString &key = slot.field.key;
        if (slot.field.choicesOf) {
            auto choices = slot.field.choicesOf();
            if (choices != slot.choices) {
                slot.choices = std::move(choices);
                slot.control->deleteLater();
                slot.control = makeControl(slot);
                slot.host->layout()->addWidget(slot.control);
            }
        }
        if (slot.field.shownWhen)
            slot.host->setVisible(slot.field.shownWhen(filters));
        switch (slot.field.kind) {
        case ListFieldKind::Search:
            // A search box keeps what is being typed; restoreSearches() sets it.
            break;
        case ListFieldKind::Choice:
            static_cast<kit::DashFilterSelect *>(slot.control)
                ->setValue(choiceVariant(filters.value(key)));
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

QWidget *ListFilterBar::control(const QString &key) const
{
    for (const Slot &slot : m_slots) {
        if (slot.field.key == key)
            return slot.control;
    }
    return nullptr;
}

std::vector<ListChoice> ListFilterBar::choices(const QString &key) const
{
    for (const Slot &slot : m_slots) {
        if (slot.field.key == key)
            return slot.choices;
    }
    return {};
}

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
        const int box = phone ? std::max(int(slot.field.width), width()) : int(slot.field.width);
        static_cast<kit::DashSearchInput *>(slot.control)->setFixedBoxWidth(box);
    }
}

} // namespace velto::pages
