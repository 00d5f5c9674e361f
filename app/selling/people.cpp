/*
 * Builds the small widgets the selling pages share: stat boxes, ruled lists, notes, links, pills
 * and phone texts. The boxes draw their outline in paintEvent through one helper and lay their
 * children out inside it, while the free functions return ready-styled kit widgets owned by the
 * parent they are given. Colours come from the theme of the widget concerned, and text direction
 * is set explicitly where figures or phone numbers must not follow the page.
 */
#include "selling/people.h"

#include "selling/dashes.h"

#include "kit/foundation/l10n.h"
#include "kit/foundation/wrap_text.h"

#include "state/format/dash_format.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto::selling {

namespace {

constexpr double kRadius = 10;

const design::VeltoColors &colorsOf(const QWidget *widget)
{
    return design::VeltoTheme::of(widget).colors();
}

// Opens its own painter and ends it on return. Qt allows one active painter per widget, so call
// this before creating another in the same paintEvent.
void paintBox(QWidget *widget, std::optional<QColor> fill = std::nullopt)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = colorsOf(widget);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(fill ? QBrush(*fill) : Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen inside the widget: at a width of 120 the line
    // runs from 0.5 to 119.5 and its stroke covers whole pixels, where an uninset one would be
    // half cut off.
    painter.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius,
                            kRadius);
}

} // namespace

// Looks for one character from U+0600 to U+06FF. "1,250" has none, an empty text has none, and
// Arabic presentation forms lie outside the range.
bool holdsArabic(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x0600 && c.unicode() <= 0x06FF; });
}

StatBox::StatBox(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
{
    // Label and value are painted, not held in child labels, so a screen reader has only this name
    // to read.
    setAccessibleName(label + QStringLiteral(": ") + value);
    setMinimumHeight(64);
}

// A value without Arabic letters, such as "12 / 40", stays left to right on a right-to-left page,
// where its parts could otherwise swap places. One with Arabic letters follows the page.
Qt::LayoutDirection StatBox::valueDirection() const
{
    return holdsArabic(m_value) ? layoutDirection() : Qt::LeftToRight;
}

QSize StatBox::sizeHint() const
{
    return {120, 66};
}

void StatBox::paintEvent(QPaintEvent *)
{
    // The box comes first, since its fill and border would cover text drawn earlier.
    paintBox(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const auto &colors = colorsOf(this);
    const QRectF inner = QRectF(rect()).adjusted(12, 10, -12, -10);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment start = rtl ? Qt::AlignRight : Qt::AlignLeft;

    const QFont labelFont = design::DashType::small().font();
    painter.setFont(labelFont);
    painter.setPen(colors.textMuted);
    const QFontMetricsF labelMetrics(labelFont);
    const QRectF labelRect(inner.left(), inner.top(), inner.width(), labelMetrics.height());
    painter.drawText(labelRect, int(start | Qt::AlignVCenter),
                     labelMetrics.elidedText(m_label, Qt::ElideRight, inner.width()));

    // The figure shrinks until it fits the box's width.
    QFont valueFont = design::DashType::statFigure(18).font();
    double size = 18;
    // Measured again after each step, from 18 pixels down to 9. That is nine steps at most, and a
    // figure still too wide at 9 is drawn at that size.
    while (size > 9 && QFontMetricsF(valueFont).horizontalAdvance(m_value) > inner.width()) {
        size -= 1;
        valueFont.setPixelSize(int(size));
    }
    painter.setFont(valueFont);
    painter.setPen(colors.text);
    // The value takes what the label leaves, less a gap of 4. In a box 66 high with a label line
    // of 16, it starts at 30 and is 26 high.
    const QRectF valueRect(inner.left(), labelRect.bottom() + 4, inner.width(),
                           inner.bottom() - labelRect.bottom() - 4);
    QTextOption option(start | Qt::AlignVCenter);
    option.setTextDirection(valueDirection());
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(valueRect, m_value, option);
}

// Takes the rows over: adding them to the layout makes them children of this box. Rules go between
// rows only, so three rows get two rules and an empty list gets none.
RuledBox::RuledBox(const std::vector<QWidget *> &rows, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    // One pixel on each side keeps the rows off the border that paintEvent draws underneath them.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto *rule = new QWidget;
            rule->setObjectName(QStringLiteral("ruled-box-rule"));
            rule->setFixedHeight(1);
            // A plain widget paints its Window colour only with this on; without it the rule would
            // be invisible.
            rule->setAutoFillBackground(true);
            QPalette palette = rule->palette();
            // The colour is looked up from the box because the rule has no parent yet.
            palette.setColor(QPalette::Window, colorsOf(this).border);
            rule->setPalette(palette);
            layout->addWidget(rule);
            ++m_rules;
        }
        layout->addWidget(rows[i]);
    }
}

void RuledBox::paintEvent(QPaintEvent *)
{
    paintBox(this);
}

InlineFailure::InlineFailure(const QString &message, const QString &retryLabel,
                             std::function<void()> retry, bool busy, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inline-failure"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *text = new QLabel(message);
    text->setWordWrap(true);
    text->setFont(design::DashType::body().font());
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colorsOf(this).textMuted);
    text->setPalette(palette);
    // The stretch gives the message all the spare width, so the text wraps while the button keeps
    // its own size.
    layout->addWidget(text, 1);
    m_retry = new kit::DashButton(retryLabel);
    m_retry->setObjectName(QStringLiteral("inline-failure-retry"));
    m_retry->setVariant(kit::DashButtonVariant::Outline);
    m_retry->setButtonSize(kit::DashButtonSize::Compact);
    m_retry->setLoading(busy);
    // The button stores this action, so it is held through a QPointer and not as an owner. A press
    // during loading is dropped, which keeps a second retry from starting while one runs, and an
    // empty retry does nothing.
    m_retry->setAction([retry = std::move(retry), button = QPointer<kit::DashButton>(m_retry)] {
        if (button && !button->loading() && retry)
            retry();
    });
    layout->addWidget(m_retry, 0, Qt::AlignVCenter);
}

void InlineFailure::paintEvent(QPaintEvent *)
{
    paintBox(this);
}

DashedNote::DashedNote(const QString &text, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    auto *label = new QLabel(text);
    label->setWordWrap(true);
    label->setFont(design::DashType::body().font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colorsOf(this).textMuted);
    label->setPalette(palette);
    layout->addWidget(label);
}

void DashedNote::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen itself is solid; the dashes come from drawDashed, which strokes with whatever pen is
    // set here.
    painter.setPen(QPen(colorsOf(this).textFaint, 1));
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    // Dashes of 4 with gaps of 4, so one begins every 8 pixels along the outline.
    drawDashed(painter, outline, 4, 4);
}

kit::DashButton *linkText(const LinkSpec &spec, QWidget *parent)
{
    auto *link = new kit::DashButton(spec.text, parent);
    link->setVariant(kit::DashButtonVariant::Link);
    link->setMinimumHeight(44);
    link->setAccessibleName(spec.text);
    if (!spec.icon.isEmpty()) {
        link->setIcon(spec.icon);
        link->setIconSizePx(14);
    }
    // Monospaced text keeps its left-to-right order on a right-to-left page, and so does the
    // icon's place beside it.
    if (spec.mono)
        link->setLayoutDirection(Qt::LeftToRight);
    link->setAction(spec.onTap);
    // Set only when given, leaving the button's own default otherwise.
    if (spec.onIntent)
        link->setOnIntent(spec.onIntent);
    return link;
}

StatusNote::StatusNote(const std::vector<QWidget *> &notes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("status-note"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(8);
    QStringList spoken;
    for (QWidget *note : notes) {
        layout->addWidget(note);
        // Only labels and wrapped texts add to the spoken description; any other widget is laid
        // out but not read, so a note of a new kind needs a branch here.
        if (auto *label = qobject_cast<QLabel *>(note))
            spoken << label->text();
        else if (auto *wrapped = dynamic_cast<kit::DashWrapText *>(note))
            spoken << wrapped->text();
    }
    // Read out as a whole when it changes.
    setAccessibleDescription(spoken.join(QLatin1Char(' ')));
}

// Raises the alert on every show, so a note that is hidden and shown again is announced again. The
// event can live on the stack because updateAccessibility does not take ownership of it.
void StatusNote::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void StatusNote::paintEvent(QPaintEvent *)
{
    // The fill is translucent, so the surface behind the note shows through it.
    paintBox(this, design::withAlpha(colorsOf(this).surfaceMuted, 0.4));
}

QWidget *noteText(const QString &text, QWidget *parent)
{
    // A note names customers, and a name may be one word longer than the line: it wraps anywhere
    // rather than widening what holds the note.
    auto *note = new kit::DashWrapText(text, parent);
    note->setTextStyle(design::DashType::body());
    // Its least size is a few letters a line, very tall for a long note; a layout that sizes by
    // the least height (a dialog's scrolling body) then left that much blank. One line is the
    // least, and the height for the width given is what it takes.
    note->setMinimumHeight(QFontMetrics(design::DashType::body().font()).height());
    return note;
}

design::VeltoClippedText *mutedText(const QString &text, bool small, QWidget *parent)
{
    auto *label = new design::VeltoClippedText(text, parent);
    label->setTextStyle(small ? design::DashType::small() : design::DashType::body());
    // Taken from the parent's theme, so the parent should already be the widget the text will sit
    // in.
    label->setColor(design::VeltoTheme::of(parent).colors().textMuted);
    // Follows the text rather than the page, so a name in another script reads in its own
    // direction.
    label->setTextDirection(kit::dashTextDirectionOf(text));
    return label;
}

design::VeltoClippedText *mutedDash(QWidget *parent)
{
    return mutedText(QStringLiteral("—"), false, parent);
}

kit::DashStatusPill *memberPill(const QString &label, QWidget *parent)
{
    auto *pill = new kit::DashStatusPill(label, design::DashTone::Accent, parent);
    pill->setIcon(QStringLiteral("star"));
    pill->setDense(true);
    return pill;
}

// With raw set the number is shown just as stored and the rule is not consulted; otherwise it goes
// through formatPhoneDisplay.
design::VeltoClippedText *phoneText(const PhoneRule &rule, const QString &phone, bool raw,
                                    QWidget *parent)
{
    // Kept left to right inside an isolate, whatever the line around it reads.
    auto *text = new design::VeltoClippedText(
        state::ltr(raw ? phone : formatPhoneDisplay(rule, phone)), parent);
    text->setTextStyle(design::DashType::mono().withSize(14));
    text->setTextDirection(Qt::LeftToRight);
    return text;
}

kit::DashButton *destructiveOutline(const QString &label, bool busy, std::function<void()> onPress,
                                    QWidget *parent)
{
    auto *button = new kit::DashButton(label, parent);
    button->setVariant(kit::DashButtonVariant::OutlineDanger);
    button->setIcon(QStringLiteral("eraser"));
    button->setMinimumHeight(44);
    button->setLoading(busy);
    // Guarded like the retry button: presses while loading are ignored, so a destructive action is
    // not sent twice, and the QPointer avoids touching a button that has been deleted.
    button->setAction([onPress = std::move(onPress), guard = QPointer<kit::DashButton>(button)] {
        if (guard && !guard->loading() && onPress)
            onPress();
    });
    return button;
}

} // namespace velto::selling
