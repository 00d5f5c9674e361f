#include "kit/save_bar.h"

#include "kit/buttons.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace velto::kit {

namespace {

constexpr int kBottomGap = 16;
// Above and below the buttons inside the pill.
constexpr int kInnerGap = 6;
constexpr int kSideRoom = 24;
constexpr int kMinWidth = 360;
constexpr int kStartMargin = 16;
constexpr int kEndMargin = 6;

} // namespace

// A plain piece of the pill's inside, opaque, under the bar's words and buttons; the middle
// piece draws the pill's straight top and bottom edges too.
class DashSaveBar::PillInside : public QWidget
{
public:
    PillInside(QWidget *host, bool edged)
        : QWidget(host)
        , m_edged(edged)
    {
        hide();
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.fillRect(event->rect(), colors.surfaceRaised);
        if (m_edged) {
            painter.fillRect(0, 0, width(), 1, colors.border);
            painter.fillRect(0, height() - 1, width(), 1, colors.border);
        }
    }

private:
    bool m_edged;
};

DashSaveBar::DashSaveBar(QWidget *host, DashSaveBarTexts texts, std::function<void()> onDiscard,
                         std::function<void()> onSave, DashSaveBarStyle style)
    : QWidget(host)
    , m_texts(std::move(texts))
    , m_style(style)
{
    setObjectName(QStringLiteral("dash-save-bar"));
    // Under the bar, two opaque plain pieces of the pill's inside, so what lies under it (a
    // page's whole grid of fields) is painted again only beside the pill's round ends when the
    // bar shows, and not at all when it rewords. They stand beside the bar, not in it: only a
    // widget that is opaque itself spares what is under it. A mask of the pill's shape would do
    // the same, but its many-band region makes every repaint near the bar dearer.
    m_middle = new PillInside(host, true);
    m_middle->setObjectName(QStringLiteral("dash-save-bar-inside"));
    m_start = new PillInside(host, false);
    m_start->setObjectName(QStringLiteral("dash-save-bar-inside"));
    auto *row = new QHBoxLayout(this);
    m_row = row;
    applyMargins();
    row->setSpacing(8);
    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("dash-save-bar-status"));
    m_message->setFont(design::DashType::smallMedium().font());
    // Two lines fit the pill: words that do not fit its width wrap rather than being cut, and the
    // buttons keep their whole labels.
    m_message->setWordWrap(true);
    m_message->setMinimumWidth(0);
    m_message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_message, 1);
    m_discard = new DashButton(m_texts.discard);
    m_discard->setObjectName(QStringLiteral("dash-save-bar-discard"));
    m_discard->setVariant(DashButtonVariant::Ghost);
    m_discard->setButtonSize(DashButtonSize::Compact);
    m_discard->setAction(std::move(onDiscard));
    m_discard->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_discard);
    m_save = new DashButton(m_texts.save);
    m_save->setObjectName(QStringLiteral("dash-save-bar-save"));
    m_save->setVariant(DashButtonVariant::Primary);
    m_save->setButtonSize(DashButtonSize::Compact);
    m_save->setAction(std::move(onSave));
    m_save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(m_save);
    host->installEventFilter(this);
    setState(false, false, false);
}

DashSaveBar::~DashSaveBar()
{
    delete m_middle;
    delete m_start;
}

int DashSaveBar::reservedHeight()
{
    // The pill's own height and the gap under it, from the same figures as `place()` uses, so
    // the end of a page always clears the bar.
    return design::VeltoSize::touch + 2 * kInnerGap + kBottomGap;
}

void DashSaveBar::setTexts(DashSaveBarTexts texts)
{
    m_texts = std::move(texts);
    m_discard->setLabel(m_texts.discard);
    m_save->setLabel(m_texts.save);
    setState(m_new, m_dirty, m_saving, m_custom);
}

void DashSaveBar::setHost(QWidget *host)
{
    QWidget *old = parentWidget();
    if (!host || host == old)
        return;
    if (old)
        old->removeEventFilter(this);
    const bool shown = !isHidden();
    // Reparented, a widget is hidden: the bar shows again where it now stands.
    setParent(host);
    for (QWidget *piece : {m_middle.data(), m_start.data()})
        if (piece) {
            piece->setParent(host);
            piece->hide();
        }
    host->installEventFilter(this);
    if (shown) {
        place();
        show();
    }
}

void DashSaveBar::setState(bool isNew, bool dirty, bool saving,
                           const std::optional<QString> &message)
{
    m_new = isNew;
    m_dirty = dirty;
    m_saving = saving;
    m_custom = message;
    m_status = message ? *message
               : dirty ? m_texts.unsaved
               : isNew ? m_texts.notSavedYet
                       : m_texts.allSaved;
    const bool somethingToSave = dirty || isNew;
    const bool statusStyle = m_style == DashSaveBarStyle::Status;
    const bool saveOn = statusStyle ? !saving && somethingToSave : !saving;
    const bool discardOn = !saving && (!statusStyle || (dirty && !isNew));
    const bool shown = statusStyle || dirty || saving;
    // A hidden bar is reworded when it shows again: a bar hidden and shown on alternate keys
    // would otherwise measure and lay out its words twice for nothing.
    const bool reworded = shown && m_message->text() != m_status;
    if (reworded)
        m_message->setText(m_status);
    keepKeyboardOffButtons(shown && saveOn, shown && discardOn);
    if (statusStyle)
        m_discard->setVisible(dirty && !isNew);
    m_save->setEnabled(saveOn);
    m_discard->setEnabled(!saving);
    m_save->setLoading(saving);
    // Placed before it shows: shown where it last stood and then moved, it would uncover that
    // place for a repaint of its own.
    if (shown)
        place();
    // Hidden or not by itself: a host not on screen yet must not show a bar it should not.
    if (shown == isHidden())
        setVisible(shown);
    if (shown) {
        if (reworded && QAccessible::isActive()) {
            QAccessibleEvent event(m_message, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }
}

// A focused button about to be disabled or hidden would make Qt pass the keyboard on to the next
// field, and a scroll area around the host scrolls there, away from where the user was: the host
// takes the keyboard first, which moves nothing.
void DashSaveBar::keepKeyboardOffButtons(bool saveOn, bool discardOn)
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // The window's focus widget, which Qt moves on even while another window is active.
    const QWidget *focused = window()->focusWidget();
    if ((focused == m_save && !saveOn) || (focused == m_discard && !discardOn))
        host->setFocus(Qt::OtherFocusReason);
}

QString DashSaveBar::message() const
{
    return m_status;
}

bool DashSaveBar::holds(const QWidget *widget) const
{
    return widget == this || isAncestorOf(widget) || widget == m_middle.data()
           || widget == m_start.data();
}

bool DashSaveBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void DashSaveBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeInside();
}

void DashSaveBar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    placeInside();
}

void DashSaveBar::showEvent(QShowEvent *event)
{
    placeInside();
    for (QWidget *piece : {m_middle.data(), m_start.data()})
        if (piece)
            piece->show();
    keepOnTop();
    QWidget::showEvent(event);
}

void DashSaveBar::hideEvent(QHideEvent *event)
{
    for (QWidget *piece : {m_middle.data(), m_start.data()})
        if (piece)
            piece->hide();
    QWidget::hideEvent(event);
}

void DashSaveBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        applyMargins();
        placeInside();
    }
}

void DashSaveBar::applyMargins()
{
    // The words keep their room from the round end on their own side in either direction: a
    // layout does not mirror its margins.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_row->setContentsMargins(rtl ? kEndMargin : kStartMargin, kInnerGap,
                              rtl ? kStartMargin : kEndMargin, kInnerGap);
}

void DashSaveBar::placeInside()
{
    if (!m_middle || !m_start)
        return;
    // Between the round ends, with its edges; and towards the start, as far as the words
    // begin, in a band the round end holds whole.
    const int end = height() / 2;
    const QPoint at = pos();
    m_middle->setGeometry(at.x() + end, at.y(), std::max(0, width() - 2 * end), height());
    const int from = layoutDirection() == Qt::RightToLeft ? width() - end : kStartMargin;
    m_start->setGeometry(at.x() + from, at.y() + kInnerGap, std::max(0, end - kStartMargin),
                         std::max(0, height() - 2 * kInnerGap));
}

void DashSaveBar::place()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Wide enough for its words on one line where the host allows: the row counts the words as
    // nothing (their width is ignored, so they wrap rather than push the buttons out), and a
    // wrapping label's own hint would wrap them sooner.
    QSize wanted = sizeHint();
    wanted.rwidth() += QFontMetrics(m_message->font()).horizontalAdvance(m_message->text()) + 1;
    // A status bar keeps a steady width as its words change; a bar of edits hugs its words.
    const int width
        = m_style == DashSaveBarStyle::Status
              ? std::min(std::max(wanted.width(), kMinWidth), std::max(host->width() - 32, 200))
              : std::min(std::max(0, host->width() - kSideRoom), wanted.width());
    // One height whatever its words: wrapped words stand in it on two lines.
    const int height = design::VeltoSize::touch + 2 * kInnerGap;
    const QRect target((host->width() - width) / 2, host->height() - height - kBottomGap, width,
                       height);
    if (geometry() != target)
        setGeometry(target);
    keepOnTop();
}

void DashSaveBar::keepOnTop()
{
    // Restacked only when something was put above it: a raise repaints the bar's whole place,
    // and what is under its round ends with it.
    const QObjectList &siblings = parentWidget()->children();
    const qsizetype n = siblings.size();
    if (n >= 3 && siblings[n - 1] == this && siblings[n - 2] == m_start.data()
        && siblings[n - 3] == m_middle.data())
        return;
    for (QWidget *piece : {m_middle.data(), m_start.data()})
        if (piece)
            piece->raise();
    raise();
}

void DashSaveBar::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoTheme::of(this).colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.surfaceRaised);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

} // namespace velto::kit
