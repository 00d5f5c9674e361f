#include "kit/on_hand_figure.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"

#include "design/clipped_text.h"
#include "design/theme.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velto::kit {

OnHandFigure::OnHandFigure(QWidget *parent)
    : QWidget(parent)
    , m_text(new design::VeltoClippedText(QString(), this))
    , m_style(design::DashType::mono())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(m_text, 0, Qt::AlignTrailing);
    refresh();
}

void OnHandFigure::setValue(const QString &figure, bool belowZero, const QString &belowZeroText)
{
    if (m_figure == figure && m_below == belowZero && m_pillText == belowZeroText)
        return;
    m_figure = figure;
    m_below = belowZero;
    m_pillText = belowZeroText;
    refresh();
}

void OnHandFigure::setTextStyle(const design::VeltoTextStyle &style)
{
    m_style = style;
    refresh();
}

void OnHandFigure::setAlignment(Qt::Alignment alignment)
{
    layout()->setAlignment(alignment);
    for (int i = 0; i < layout()->count(); ++i)
        layout()->itemAt(i)->setAlignment(alignment & Qt::AlignHorizontal_Mask);
}

void OnHandFigure::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}

void OnHandFigure::refresh()
{
    // A figure reads left to right; one with an Arabic unit is a right-to-left line holding its
    // isolated number, so the unit reads after the number.
    m_text->setTextDirection(dashParagraphDirectionOf(m_figure).value_or(Qt::LeftToRight));
    m_text->setText(m_figure);
    if (m_below) {
        const design::VeltoTextStyle strong = design::DashType::monoStrong().withSize(m_style.size);
        m_text->setTextStyle(strong);
        m_text->setColor(design::VeltoTheme::of(this).colors().danger);
    } else {
        m_text->setTextStyle(m_style);
        m_text->setColor(std::nullopt);
    }
    if (m_pill && (!m_below || m_pillShown != m_pillText)) {
        delete m_pill;
        m_pill = nullptr;
    }
    if (m_below && !m_pill) {
        m_pill = new DashStatusPill(m_pillText, design::DashTone::Danger, this);
        m_pillShown = m_pillText;
        const Qt::Alignment along = layout()->itemAt(0)->alignment();
        static_cast<QVBoxLayout *>(layout())->addWidget(m_pill, 0, along);
    }
}

} // namespace velto::kit
