#include "kit/on_hand_figure.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"

#include "design/clipped_text.h"
#include "design/theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace velto::kit {

namespace {

// The unit is a word: the text face, at the figure's size and weight so the pair reads as one.
design::VeltoTextStyle unitStyleOf(const design::VeltoTextStyle &figure)
{
    design::VeltoTextStyle style = design::DashType::body().withSize(figure.size);
    style.weight = figure.weight;
    style.height = figure.height;
    return style;
}

constexpr int kUnitGap = 4;

} // namespace

double OnHandFigure::lineWidth(const QString &figure, const QString &unit, bool belowZero,
                               const design::VeltoTextStyle &style)
{
    const design::VeltoTextStyle shown
        = belowZero ? design::DashType::monoStrong().withSize(style.size) : style;
    const double number = std::ceil(QFontMetricsF(shown.font()).horizontalAdvance(figure)) + 1;
    if (unit.isEmpty())
        return number;
    return number + kUnitGap
           + std::ceil(QFontMetricsF(unitStyleOf(shown).font()).horizontalAdvance(unit)) + 1;
}

OnHandFigure::OnHandFigure(QWidget *parent)
    : QWidget(parent)
    , m_line(new QWidget(this))
    , m_text(new design::VeltoClippedText(QString(), m_line))
    , m_unit(new design::VeltoClippedText(QString(), m_line))
    , m_style(design::DashType::mono())
{
    // The figure then its unit in the line's direction: in Arabic the number at the right, its
    // unit after it at the left, as a quantity reads there.
    auto *line = new QHBoxLayout(m_line);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kUnitGap);
    line->addWidget(m_text);
    line->addWidget(m_unit);
    m_unit->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(m_line, 0, Qt::AlignTrailing);
    refresh();
}

void OnHandFigure::setValue(const QString &figure, bool belowZero, const QString &belowZeroText,
                            const QString &unit)
{
    if (m_figure == figure && m_below == belowZero && m_pillText == belowZeroText
        && m_unitText == unit)
        return;
    m_figure = figure;
    m_below = belowZero;
    m_pillText = belowZeroText;
    m_unitText = unit;
    refresh();
}

void OnHandFigure::setTextStyle(const design::VeltoTextStyle &style)
{
    m_style = style;
    refresh();
}

void OnHandFigure::setColor(std::optional<QColor> colour)
{
    m_colour = colour;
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
    m_unit->setText(m_unitText);
    m_unit->setVisible(!m_unitText.isEmpty());
    const design::VeltoTextStyle style
        = m_below ? design::DashType::monoStrong().withSize(m_style.size) : m_style;
    const std::optional<QColor> colour
        = m_below ? std::optional<QColor>(design::VeltoTheme::of(this).colors().danger) : m_colour;
    m_text->setTextStyle(style);
    m_text->setColor(colour);
    m_unit->setTextStyle(unitStyleOf(style));
    m_unit->setColor(colour);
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
    // The line's hint is kept by this widget's layout until the line asks again, which Qt leaves
    // to a later turn: asked at once, so a parent placing this from its hint right after a new
    // value gets the new value's width.
    m_line->layout()->invalidate();
    m_line->updateGeometry();
}

} // namespace velto::kit
