#include "kit/pagination.h"

#include "kit/buttons.h"
#include "kit/foundation/l10n.h"
#include "kit/icon.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>

namespace velto::kit {

using design::VeltoSize;
using design::VeltoSpace;

DashPagination::DashPagination(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_previous(new DashIconButton(QString(), QString(), this))
    , m_next(new DashIconButton(QString(), QString(), this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Figures are tabular through the monospaced fallback of the body font.
    m_text->setFont(design::DashType::body().font());
    row->addWidget(m_text, 1);
    // The text never runs into its buttons when the row is tight.
    row->addSpacing(VeltoSpace::md);
    row->addWidget(m_previous);
    row->addSpacing(VeltoSpace::md);
    row->addWidget(m_next);
    for (DashIconButton *button : {m_previous, m_next}) {
        button->setVariant(DashButtonVariant::Outline);
        button->setIconSizePx(VeltoSize::icon);
    }
    refresh();
}

void DashPagination::setPages(int page, int pageCount)
{
    // A table refreshes its pages on every sort or search; the same pages need no new controls.
    if (m_shown && page == m_page && pageCount == m_pageCount)
        return;
    m_page = page;
    m_pageCount = pageCount;
    m_shown = true;
    refresh();
}

void DashPagination::setOnPage(std::function<void(int)> onPage)
{
    m_onPage = std::move(onPage);
    refresh();
}

void DashPagination::setOnIntent(std::function<void(int)> onIntent)
{
    m_onIntent = std::move(onIntent);
    refresh();
}

void DashPagination::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::LocaleChange)
        refresh();
}

void DashPagination::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The direction and language may have come from a parent set after the last refresh.
    refresh();
}

void DashPagination::refresh()
{
    const DashKitStrings strings = dashStrings(this);
    const design::VeltoColors &c = design::VeltoColors::of(this);
    m_text->setText(strings.page(m_page + 1, m_pageCount));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, c.textMuted);
    m_text->setPalette(palette);
    m_text->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);

    const auto wire = [this](DashIconButton *button, const DashDirectionalIcon &icon,
                             const QString &label, bool enabled, int target) {
        button->setDirectionalIcon(icon);
        button->setSemanticLabel(label);
        button->setShowTooltip(true);
        if (enabled && m_onPage)
            button->setAction([this, target] { m_onPage(target); });
        else
            button->setAction({});
        if (m_onIntent)
            button->setOnIntent([this, target] { m_onIntent(target); });
        else
            button->setOnIntent({});
    };
    wire(m_previous, DashDirectionalIcon::backward(), strings.previous(), m_page >= 1, m_page - 1);
    wire(m_next, DashDirectionalIcon::forward(), strings.next(), m_page < m_pageCount - 1,
         m_page + 1);
}

} // namespace velto::kit
