/*
 * Shows a device's presence as a small painted mark with words beside it. The tone is given once,
 * at construction, where it goes to the mark and picks the label's colour; there is no setter, so
 * another presence takes another widget. The mark looks its colours up at each paint.
 */
#include "admin/builder/canvas/presence_dot.h"

#include "admin/builder/canvas/canvas_paint.h"

#include "kit/foundation/styled_label.h"

#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto::admin::builder {

namespace {

constexpr int kMark = 8;

class PresenceMark : public QWidget
{
public:
    PresenceMark(state::PresenceTone tone, QWidget *parent)
        : QWidget(parent)
        , m_tone(tone)
    {
        // Fixed, so the layout can neither stretch nor squeeze the mark.
        setFixedSize(kMark, kMark);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPresenceMark(painter, QRectF(rect()), m_tone, canvasColors(this));
    }

private:
    state::PresenceTone m_tone;
};

} // namespace

PresenceDot::PresenceDot(state::PresenceTone tone, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_tone(tone)
{
    setObjectName(QStringLiteral("bb-presence"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(design::VeltoSpace::xs);
    line->addWidget(new PresenceMark(tone, this), 0, Qt::AlignVCenter);
    // Colours are looked up from the parent when there is one, and from this widget when it stands
    // alone.
    const CanvasColors colors = canvasColors(parent ? parent : this);
    m_label = kit::plainTextLabel(
        label, design::DashType::small(),
        tone == state::PresenceTone::Online ? colors.success : colors.textSecondary, this);
    m_label->setObjectName(QStringLiteral("bb-presence-text"));
    line->addWidget(m_label);
    line->addStretch(1); // as narrow as its content
}

} // namespace velto::admin::builder
