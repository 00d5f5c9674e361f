#include "kit/foundation/styled_label.h"

#include "kit/foundation/l10n.h"

#include <QEvent>
#include <QPalette>

namespace velto::kit {

namespace {

class StartEdgeKeeper : public QObject
{
public:
    StartEdgeKeeper(QLabel *label, Qt::Alignment vertical)
        : QObject(label)
        , m_label(label)
        , m_vertical(vertical)
    {
        label->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::LayoutDirectionChange
            && (m_label->alignment() & Qt::AlignAbsolute))
            apply();
        return false;
    }

private:
    void apply() { m_label->setAlignment(m_vertical | dashStartEdge(m_label->layoutDirection())); }

    QLabel *m_label;
    Qt::Alignment m_vertical;
};

} // namespace

QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                    QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void dashKeepAtStart(QLabel *label, Qt::Alignment vertical)
{
    new StartEdgeKeeper(label, vertical);
}

} // namespace velto::kit
