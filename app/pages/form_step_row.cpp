/*
 * Shows a wizard's steps as a row of numbered circles with titles. The row owns the entries and
 * turns one step index into a stage for each of them; an entry keeps only its stage and repaints
 * when it is set. Steps are counted from 0 in calls and from 1 on screen. The entries are painted
 * by hand, so each one mirrors itself for right-to-left languages.
 */
#include "pages/form_step_row.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace velto::pages {

FormStepRow::FormStepRow(const QStringList &titles, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (int index = 0; index < int(titles.size()); ++index) {
        auto *entry = new FormStepEntry(index + 1, titles[index]);
        m_entries.push_back(entry);
        // Adding the entry also makes it a child of the row, which then deletes it; the equal
        // stretch gives each the same share.
        row->addWidget(entry, 1);
    }
    setCurrent(0);
}

void FormStepRow::setCurrent(int step)
{
    m_current = step;
    // With three steps, setCurrent(1) gives done, current, later. The index is not clamped: 3
    // would show all of them as done.
    for (int index = 0; index < int(m_entries.size()); ++index)
        m_entries[std::size_t(index)]->setStage(index < step    ? FormStepEntry::Stage::Done
                                                : index == step ? FormStepEntry::Stage::Current
                                                                : FormStepEntry::Stage::Later);
}

FormStepEntry::FormStepEntry(int number, QString title, QWidget *parent)
    : QWidget(parent)
    , m_number(number)
    , m_title(std::move(title))
{
    // Equal shares of the row, however long a title: a long one is cut, not widened.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setAccessibleName(m_title);
}

void FormStepEntry::setStage(Stage stage)
{
    m_stage = stage;
    update();
}

QSize FormStepEntry::sizeHint() const
{
    const QFontMetrics metrics(design::DashType::body().font());
    // The row goes by the height alone, which the fixed policy holds; the ignored policy keeps the
    // title's width out of the sharing.
    return {kCircle + 8 + metrics.horizontalAdvance(m_title), kCircle};
}

QSize FormStepEntry::minimumSizeHint() const
{
    return {kCircle, kCircle};
}

void FormStepEntry::changeEvent(QEvent *event)
{
    // The sides are chosen while painting, so a change of direction needs a repaint.
    if (event->type() == QEvent::LayoutDirectionChange)
        update();
    QWidget::changeEvent(event);
}

void FormStepEntry::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double top = (height() - kCircle) / 2.0;
    const QRectF circle(rtl ? width() - kCircle : 0, top, kCircle, kCircle);
    // Half of the 1.5 pen falls outside the path, so the ring moves in by 0.75 to stay uncut
    // within the circle's square.
    const QRectF ring = circle.adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(m_stage == Stage::Later ? c.border : c.accent, 1.5));
    painter.setBrush(m_stage == Stage::Done ? QBrush(c.accent) : QBrush(Qt::NoBrush));
    painter.drawEllipse(ring);
    if (m_stage == Stage::Done) {
        const QRectF glyph(circle.center().x() - 7, circle.center().y() - 7, 14, 14);
        design::paintVeltoIcon(painter, glyph, QStringLiteral("check"), c.onAccent, c.accent, rtl);
    } else {
        painter.setPen(m_stage == Stage::Current ? c.text : c.textMuted);
        painter.setFont(design::DashType::smallStrong().font());
        painter.drawText(circle, Qt::AlignCenter, QString::number(m_number));
    }
    QFont font = design::DashType::body().font();
    if (m_stage == Stage::Current)
        font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    // An entry narrower than its circle and the gap would give a negative width; at 0 the title
    // has no room and the circle stands alone. The metrics come from the font with its final
    // weight, so the wider current title is cut where it really ends.
    const double room = std::max(0.0, width() - kCircle - 8.0);
    const QRectF text(rtl ? 0 : kCircle + 8, 0, room, height());
    painter.setFont(font);
    painter.setPen(m_stage == Stage::Current ? c.text : c.textMuted);
    painter.drawText(text, (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                     metrics.elidedText(m_title, Qt::ElideRight, room));
}

} // namespace velto::pages
