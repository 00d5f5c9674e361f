#include "admin/capability_list.h"

#include "admin/admin_widgets.h"
#include "admin/data/capability_groups.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/misc.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

constexpr int kRowHeight = 56;

} // namespace

AlwaysOnBadge::AlwaysOnBadge(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("always-on"));
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::xs,
                               design::VeltoSpace::md, design::VeltoSpace::xs);
    layout->setSpacing(design::VeltoSpace::xs);
    layout->addWidget(new kit::DashIcon(QStringLiteral("lock"), 14, this));
    layout->addWidget(kit::styledLabel(text, design::DashType::small(), colors.textMuted, this));
    setAccessibleName(text);
}

CapabilityGroupsList::CapabilityGroupsList(ControlMaker control, bool stacked,
                                           const QString &locale, const QString &advancedText,
                                           QWidget *parent)
    : QWidget(parent)
    , m_control(std::move(control))
    , m_stacked(stacked)
    , m_locale(locale)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(design::VeltoSpace::lg);
    std::size_t advanced = 0;
    for (const CatalogGroup &group : catalogGroups()) {
        advanced += group.advanced.size();
        if (!group.standard.empty())
            column->addWidget(groupCard(group, group.standard));
    }
    if (advanced == 0)
        return;
    const QString count = QStringLiteral("(%1)").arg(advanced);
    m_toggle = new kit::DashButton(advancedText + QLatin1Char(' ') + count, this);
    m_toggle->setObjectName(QStringLiteral("caps-advanced"));
    m_toggle->setVariant(kit::DashButtonVariant::Ghost);
    m_toggle->setTrailingIcon(QStringLiteral("chevron-down"));
    m_toggle->setExpand(true);
    m_toggle->setSemanticLabel(advancedText + QStringLiteral(" ") + count);
    m_toggle->setAction([this] { setExpanded(!m_expanded); });
    column->addWidget(m_toggle);
}

void CapabilityGroupsList::setExpanded(bool expanded)
{
    if (!m_toggle || expanded == m_expanded)
        return;
    m_expanded = expanded;
    m_toggle->setExpanded(expanded);
    m_toggle->setTrailingIcon(expanded ? QStringLiteral("chevron-up")
                                       : QStringLiteral("chevron-down"));
    // The advanced cards are built the first time they show: most visits never open them.
    if (expanded && !m_advanced) {
        m_advanced = new QWidget(this);
        auto *cards = new QVBoxLayout(m_advanced);
        cards->setContentsMargins(0, 0, 0, 0);
        cards->setSpacing(design::VeltoSpace::lg);
        for (const CatalogGroup &group : catalogGroups()) {
            if (!group.advanced.empty())
                cards->addWidget(groupCard(group, group.advanced));
        }
        layout()->addWidget(m_advanced);
    }
    if (m_advanced)
        m_advanced->setVisible(expanded);
}

QWidget *CapabilityGroupsList::groupCard(const CatalogGroup &group,
                                         const std::vector<const state::CapabilityMeta *> &entries)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel *title = plainTextLabel(group.label(m_locale), design::DashType::bodyStrong(), colors.text,
                               body);
    title->setObjectName(QStringLiteral("caps-group-title"));
    column->addWidget(title);
    column->addSpacing(design::VeltoSpace::md);
    bool first = true;
    for (const state::CapabilityMeta *meta : entries) {
        if (!first)
            column->addWidget(adminHairline(body));
        first = false;
        column->addWidget(row(*meta, body));
    }
    auto *card = new kit::DashCard(body, nullptr);
    card->setObjectName(QStringLiteral("caps-group-") + group.key);
    return card;
}

QWidget *CapabilityGroupsList::row(const state::CapabilityMeta &meta, QWidget *parent)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("cap-row-") + QString::fromStdString(meta.key));
    row->setMinimumHeight(kRowHeight);
    auto *text = new QWidget(row);
    auto *lines = new QVBoxLayout(text);
    lines->setContentsMargins(0, design::VeltoSpace::sm, 0, design::VeltoSpace::sm);
    lines->setSpacing(design::VeltoSpace::xxs);
    lines->addWidget(plainTextLabel(capabilityLabel(meta, m_locale), design::DashType::body(),
                                colors.text, text));
    const QString hint = capabilityHint(meta, m_locale);
    if (!hint.isEmpty())
        lines->addWidget(plainTextLabel(hint, design::DashType::small(), colors.textMuted, text));
    QWidget *control = m_control ? m_control(meta, row) : nullptr;
    if (m_stacked) {
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(text);
        if (control)
            column->addWidget(control, 0, Qt::AlignTrailing);
    } else {
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(design::VeltoSpace::lg);
        line->addWidget(text, 1);
        if (control)
            line->addWidget(control, 0, Qt::AlignVCenter);
    }
    return row;
}

} // namespace velto::admin
