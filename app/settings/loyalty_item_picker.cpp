/*
 * Lets the user choose one menu item and hand its id to the owner's callback. The select's change
 * runs through pick, which stores the id in m_picked, and showPicked then enables or disables the
 * button to match. Adding leaves the pick in place; it is dropped when setItems brings a list
 * without that item.
 */
#include "settings/loyalty_item_picker.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/select.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace velto::settings {

namespace {

QLabel *lipLabel(const QString &text, const QColor &color, QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, design::DashType::small(), color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Keeps a reference to the container, which setItems reads later, so the container must outlive
// this widget. The texts are translated once, here.
LoyaltyItemPicker::LoyaltyItemPicker(platform::ProviderContainer &container, const QString &label,
                                     const QString &hint, const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(name);
    const state::Translator t = container.read(state::tProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(c.border.name()));
    outer->addWidget(rule);
    // The label above, the select and the button side by side, the hint under them.
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(lipLabel(label, c.textMuted, this));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_select = new kit::DashSelect({}, label, this);
    m_select->setObjectName(name + QStringLiteral("-select"));
    m_select->setPlaceholder(t(QStringLiteral("settings.loyalty.rewards.pickItem")));
    m_select->setSearchable(true, t(QStringLiteral("common.search")));
    m_select->setEmptyText(t(QStringLiteral("common.noResults")));
    m_select->setExpand(true);
    // A cleared choice arrives as an empty QVariant, whose string is empty, and so disables the
    // button again.
    m_select->setOnChanged([this](const QVariant &value) { pick(value.toString()); });
    row->addWidget(m_select, 1);
    m_add = new kit::DashButton(t(QStringLiteral("common.add")), this);
    m_add->setObjectName(name + QStringLiteral("-add"));
    m_add->setVariant(kit::DashButtonVariant::Outline);
    m_add->setIcon(QStringLiteral("plus"));
    // The callback may not be set yet, and calling an empty std::function would throw, so both
    // conditions are tested at the press.
    m_add->setAction([this] {
        if (!m_picked.isEmpty() && m_onAdd)
            m_onAdd(m_picked);
    });
    row->addWidget(m_add, 0, Qt::AlignVCenter);
    column->addLayout(row);
    if (!hint.isEmpty())
        column->addWidget(lipLabel(hint, c.textMuted, this));
    outer->addLayout(column);
    // Nothing is picked yet, so the button starts disabled. This has to come after m_add is
    // created.
    showPicked();
}

void LoyaltyItemPicker::setItems(const QList<api::MenuOptionItem> &items)
{
    const state::DashFormat format = m_container.read(state::formatProvider);
    std::vector<kit::DashOption> options;
    bool pickedThere = false;
    for (const api::MenuOptionItem &item : items) {
        options.push_back(
            kit::dashOption(item.id, item.name + QStringLiteral(" · ")
                                         + kit::dashFigure(format.fmtMoney(item.basePrice))));
        pickedThere = pickedThere || item.id == m_picked;
    }
    m_select->setOptions(std::move(options));
    if (!pickedThere)
        m_picked.clear();
    // Set after the new options are in place. With "b" picked and a new list of "a" and "c",
    // m_picked is cleared, the select gets an empty value and the button goes off; had "b" been
    // there, the pick would stand.
    m_select->setValue(m_picked.isEmpty() ? QVariant() : QVariant(m_picked));
    showPicked();
}

void LoyaltyItemPicker::setOnAdd(std::function<void(const QString &)> onAdd)
{
    m_onAdd = std::move(onAdd);
}

// Stores the id without touching the select's own value or checking it against the options; the
// next setItems does both.
void LoyaltyItemPicker::pick(const QString &itemId)
{
    m_picked = itemId;
    showPicked();
}

void LoyaltyItemPicker::showPicked()
{
    m_add->setPressEnabled(!m_picked.isEmpty());
}

} // namespace velto::settings
