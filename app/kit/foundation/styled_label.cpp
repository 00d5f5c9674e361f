#include "kit/foundation/styled_label.h"

#include "kit/foundation/l10n.h"

#include "design/hold_hint.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>

namespace velto::kit {

namespace {

class EdgeKeeper : public QObject
{
public:
    EdgeKeeper(QLabel *label, Qt::Alignment vertical, bool end)
        : QObject(label)
        , m_label(label)
    {
        setObjectName(QString::fromLatin1(kKeeperName));
        label->installEventFilter(this);
        keep(vertical, end);
    }

    void keep(Qt::Alignment vertical, bool end)
    {
        m_vertical = vertical;
        m_end = end;
        m_released = false;
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_label || event->type() != QEvent::LayoutDirectionChange || m_released)
            return false;
        // An alignment other than the one kept here was set by the caller since (an end edge,
        // say): that one holds, and the label is no longer kept, even once the caller's edge
        // comes to equal the start edge of a later direction.
        if (m_label->alignment() != m_applied)
            m_released = true;
        else
            apply();
        return false;
    }

    static constexpr const char *kKeeperName = "dash-start-edge-keeper";

private:
    void apply()
    {
        const Qt::LayoutDirection direction = m_label->layoutDirection();
        m_applied = m_vertical | (m_end ? dashEndEdge(direction) : dashStartEdge(direction));
        m_label->setAlignment(m_applied);
    }

    QLabel *m_label;
    Qt::Alignment m_vertical;
    Qt::Alignment m_applied;
    bool m_end = false;
    bool m_released = false;
};

} // namespace

DashLabel::DashLabel(QWidget *parent)
    : QLabel(parent)
{}

DashLabel::DashLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{}

DashLabel::Measured DashLabel::measured() const
{
    return {text(),         font(),       textFormat(),      alignment(),
            margin(),       indent(),     contentsMargins(), layoutDirection(),
            minimumWidth(), frameWidth(), buddy() != nullptr};
}

int DashLabel::heightForWidth(int width) const
{
    // Only wrapped text depends on the width; a picture or a movie is QLabel's own.
    if (!wordWrap() || movie() || !pixmap().isNull())
        return QLabel::heightForWidth(width);
    if (Measured now = measured(); !(now == m_measured)) {
        m_measured = std::move(now);
        m_kept = 0;
        m_next = 0;
    }
    for (std::size_t i = 0; i < m_kept; ++i)
        if (m_heights[i].first == width)
            return m_heights[i].second;
    const int height = QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % kWidths;
    m_kept = std::min(m_kept + 1, kWidths);
    return height;
}

void DashLabel::changeEvent(QEvent *event)
{
    // A style, palette font or screen may change the metrics without changing what is compared.
    m_kept = 0;
    m_next = 0;
    QLabel::changeEvent(event);
}

QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color,
                    QWidget *parent)
{
    auto *label = new DashLabel(text, parent);
    styleLabel(label, style, color);
    return label;
}

QLabel *styledLabel(const QString &text, const design::VeltoTextStyle &style, QWidget *parent)
{
    auto *label = new DashLabel(text, parent);
    label->setFont(style.font());
    return label;
}

QLabel *plainStyledLabel(const QString &text, const design::VeltoTextStyle &style, QWidget *parent)
{
    QLabel *label = styledLabel(text, style, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel *wrappedStyledLabel(const QString &text, const design::VeltoTextStyle &style,
                           const QColor &color, QWidget *parent)
{
    QLabel *label = styledLabel(text, style, color, parent);
    label->setWordWrap(true);
    return label;
}

QLabel *wrappedStyledLabel(const QString &text, const design::VeltoTextStyle &style,
                           const QColor &color, const QString &name, QWidget *parent)
{
    QLabel *label = wrappedStyledLabel(text, style, color, parent);
    label->setObjectName(name);
    return label;
}

QLabel *plainTextLabel(const QString &text, const design::VeltoTextStyle &style,
                       const QColor &color, QWidget *parent)
{
    QLabel *label = wrappedStyledLabel(text, style, color, parent);
    label->setTextFormat(Qt::PlainText);
    dashKeepAtStart(label);
    return label;
}

DashElidedLabel::DashElidedLabel(QWidget *parent)
    : DashElidedLabel(QString(), parent)
{}

DashElidedLabel::DashElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

QSize DashElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void DashElidedLabel::paintEvent(QPaintEvent *event)
{
    const QRect box = contentsRect();
    const QString drawn = dashIsolateAgainst(text(), layoutDirection());
    const QString shown = fontMetrics().elidedText(drawn, Qt::ElideRight, box.width());
    const bool cut = shown != drawn;
    if (cut != m_cut || (cut && m_hinted != text())) {
        m_cut = cut;
        m_hinted = cut ? text() : QString();
        design::VeltoHoldHint::attach(this, m_hinted);
    }
    if (!cut && drawn == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, box, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

DashElidedLabel *elidedStyledLabel(const QString &text, const design::VeltoTextStyle &style,
                                   const QColor &color, QWidget *parent)
{
    auto *label = new DashElidedLabel(text, parent);
    styleLabel(label, style, color);
    return label;
}

void styleLabel(QLabel *label, const design::VeltoTextStyle &style, const QColor &color)
{
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

namespace {

void keepAtEdge(QLabel *label, Qt::Alignment vertical, bool end)
{
    // Asked again (a cell bound anew), the label keeps its one keeper.
    if (auto *found = label->findChild<QObject *>(QString::fromLatin1(EdgeKeeper::kKeeperName),
                                                  Qt::FindDirectChildrenOnly))
        static_cast<EdgeKeeper *>(found)->keep(vertical, end);
    else
        new EdgeKeeper(label, vertical, end);
}

} // namespace

void dashKeepAtStart(QLabel *label, Qt::Alignment vertical)
{
    keepAtEdge(label, vertical, false);
}

void dashKeepAtEnd(QLabel *label, Qt::Alignment vertical)
{
    keepAtEdge(label, vertical, true);
}

} // namespace velto::kit
