/*
 * Formats figures, fits them to the room they have and builds the statistic cards that show them.
 * A card's spec goes through setSpec, which refills or rebuilds the parts; the figure part turns
 * its value into texts from long to short and picks a text and size on each resize. A nested
 * number widget paints the chosen form and counts up on its first show. A figure shown shortened
 * opens a popover with its full text. The last widget chooses between two given texts by the width
 * of its window instead of measuring its own room.
 */
#include "kit/stats.h"

#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/popover.h"
#include "kit/icon.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/tokens/motion.h"
#include "design/tokens/spacing.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;

using design::VeltoSpace;

using namespace std::chrono_literals;

// Returns the ways to write a figure, fullest first; the fitting code relies on that order, since
// it takes the first form with room. Each closure holds its own copy of `figures`, so it can
// outlive the call.
std::vector<std::function<QString(double)>> dashStatFormatters(const state::DashFormat &figures,
                                                               DashStatFormat format)
{
    static constexpr auto nearest = [](double v) { return state::Piastres::nearest(v); };
    switch (format) {
    case DashStatFormat::Money:
        // A counting figure stands between piastres: it reads as the nearest whole one.
        return {
            [figures](double v) { return figures.fmtMoney(nearest(v)); },
            [figures](double v) {
                return figures.fmtMoney(nearest(v), state::MoneyOptions{true, 0, 0, false});
            },
            [figures](double v) { return figures.fmtMoneyCompact(nearest(v)); },
        };
    // A percentage has a single form, so it can shrink in size but is never shortened.
    case DashStatFormat::Percent:
        return {[figures](double v) { return figures.fmtPercent(v); }};
    case DashStatFormat::Number:
        break;
    }
    return {
        [figures](double v) { return figures.fmtNumber(std::round(v)); },
        [figures](double v) { return figures.fmtNumberCompact(std::round(v)); },
    };
}

// Formats the value in each form and drops repeats, keeping the first of equal texts. Positions in
// the result can therefore differ from positions in the formatter list: forms reading A, A, B give
// A, B, and B stands at 1 instead of 2. DashStatValue::fit maps them back.
QStringList dashStatCandidates(const state::DashFormat &figures, DashStatFormat format,
                               double value)
{
    QStringList texts;
    for (const auto &formatter : dashStatFormatters(figures, format)) {
        const QString text = formatter(value);
        if (!texts.contains(text))
            texts << text;
    }
    return texts;
}

// Tries every size of one text before going on to the next, so a smaller full text wins over a
// larger short one. With sizes 24 and 18 and room for 80, a full text 130 and 97 wide and a short
// one 55 wide at 24 give {1, 0}.
DashFigureFit dashFitFigure(const QStringList &texts, const std::vector<double> &sizes,
                            double available,
                            const std::function<double(const QString &, double)> &measure)
{
    for (int t = 0; t < texts.size(); ++t)
        for (int s = 0; s < int(sizes.size()); ++s)
            if (measure(texts[t], sizes[std::size_t(s)]) <= available)
                return {t, s};
    // With no fit the answer is the last text at the last size, which may still be too wide. Empty
    // lists give index 0, so a caller has to check for emptiness before it indexes.
    return {int(std::max<qsizetype>(0, texts.size() - 1)), std::max(0, int(sizes.size()) - 1)};
}

// Maps animation progress to the share of the value on show. Progress is clamped to 0..1, and the
// curve is built once, on the first call.
double dashCountUp(double t)
{
    static const QEasingCurve curve = design::DashMotion::cubic(0.25, 1.0, 0.5, 1.0);
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

// ---------------------------------------------------------------------------------------------

DashAnimatedNumber::DashAnimatedNumber(QWidget *parent)
    : QWidget(parent)
    , m_style(design::DashType::statFigure(24))
    , m_animation(new QVariantAnimation(this))
{
    // The animation drives a progress from 0 to 1, not the value itself, so the value or its
    // formatter can change without setting up the animation again.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1100);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_t = value.toDouble();
        update();
    });
    m_formatter = [](double v) { return QString::number(v); };
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Before the first show only the stored value changes, and the count still waits for showEvent.
// The early return matters to DashStatValue::fit, which passes the same value on each resize: a
// running count is not cut short.
void DashAnimatedNumber::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    // A new value shows at once, without counting.
    if (m_started) {
        m_animation->stop();
        m_t = 1;
    }
    updateGeometry();
    update();
}

// Marks the count as done. Called before the first show, it makes showEvent skip the animation and
// the final figure stands from the start.
void DashAnimatedNumber::setCounted()
{
    m_started = true;
    m_animation->stop();
    m_t = 1;
    update();
}

void DashAnimatedNumber::setFormatter(std::function<QString(double)> formatter)
{
    m_formatter = std::move(formatter);
    updateGeometry();
    update();
}

void DashAnimatedNumber::setTextStyle(const design::VeltoTextStyle &style)
{
    m_style = style;
    updateGeometry();
    update();
}

void DashAnimatedNumber::carryColors(const design::VeltoColors &from, const design::VeltoColors &to)
{
    m_color = design::carryColor(m_color, from, to);
    update();
}

void DashAnimatedNumber::setColor(QColor color)
{
    m_color = color;
    update();
}

// The value scaled by the eased progress; at the end of the count the progress is 1.
double DashAnimatedNumber::shownValue() const
{
    return m_value * dashCountUp(m_t);
}

QString DashAnimatedNumber::text() const
{
    return m_formatter ? m_formatter(shownValue()) : QString();
}

// Measures the final value, not the one on show, so the layout does not shift while the figure
// counts. Rounding up and the extra pixel keep fractional advances from being cut.
QSize DashAnimatedNumber::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font());
    const QString full = m_formatter ? m_formatter(m_value) : QString();
    return QSize(int(std::ceil(metrics.horizontalAdvance(full))) + 1,
                 int(std::ceil(m_style.lineHeight())));
}

void DashAnimatedNumber::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The count runs once in the widget's life: hiding and showing it again, as a page switch
    // does, leaves the figure as it is.
    if (m_started)
        return;
    m_started = true;
    // With reduced motion the progress goes straight to its end and no timer runs.
    if (design::DashMotion::reduced()) {
        m_t = 1;
        update();
        return;
    }
    m_t = 0;
    m_animation->start();
}

void DashAnimatedNumber::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(m_style.font());
    // Without a colour of its own the number takes the theme's text colour at each paint, so it
    // follows a theme change.
    painter.setPen(m_color.isValid() ? m_color : design::VeltoColors::of(this).text);
    // A painter starts left to right; a figure with words (a currency) reads in the page's order.
    painter.setLayoutDirection(layoutDirection());
    painter.drawText(rect(), Qt::AlignVCenter | dashStartEdge(layoutDirection()),
                     dashFigure(text()));
}

// ---------------------------------------------------------------------------------------------

DashStatValue::DashStatValue(QWidget *parent)
    : DashPressable(parent)
    , m_number(new DashAnimatedNumber(this))
{
    setPressScale(false);
    m_popover = new DashPopover(this, [this](DashPopoverController *) { return buildPanel(); });
    m_popover->setAlign(DashPopoverAlign::Start);
    m_popover->setMaxHeight(VeltoSize::popoverList);
    // The tap has an effect only while fit() leaves pressing enabled, that is while the figure is
    // shortened.
    setOnTap([this] { m_popover->controller()->toggle(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Stores the figure and computes its candidate texts, then fits at once. fit() has to follow the
// change of m_texts, because m_fit holds positions in that list.
void DashStatValue::setValue(double value, const QString &label, DashStatFormat format,
                             std::vector<double> sizes)
{
    m_value = value;
    m_label = label;
    m_format = format;
    // At least one size is kept, because the size hints and shownSize() index the list without a
    // check.
    m_sizes = sizes.empty() ? std::vector<double>{24} : std::move(sizes);
    m_texts = dashStatCandidates(dashFormat(this), format, value);
    // The width cache is keyed by text and size; clearing it keeps texts of earlier values from
    // piling up.
    m_widths.clear();
    fit();
}

// The first candidate is the fullest form. The popover, the accessible label and the size hint use
// it whatever is on show.
QString DashStatValue::fullText() const
{
    return m_texts.isEmpty() ? QString() : m_texts.front();
}

QString DashStatValue::shownText() const
{
    return m_texts.isEmpty() ? QString() : m_texts[m_fit.text];
}

// Compares texts, not sizes: a full text drawn at a smaller size does not count as shortened and
// offers no popover.
bool DashStatValue::shortened() const
{
    return shownText() != fullText();
}

double DashStatValue::shownSize() const
{
    return m_sizes[std::size_t(m_fit.size)];
}

// Asks for room for the full text at the first size, so a layout with space to spare gives the
// figure its best form.
QSize DashStatValue::sizeHint() const
{
    const double size = m_sizes.front();
    const QFontMetricsF metrics(design::DashType::statFigure(size).font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(fullText()))) + VeltoSpace::xxs,
                 int(std::ceil(size)) + VeltoSpace::xs);
}

// A minimum width of zero lets the layout squeeze the figure below its full text; fit() then
// answers with a smaller size or a shorter form.
QSize DashStatValue::minimumSizeHint() const
{
    return QSize(0, int(std::ceil(m_sizes.back())) + VeltoSpace::xs);
}

// Chooses text and size for the present width, hands the matching formatter to the number, then
// sets up press, role, label and cursor to suit. It runs after each new value and each resize, so
// it has to be cheap and must not restart the count.
void DashStatValue::fit()
{
    const state::DashFormat figures = dashFormat(this);
    // Each text measured once per size, only when the fit asks for it (mostly the first text at
    // the first size fits): every resize of the card refits.
    m_fit = dashFitFigure(m_texts, m_sizes, width(), [this](const QString &text, double size) {
        // The entry is made with a stand-by 0.0 and measured only when it is new, so one lookup
        // serves both cases.
        const auto [at, added] = m_widths.try_emplace({text, size}, 0.0);
        if (added)
            at->second = QFontMetricsF(design::DashType::statFigure(size).font())
                             .horizontalAdvance(dashFigure(text));
        return at->second;
    });
    const auto formatters = dashStatFormatters(figures, m_format);
    // The chosen form is the formatter whose text was kept at this position.
    std::function<QString(double)> chosen;
    // Walks the formatters with the same duplicate rule as dashStatCandidates, counting only the
    // texts that were kept. With forms A, A, B and m_fit.text at 1, `kept` reaches 1 at the third
    // formatter. Indexing the formatters by m_fit.text would pick the second. If the two duplicate
    // rules drift apart, the number shows another form than the one measured.
    int kept = -1;
    QStringList seen;
    for (const auto &formatter : formatters) {
        const QString text = formatter(m_value);
        if (seen.contains(text))
            continue;
        seen << text;
        if (++kept == m_fit.text) {
            chosen = formatter;
            break;
        }
    }
    const bool number = m_format == DashStatFormat::Number;
    // The number needs the formatter, not the finished text, because it formats each intermediate
    // value while counting. The form is picked for the final value, so it stays the same
    // throughout the count.
    m_number->setFormatter([chosen, number](double v) {
        return chosen ? chosen(number ? std::round(v) : v) : QString();
    });
    m_number->setTextStyle(design::DashType::statFigure(shownSize()));
    m_number->setValue(m_value);
    // The number is placed by hand and ends above the bottom strip in which paintFace draws the
    // underline.
    m_number->setGeometry(0, 0, width(), height() - VeltoSize::figureUnderline);
    // Only a shortened figure has more to reveal, so only then is it a button with the full text
    // in its label. Otherwise the label is emptied.
    const bool cut = shortened();
    setPressEnabled(cut);
    setButtonRole(cut);
    setSemanticLabel(cut ? m_label + QStringLiteral(": ") + fullText() : QString());
    // Sets the cursor only when it differs. Without a cursor of its own the widget reports its
    // parent's shape, so the attribute is tested too; a matching inherited shape would otherwise
    // pass for one already set.
    if (const Qt::CursorShape shape = cut ? Qt::PointingHandCursor : Qt::ArrowCursor;
        !testAttribute(Qt::WA_SetCursor) || cursor().shape() != shape)
        setCursor(shape);
    // A card that grows while its popover is open may now show the full figure; the popover would
    // repeat it and can no longer be toggled by a tap.
    if (!cut)
        m_popover->controller()->close();
    update();
}

void DashStatValue::resizeEvent(QResizeEvent *event)
{
    DashPressable::resizeEvent(event);
    fit();
}

void DashStatValue::changeEvent(QEvent *event)
{
    DashPressable::changeEvent(event);
    // The candidates are finished strings in the old locale, so they are formatted again from the
    // stored value.
    if (event->type() == QEvent::LocaleChange)
        setValue(m_value, m_label, m_format, m_sizes);
    else if (event->type() == QEvent::FontChange)
        m_widths.clear();
}

void DashStatValue::paintFace(QPainter &painter, const QRectF &, const DashPressState &)
{
    if (!shortened())
        return;
    // Dotted underline under the shortened figure.
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const QFontMetricsF metrics(design::DashType::statFigure(shownSize()).font());
    // When not even the last form fits, the text is wider than the widget; the line then stops at
    // the widget's edge.
    const double width
        = std::min<double>(metrics.horizontalAdvance(dashFigure(shownText())), this->width());
    QPen pen(design::withAlpha(c.textMuted, 0.5), 1, Qt::DotLine);
    painter.setPen(pen);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double y = height() - VeltoSize::figureUnderline / 2.0;
    // The line starts at the reading edge. In a widget 120 wide with a text of 80 it runs from 0
    // to 80, or from 40 to 120 right to left.
    painter.drawLine(QPointF(rtl ? this->width() - width : 0, y),
                     QPointF(rtl ? this->width() : width, y));
}

// Builds the popover's body, a small caption over the full figure, from the members as they stand
// at that moment.
QWidget *DashStatValue::buildPanel()
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    auto *panel = new QWidget;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg, VeltoSpace::md);
    column->setSpacing(VeltoSpace::xxs);
    auto *label = new QLabel(m_label.toUpper());
    label->setFont(design::DashType::smallMedium().withLetterSpacing(0.4).font());
    auto *full = new QLabel(dashFigure(fullText()));
    full->setFont(design::DashType::monoStrong().withSize(16).font());
    // One palette serves both labels: each setPalette takes a copy, so changing the text colour in
    // between does not touch the first label.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, c.textMuted);
    label->setPalette(palette);
    palette.setColor(QPalette::WindowText, c.text);
    full->setPalette(palette);
    column->addWidget(label);
    column->addWidget(full);
    // The panel takes 60% of the figure's width but no less than the narrow popover size; a figure
    // 500 wide asks for 300.
    m_popover->setWidth(std::max(0.6 * width(), double(VeltoSize::popoverNarrow)));
    return panel;
}

// ---------------------------------------------------------------------------------------------

namespace {

// A pill with an arrow and a text for a change against an earlier figure. The arrow and the tone
// carry the sign, so the card passes the text of the absolute value. A delta of zero counts as up.
class DeltaChip : public QWidget
{
public:
    DeltaChip(double delta, const QString &text, QWidget *parent)
        : QWidget(parent)
        , m_up(delta >= 0)
        , m_text(text)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setDelta(double delta, const QString &text)
    {
        // Only the sign and the text are visible, so a delta that changes neither causes no layout
        // or repaint.
        if (m_up == (delta >= 0) && m_text == text)
            return;
        m_up = delta >= 0;
        m_text = text;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // The sum has to follow the spacing used in paintEvent: padding, icon, gap, text, padding.
        const QFontMetricsF metrics(design::DashType::smallMedium().font());
        return QSize(int(std::ceil(VeltoSpace::sm + VeltoSize::iconXs + VeltoSpace::xxs
                                   + metrics.horizontalAdvance(m_text) + VeltoSpace::sm)),
                     VeltoSize::pillDense);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const design::VeltoColors &c = design::VeltoColors::of(this);
        const design::DashTone tone = m_up ? design::DashTone::Success : design::DashTone::Danger;
        const QColor fg = design::DashToneColors::foreground(tone, c);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(design::DashToneColors::soft(tone, c));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        constexpr int pad = VeltoSpace::sm;
        constexpr int icon = VeltoSize::iconXs;
        // Right to left, the icon moves to the right end and the text rectangle is mirrored with
        // it.
        const double iconX = rtl ? width() - pad - icon : pad;
        design::paintVeltoIcon(painter, QRectF(iconX, (height() - icon) / 2.0, icon, icon),
                               m_up ? "arrow-up-right" : "arrow-down-right", fg, c.surface, false);
        painter.setFont(design::DashType::smallMedium().font());
        painter.setPen(fg);
        // The text starts after the icon and its gap.
        constexpr int lead = pad + icon + VeltoSpace::xxs;
        const QRectF text = rtl ? QRectF(pad, 0, width() - lead - pad, height())
                                : QRectF(lead, 0, width() - lead - pad, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, dashFigure(m_text));
    }

private:
    bool m_up;
    QString m_text;
};

// Makes a label in any colour despite its name: the card's plain value text and the concise
// popover pass the full text colour. Only the WindowText role changes; the rest of the palette
// stays.
QLabel *mutedLabel(const QString &text, const design::VeltoTextStyle &style, const QColor &color)
{
    auto *label = new QLabel(text);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

DashStatCard::DashStatCard(DashStatCardSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
{
    build();
}

namespace {

// Whether two specs make the same parts, so one card can show either by filling them.
bool sameParts(const DashStatCardSpec &a, const DashStatCardSpec &b)
{
    // Each field compared here is read only while parts are built: whether a part exists, the
    // icon's colour, the sizes and the spacing. A new spec field that buildParts alone applies has
    // to be added, or setSpec would keep outdated parts. Texts and figures are left out because
    // setSpec fills them in.
    return a.loading == b.loading && a.icon.isEmpty() == b.icon.isEmpty() && a.tone == b.tone
           && a.value.has_value() == b.value.has_value()
           && a.delta.has_value() == b.delta.has_value()
           && a.caption.has_value() == b.caption.has_value() && a.compact == b.compact
           && a.reserveFooter == b.reserveFooter && a.trailing == b.trailing;
}

} // namespace

// Makes the whole card: an outer layout, the card surface with its inset, and a content widget
// that buildParts fills. The corner box comes last so that it can be raised over the card.
void DashStatCard::build()
{
    const int inset = m_spec.compact ? VeltoSpace::xl : VeltoSpace::xxl;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    m_card = new DashCard(m_content, this, inset);
    m_card->setPressEnabled(false);
    m_card->setPressScale(false);
    outer->addWidget(m_card);
    buildParts();
    placeTrailing();
}

// Takes the cheapest of three ways to the new spec. A change of compact or trailing remakes the
// card, a different set of parts remakes only the content, and anything else fills the parts in
// place. Figures that update often thus keep their widgets and any open popover.
void DashStatCard::setSpec(DashStatCardSpec spec)
{
    // The new spec is stored first because the builders read m_spec; the old one is kept to
    // compare against.
    DashStatCardSpec old = std::exchange(m_spec, std::move(spec));
    if (m_spec.compact != old.compact || m_spec.trailing != old.trailing) {
        // The inset and the corner box follow these: all of the card is made again.
        for (QWidget *part : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            part->hide();
            // Deletion is deferred, which the next steps need: clearParts still works on the old
            // m_content, and a trailing widget that both specs share is moved into the new box
            // before the old box is deleted with its children.
            part->deleteLater();
        }
        // A widget holds one layout at a time, so the old one has to go before build() installs
        // another.
        delete layout();
        clearParts();
        m_trailingBox = nullptr;
        build();
        return;
    }
    if (!sameParts(old, m_spec)) {
        // The new parts show with their holder, in one pass: each part shown on its own asked
        // the window system where the pointer is, a round trip per part.
        const bool shown = m_content->isVisible();
        // While the holder is hidden showParts returns early, and the show() below reveals the new
        // parts together.
        if (shown)
            m_content->hide();
        clearParts();
        buildParts();
        if (shown)
            m_content->show();
        return;
    }
    m_card->setSemanticLabel(m_spec.label);
    // The loading body holds placeholders only, so there is nothing to fill beyond the card's
    // label.
    if (m_spec.loading)
        return;
    if (m_icon)
        m_icon->setName(m_spec.icon);
    if (m_label)
        m_label->setText(m_spec.label);
    // An unchanged figure is left alone, which saves formatting and fitting it again. sameParts
    // has already established that a figure part goes with a present value.
    if (m_figure
        && (m_spec.value != old.value || m_spec.format != old.format || m_spec.label != old.label))
        m_figure->setValue(*m_spec.value, m_spec.label, m_spec.format,
                           dashStatFigureSizes(m_spec.compact));
    if (m_valueText)
        m_valueText->setText(m_spec.valueText.value_or(QStringLiteral("—")));
    if (m_chip && m_spec.delta) {
        m_chipUp = *m_spec.delta >= 0;
        m_chipText = dashFormat(this).fmtPercent(std::abs(*m_spec.delta));
        // The cast holds because buildParts is the only place that sets m_chip to a widget, and
        // that widget is a DeltaChip.
        static_cast<DeltaChip *>(m_chip)->setDelta(*m_spec.delta, m_chipText);
    }
    if (m_caption && m_spec.caption)
        m_caption->setText(*m_spec.caption);
}

// Empties m_content but keeps the widget and its column, which buildParts fills again.
void DashStatCard::clearParts()
{
    QLayout *column = m_content->layout();
    while (QLayoutItem *item = column->takeAt(0)) {
        // The loading body puts a bare layout into the column, while the other rows sit in host
        // widgets. Its items are taken out and deleted here; layout items do not own their
        // widgets, so those go in the loop below.
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *part = inner->takeAt(0))
                delete part;
        }
        delete item;
    }
    for (QWidget *part : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The widgets live until the event loop deletes them, and without hide() they would stay
        // painted over the new parts until then.
        part->hide();
        part->deleteLater();
    }
    // setSpec tests these pointers to see which parts exist; left set, they would point at widgets
    // about to be deleted.
    m_icon = nullptr;
    m_label = nullptr;
    m_chip = nullptr;
    m_caption = nullptr;
    m_figure = nullptr;
    m_valueText = nullptr;
    m_chipText.clear();
    m_chipUp = true;
    m_footer = false;
}

// Fills the empty column from m_spec, with either loading placeholders or the real label, figure
// and footer. Both bodies take their heights from the same constants, so the card changes little
// in height when the data arrives.
void DashStatCard::buildParts()
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const state::DashFormat figures = dashFormat(this);
    const bool compact = m_spec.compact;
    const int gap = compact ? VeltoSpace::md : VeltoSpace::lg;
    const std::vector<double> sizes = dashStatFigureSizes(compact);
    // The figure's line is as tall as its largest size.
    const int figureHeight = int(sizes.front());
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    column->setSpacing(gap);
    m_card->setSemanticLabel(m_spec.label);

    if (m_spec.loading) {
        auto *top = new QHBoxLayout;
        // The label's bar is as tall as the icon beside it.
        top->addWidget(
            new DashSkeleton(VeltoSize::statLabelPlaceholder, VeltoSize::icon, VeltoRadius::sm));
        top->addStretch(1);
        if (!m_spec.icon.isEmpty())
            top->addWidget(new DashSkeleton(VeltoSize::icon, VeltoSize::icon, VeltoRadius::sm));
        column->addLayout(top);
        column->addWidget(
            new DashSkeleton(VeltoSize::statFigurePlaceholder, figureHeight, VeltoRadius::sm));
        // An empty line as tall as a footer keeps this card level with neighbours that have one.
        if (m_spec.reserveFooter) {
            auto *spacer = new QWidget;
            spacer->setFixedHeight(VeltoSize::statLine);
            column->addWidget(spacer);
        }
        showParts();
        return;
    }

    auto *labelLine = new QHBoxLayout;
    labelLine->setSpacing(VeltoSpace::sm);
    if (!m_spec.icon.isEmpty()) {
        // Only these three tones colour the icon; with any other tone it is muted like the label.
        const bool toned = m_spec.tone == design::DashTone::Success
                           || m_spec.tone == design::DashTone::Warning
                           || m_spec.tone == design::DashTone::Danger;
        m_icon = new DashIcon(m_spec.icon, VeltoSize::icon);
        m_icon->setColor(toned ? design::DashToneColors::foreground(m_spec.tone, c) : c.textMuted);
        labelLine->addWidget(m_icon);
    }
    m_label = new design::VeltoClippedText(m_spec.label);
    m_label->setTextStyle(design::DashType::meta().withWeight(500));
    m_label->setColor(c.textMuted);
    labelLine->addWidget(m_label, 1);
    // The corner box floats over the card outside the layout, so the label line leaves room for it
    // and long labels are clipped before they reach it.
    if (m_spec.trailing)
        labelLine->addSpacing(VeltoSpace::section);
    auto *labelHost = new QWidget;
    // The widgets added to the line so far have no parent; installing the layout on the host hands
    // them over to it.
    labelHost->setLayout(labelLine);
    labelLine->setContentsMargins(0, 0, 0, 0);
    labelHost->setMinimumHeight(VeltoSize::statLine);
    column->addWidget(labelHost);

    if (m_spec.value) {
        m_figure = new DashStatValue;
        // The fixed height is the same as the text variant's below, so cards with a number and
        // cards with a text line up. Sizes chosen by fit() do not move the rows under the figure.
        m_figure->setFixedHeight(figureHeight + VeltoSpace::md);
        m_figure->setValue(*m_spec.value, m_spec.label, m_spec.format, sizes);
        column->addWidget(m_figure);
    } else {
        // Without a number the card shows the given text, or a dash when there is none. This text
        // is not fitted and has no popover.
        m_valueText = mutedLabel(m_spec.valueText.value_or(QStringLiteral("—")),
                                 design::DashType::statFigure(compact ? 18 : 24), c.text);
        m_valueText->setFixedHeight(figureHeight + VeltoSpace::md);
        column->addWidget(m_valueText);
    }

    if (m_spec.delta || m_spec.caption) {
        m_footer = true;
        auto *footer = new QHBoxLayout;
        footer->setSpacing(VeltoSpace::md);
        if (m_spec.delta) {
            m_chipUp = *m_spec.delta >= 0;
            // The sign is dropped from the text because the chip's arrow shows it: -0.4 gives the
            // text for 0.4 and a downward arrow.
            m_chipText = figures.fmtPercent(std::abs(*m_spec.delta));
            m_chip = new DeltaChip(*m_spec.delta, m_chipText, nullptr);
            footer->addWidget(m_chip);
        }
        if (m_spec.caption) {
            m_caption = new design::VeltoClippedText(*m_spec.caption);
            m_caption->setTextStyle(design::DashType::small());
            m_caption->setColor(c.textMuted);
            footer->addWidget(m_caption, 1);
        } else {
            // Without a caption to take up the rest of the line, the stretch keeps the chip at the
            // start.
            footer->addStretch(1);
        }
        auto *footerHost = new QWidget;
        footer->setContentsMargins(0, 0, 0, 0);
        footerHost->setLayout(footer);
        footerHost->setFixedHeight(VeltoSize::statLine);
        column->addWidget(footerHost);
    } else if (m_spec.reserveFooter) {
        auto *spacer = new QWidget;
        spacer->setFixedHeight(VeltoSize::statLine);
        column->addWidget(spacer);
    }
    showParts();
}

void DashStatCard::showParts()
{
    // Parts made inside a shown card show now, in one pass, as a new card's do (the parts going
    // were hidden).
    if (!m_content->isVisible())
        return;
    for (QWidget *part : m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!part->testAttribute(Qt::WA_WState_ExplicitShowHide))
            part->show();
}

// Puts the caller's widget into a box that belongs to the card but to no layout, so its position
// is computed here and again in resizeEvent.
void DashStatCard::placeTrailing()
{
    if (!m_spec.trailing)
        return;
    const int inset = m_spec.compact ? VeltoSpace::xl : VeltoSpace::xxl;
    // A 44 × 44 box at the top end corner: (inset − 12) from the top, (inset − 10) from the
    // end.
    auto *box = new QWidget(this);
    box->setFixedSize(VeltoSize::touch, VeltoSize::touch);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_spec.trailing, 0, Qt::AlignCenter);
    box->setObjectName("dashStatTrailing");
    box->raise();
    m_trailingBox = box;
    const int end = inset - VeltoSpace::mdPlus;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // In a card 300 wide with an inset of 20, the box lands at x = 300 - 10 - 44 = 246 and y = 8;
    // right to left, x is 10.
    box->move(rtl ? end : width() - end - VeltoSize::touch, inset - VeltoSpace::lg);
    // A child added to a widget already on screen stays hidden until it is shown; otherwise it
    // appears along with the card.
    if (isVisible())
        box->show();
}

// Left to right, the box's x depends on the card's width, so it has to move at each resize. The
// arithmetic matches placeTrailing and has to change with it.
void DashStatCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_trailingBox)
        return;
    const int inset = m_spec.compact ? VeltoSpace::xl : VeltoSpace::xxl;
    const int end = inset - VeltoSpace::mdPlus;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_trailingBox->move(rtl ? end : width() - end - VeltoSize::touch, inset - VeltoSpace::lg);
}

// ---------------------------------------------------------------------------------------------

DashConciseValue::DashConciseValue(const QString &full, const QString &concise,
                                   const design::VeltoTextStyle &style, QWidget *parent)
    : DashPressable(parent)
    , m_full(full)
    , m_concise(concise)
    , m_style(style)
{
    // The popover shows the full text whichever form is on the page, and the accessible label is
    // the full text too.
    m_popover = new DashPopover(this, [this](DashPopoverController *) {
        auto *label = mutedLabel(m_full, design::DashType::bodyStrong(),
                                 design::VeltoColors::of(this).text);
        label->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg, VeltoSpace::md);
        label->setWordWrap(true);
        return label;
    });
    m_popover->setWidth(VeltoSize::menu);
    m_popover->setAlign(DashPopoverAlign::Start);
    m_popover->setMaxHeight(VeltoSize::popoverList);
    setOnTap([this] { m_popover->controller()->toggle(); });
    setSemanticLabel(full);
}

// The window's width decides, not the widget's own, so values in one window switch together. A
// window exactly windowMd wide still shows the full text.
bool DashConciseValue::showsConcise() const
{
    return window()->width() < VeltoSize::windowMd;
}

QString DashConciseValue::shownText() const
{
    return showsConcise() ? m_concise : m_full;
}

// The hint follows the text on show, so each switch between the forms has to call
// updateGeometry().
QSize DashConciseValue::sizeHint() const
{
    const QFontMetricsF metrics(m_style.font());
    // A figure's line height is tighter than its glyphs; the box holds them whole (an Arabic
    // currency's descender), so the next row never cuts or covers them.
    const double glyphs = std::max(m_style.lineHeight(), metrics.ascent() + metrics.descent());
    return QSize(int(std::ceil(metrics.horizontalAdvance(shownText()))) + VeltoSpace::xxs,
                 int(std::ceil(glyphs)) + VeltoSize::figureUnderline);
}

// Keeps m_showsConcise in step with the window and allows pressing only for the concise text,
// since the full one has nothing more to open.
void DashConciseValue::resizeEvent(QResizeEvent *event)
{
    DashPressable::resizeEvent(event);
    m_showsConcise = showsConcise();
    setPressEnabled(m_showsConcise);
    updateGeometry();
}

void DashConciseValue::showEvent(QShowEvent *event)
{
    DashPressable::showEvent(event);
    // A widget may get its place in a window after it was made, or move to another one, so the
    // window is looked up at each show. It may also have changed width while this widget was
    // hidden, hence the check that follows.
    watchWindow();
    followWindow();
}

bool DashConciseValue::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        followWindow();
    return DashPressable::eventFilter(watched, event);
}

void DashConciseValue::watchWindow()
{
    QWidget *now = window();
    // A value that is its own window has no other to watch, since resizeEvent covers that case.
    if (now == this || now == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = now;
    m_window->installEventFilter(this);
}

void DashConciseValue::followWindow()
{
    // A value sized by its text keeps its size as the window crosses the width, so its own
    // resize never came: the full text showed cut in the short one's room.
    if (showsConcise() == m_showsConcise)
        return;
    // The stored form changes only when the window crosses the width, so other window resizes cost
    // one comparison and cause no layout.
    m_showsConcise = showsConcise();
    setPressEnabled(m_showsConcise);
    updateGeometry();
    update();
}

void DashConciseValue::paintFace(QPainter &painter, const QRectF &rect, const DashPressState &)
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    painter.setFont(m_style.font());
    painter.setPen(c.text);
    const QFontMetricsF metrics(m_style.font());
    // Either form is elided when the layout gives it less than it asked for; the underline is
    // measured on the elided text.
    const QString text = metrics.elidedText(shownText(), Qt::ElideRight, rect.width());
    painter.drawText(rect.adjusted(0, 0, 0, -VeltoSize::figureUnderline),
                     Qt::AlignVCenter | Qt::AlignLeading, text);
    if (showsConcise()) {
        painter.setPen(QPen(design::withAlpha(c.textMuted, 0.4), 1, Qt::DotLine));
        // The line is as wide as the text but stays within the face, and right to left it is
        // measured from the right edge: in a face from 0 to 100 a text of 60 gets a line from 40
        // to 100.
        const double w = std::min(metrics.horizontalAdvance(text), rect.width());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double y = rect.bottom() - VeltoSize::figureUnderline / 2.0;
        painter.drawLine(QPointF(rtl ? rect.right() - w : rect.left(), y),
                         QPointF(rtl ? rect.right() : rect.left() + w, y));
    }
}

} // namespace velto::kit
