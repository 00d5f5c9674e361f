#include "kit/foundation/styled_label.h"

#include "kit/foundation/l10n.h"

#include "design/hold_hint.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QMovie>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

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
    return {text(),         font(),       textFormat(),       alignment(),
            margin(),       indent(),     contentsMargins(),  layoutDirection(),
            minimumWidth(), frameWidth(), buddy() != nullptr, wordWrap()};
}

DashLabel::~DashLabel() = default;

void DashLabel::follow() const
{
    if (Measured now = measured(); !(now == m_measured)) {
        m_measured = std::move(now);
        m_kept = 0;
        m_next = 0;
        forgetShaped();
        m_hints.reset();
    }
}

bool DashLabel::measuresItself() const
{
    const QString &shown = m_measured.text;
    if (shown.isEmpty() || movie() || !pixmap().isNull())
        return false;
    const bool plain = textFormat() == Qt::PlainText
                       || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
    // Selectable or rich text, a mnemonic, a margin, indent or frame, justified lines, tabs and
    // length variants all take QLabel's own road.
    return plain
           && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
           && !buddy() && margin() == 0 && indent() <= 0 && frameWidth() == 0
           && !(alignment() & Qt::AlignJustify) && !shown.contains(u'\t')
           && !shown.contains(QChar(0x9c));
}

void DashLabel::forgetShaped() const
{
    m_shaped.reset();
    m_painted.reset();
}

QTextLayout &DashLabel::shaped() const
{
    if (!m_shaped) {
        QString lines = m_measured.text;
        lines.replace(u'\n', QChar::LineSeparator);
        m_shaped = std::make_unique<QTextLayout>(lines, font());
        // Laid out as drawText lays a label's text: from the left, in the text's own direction,
        // wrapped at words where wrapped. The font's metrics measure it left to right, which
        // breaks the lines at the same widths; the shaped glyphs stay for the next width.
        QTextOption option(Qt::AlignLeft);
        option.setTextDirection(m_measured.text.isRightToLeft() ? Qt::RightToLeft
                                                                : Qt::LeftToRight);
        option.setWrapMode(QTextOption::WordWrap);
        m_shaped->setTextOption(option);
        m_shaped->setCacheEnabled(true);
    }
    return *m_shaped;
}

namespace {

constexpr qsizetype kSharedBounds = 4096;

// The bounds of unwrapped words by their text, face and resolution, for every label (UI thread).
QHash<QString, QRect> &sharedBounds()
{
    static QHash<QString, QRect> bounds;
    return bounds;
}

struct LinesExtent
{
    qreal height = 0;
    qreal widest = 0;
};

// Lays the shaped text out in lines from the top, each starting on a whole pixel, wrapped at
// width where wrapped (unwrapped, a line ends only where the text breaks it); no line is started
// once the lines reach stopAt.
LinesExtent layOutLines(QTextLayout &layout, const QFont &font, bool wrapped, int width,
                        qreal stopAt = std::numeric_limits<qreal>::infinity())
{
    const qreal leading = QFontMetricsF(font).leading();
    const qreal lineWidth = wrapped ? std::max(0, width) : qreal(0x01000000);
    LinesExtent lines{-leading, 0};
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        lines.height = std::ceil(lines.height + leading);
        line.setPosition(QPointF(0, lines.height));
        lines.height += line.ascent() + line.descent();
        lines.widest = std::max(lines.widest, line.naturalTextWidth());
        if (lines.height >= stopAt)
            break;
    }
    layout.endLayout();
    return lines;
}

} // namespace

QRect DashLabel::linesBound(int width) const
{
    // Unwrapped, the lines do not depend on the width: the same words in the same face measure
    // the same in every label (a form of lines repeats each heading and unit on every line).
    QString sharedKey;
    if (!m_measured.wrapped) {
        sharedKey = m_measured.text + QChar(0x1f) + font().key() + QChar(0x1f)
                    + QString::number(logicalDpiY());
        if (const auto known = sharedBounds().constFind(sharedKey); known != sharedBounds().cend())
            return *known;
    }
    QTextLayout &layout = shaped();
    m_painted.reset();
    const LinesExtent lines = layOutLines(layout, font(), m_measured.wrapped, width);
    const QRect bound = QRectF(0, 0, lines.widest, lines.height).toAlignedRect();
    if (!sharedKey.isEmpty()) {
        // Bounded: the words of a session's pages, forgotten together once there are many.
        if (sharedBounds().size() >= kSharedBounds)
            sharedBounds().clear();
        sharedBounds().insert(sharedKey, bound);
    }
    return bound;
}

QSize DashLabel::sizeFor(int width) const
{
    if (minimumWidth() > 0)
        width = std::max(width, minimumWidth());
    const QMargins contents = contentsMargins();
    const int across = contents.left() + contents.right();
    const QFontMetrics metrics(font());
    // The hint tries a width of 80 average letters, then half and a quarter of it while the
    // text stays short of four and two lines.
    const bool trial = width < 0 && m_measured.wrapped;
    if (trial)
        width = std::min(metrics.averageCharWidth() * 80, maximumSize().width());
    width -= across;
    QRect bound = linesBound(width);
    if (trial && bound.height() < 4 * metrics.lineSpacing() && bound.width() > width / 2)
        bound = linesBound(width / 2);
    if (trial && bound.height() < 2 * metrics.lineSpacing() && bound.width() > width / 4)
        bound = linesBound(width / 4);
    return (bound.size() + QSize(across, contents.top() + contents.bottom()))
        .expandedTo(minimumSize());
}

int DashLabel::heightForWidth(int width) const
{
    // Only wrapped text depends on the width; a picture or a movie is QLabel's own.
    if (!wordWrap() || movie() || !pixmap().isNull())
        return QLabel::heightForWidth(width);
    follow();
    for (std::size_t i = 0; i < m_kept; ++i)
        if (m_heights[i].first == width)
            return m_heights[i].second;
    const int height = measuresItself() ? sizeFor(width).height() : QLabel::heightForWidth(width);
    m_heights[m_next] = {width, height};
    m_next = (m_next + 1) % kWidths;
    m_kept = std::min(m_kept + 1, kWidths);
    return height;
}

QSize DashLabel::minimumSizeHint() const
{
    ensurePolished();
    follow();
    if (!measuresItself())
        return QLabel::minimumSizeHint();
    const int widest = maximumSize().width();
    if (!m_hints || m_hints->policy != sizePolicy() || m_hints->least != minimumSize()
        || m_hints->widest != widest) {
        Hints hints{sizePolicy(), minimumSize(), widest, sizeFor(-1), {}};
        // One line's height, and the widest word's width.
        hints.minimum = QSize(sizeFor(0).width(),
                              std::min(sizeFor(QWIDGETSIZE_MAX).height(), hints.hint.height()));
        m_hints = hints;
    }
    return m_hints->minimum;
}

QSize DashLabel::sizeHint() const
{
    ensurePolished();
    follow();
    if (!measuresItself())
        return QLabel::sizeHint();
    (void)minimumSizeHint();
    return m_hints->hint;
}

void DashLabel::changeEvent(QEvent *event)
{
    // A style, palette font or screen may change the metrics without changing what is compared.
    m_kept = 0;
    m_next = 0;
    forgetShaped();
    m_hints.reset();
    QLabel::changeEvent(event);
}

bool DashLabel::paintsItself(const QPainter &painter) const
{
    if (!measuresItself() || m_measured.text.contains(u'\r'))
        return false;
    // Links or keys reach the text through QLabel's own document, and a style sheet's palette
    // and a dithered disabled text through QLabel's drawing.
    if (textInteractionFlags() & ~Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse))
        return false;
    const QStyle *drawing = style();
    if (drawing->inherits("QStyleSheetStyle")
        || (!isEnabled() && drawing->proxy()->styleHint(QStyle::SH_DitherDisabledText)))
        return false;
    // Underlines and strikes are drawn by drawText after the line.
    const QFont &drawn = painter.font();
    return !drawn.underline() && !drawn.overline() && !drawn.strikeOut() && drawn == font();
}

namespace {

// The widths of the spaces ending each line, which drawText leaves out when it sets a
// right-to-left line at the right edge: laid out once more with its trailing spaces counted, each
// line is wider by exactly what its spaces were shaped to (in the face and script of the run they
// end, which no measure of the spaces alone gives).
std::vector<qreal> trailingSpaceWidths(QTextLayout &layout, const QFont &font, bool wrapped,
                                       int width, qreal stopAt)
{
    const QTextOption plain = layout.textOption();
    QTextOption counted = plain;
    counted.setFlags(plain.flags() | QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(counted);
    (void)layOutLines(layout, font, wrapped, width, stopAt);
    std::vector<qreal> widths;
    widths.reserve(std::size_t(layout.lineCount()));
    for (int i = 0; i < layout.lineCount(); ++i)
        widths.push_back(layout.lineAt(i).naturalTextWidth());
    layout.setTextOption(plain);
    return widths;
}

} // namespace

void DashLabel::layOutToPaint(const design::KeptLinesKey &key, int flags)
{
    QTextLayout &layout = shaped();
    const QRectF box(0, 0, key.width, key.height);
    const bool rightToLeft = key.direction == Qt::RightToLeft;
    const std::vector<qreal> counted
        = rightToLeft && (flags & Qt::AlignRight)
              ? trailingSpaceWidths(layout, key.font, m_measured.wrapped, key.width, box.height())
              : std::vector<qreal>();
    // No line is started below the box.
    const auto [height, widest]
        = layOutLines(layout, key.font, m_measured.wrapped, key.width, box.height());
    Painted painted{key, {}, {}, {}};
    qreal top = 0;
    if (flags & Qt::AlignBottom)
        top = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = (box.height() - height) / 2;
    qreal left = 0;
    if (flags & Qt::AlignRight)
        left = box.width() - widest;
    else if (flags & Qt::AlignHCenter)
        left = (box.width() - widest) / 2;
    painted.origin = QPointF(0, top);
    painted.bound = QRectF(left, top, widest, height);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        const qreal spaces = std::size_t(i) < counted.size()
                                 ? counted[std::size_t(i)] - line.naturalTextWidth()
                                 : 0;
        qreal x = 0;
        if (flags & Qt::AlignRight)
            x = box.width() - advance - spaces;
        else if (flags & Qt::AlignHCenter)
            x = (box.width() - advance) / 2;
        painted.offsets.push_back(x);
    }
    m_painted = std::move(painted);
}

void DashLabel::paintEvent(QPaintEvent *event)
{
    follow();
    {
        QPainter painter(this);
        if (paintsItself(painter)) {
            drawFrame(&painter);
            QStyleOption option;
            option.initFrom(this);
            const QRect box = contentsRect();
            design::KeptLinesKey key;
            key.width = box.width();
            key.height = box.height();
            key.pixelRatio = devicePixelRatioF();
            key.direction = m_measured.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            // As QLabel: its alignment read in the text's direction, not the widget's.
            const int flags = QStyle::visualAlignment(key.direction, alignment());
            key.alignment = Qt::Alignment(flags);
            key.font = painter.font();
            key.text = m_measured.text;
            if (!m_painted || !(m_painted->key == key)) {
                if (m_painted && m_painted->key.pixelRatio != key.pixelRatio)
                    forgetShaped();
                layOutToPaint(key, flags);
            }
            const QTextLayout &layout = *m_shaped;
            const QPointF at = box.topLeft() + m_painted->origin;
            const bool clip = !QRectF(0, 0, box.width(), box.height()).contains(m_painted->bound);
            if (clip)
                painter.setClipRect(box, Qt::IntersectClip);
            const auto drawLines = [&](QPointF shift) {
                for (int i = 0; i < layout.lineCount(); ++i)
                    layout.lineAt(i).draw(&painter, at + shift + QPointF(m_painted->offsets[i], 0));
            };
            if (!isEnabled() && style()->proxy()->styleHint(QStyle::SH_EtchDisabledText)) {
                painter.setPen(option.palette.light().color());
                drawLines(QPointF(1, 1));
            }
            painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
            drawLines(QPointF());
            return;
        }
    }
    QLabel::paintEvent(event);
}

void DashLabel::hideEvent(QHideEvent *event)
{
    // The shaped text is about a kilobyte; a hidden page's labels shape theirs again when shown.
    forgetShaped();
    QLabel::hideEvent(event);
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
