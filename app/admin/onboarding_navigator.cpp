/*
 * Paints the list of set-up steps and keeps it matched to the service's answer. The navigator
 * builds the step buttons under their stage headings; its setState then finds the entry for each
 * button and passes it on with translated texts. The button copies what it needs into its own
 * fields, and the glyph, the size hint and the painting all work from those. Presses and pointer
 * intent go the other way, through the callbacks given to the navigator's constructor. The rows
 * have no texts until the first setState.
 */
#include "admin/onboarding_navigator.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/foundation/styled_label.h"
#include "platform/widgets/providers.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velto::admin {

OnbStepButton::OnbStepButton(OnbStep step, QWidget *parent)
    : kit::DashPressable(parent)
    , m_step(step)
{
    setObjectName(QStringLiteral("onb-nav-") + onbStepKey(step));
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Going live is never done, optional or counted here, whatever entry is passed. For the other
// steps a missing entry reads as not done and not required, so the row shows as optional with a
// count of 0.
void OnbStepButton::setState(const api::OnboardingStep *entry, bool current, bool locked,
                             const QString &title, const QString &optionalText,
                             const QString &countText)
{
    const bool live = m_step != OnbStep::goLive;
    m_done = live && entry && entry->done;
    const bool required = live && entry && entry->required;
    m_optional = live && !required;
    m_locked = locked;
    m_current = current;
    m_title = title;
    m_optionalText = optionalText;
    const qint64 count = entry ? entry->count : 0;
    // A count of 3 on an unfinished step keeps its text; 0, or 3 on a done step, leaves it empty.
    // Empty also means that sizeHint and paintFace reserve no line for it.
    m_countText = live && count >= 1 && !m_done ? countText : QString();
    setSelected(current);
    setPressEnabled(!locked);
    // A locked step takes neither the pointer's intent nor the keyboard.
    setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    // The chip and the count are painted rather than being child widgets, so the spoken label has
    // to carry them too.
    QString label = title;
    if (m_optional)
        label += QStringLiteral(", ") + optionalText;
    if (!m_countText.isEmpty())
        label += QStringLiteral(", ") + m_countText;
    setSemanticLabel(label);
    updateGeometry();
    update();
}

QString OnbStepButton::glyph() const
{
    if (m_done)
        return QStringLiteral("check");
    if (m_locked)
        return QStringLiteral("lock");
    return QString::fromLatin1(onbStepInfo(m_step).icon);
}

namespace {

// 8 of margin, the 28 circle and a gap of 10: text begins 46 from the row's start edge.
constexpr double kNavTextStart = 8 + 28 + 10;
// 12 is the padding inside the chip, 6 at either end, and the other 6 is the gap between title and
// chip.
constexpr double kChipPad = 12 + 6;

design::VeltoTextStyle navTitleStyle(bool strong)
{
    return strong ? design::DashType::bodyMedium() : design::DashType::body();
}

} // namespace

// Measures the title in the style it is painted in, which changes when the step becomes current or
// done. With 166 of room, a title of 100 and a chip text of 50 need 168, so the chip goes below; a
// title of 98 needs exactly 166 and keeps it beside.
bool OnbStepButton::chipBelow(double textWidth) const
{
    if (!m_optional)
        return false;
    const QFontMetricsF title(navTitleStyle(m_current || m_done).font());
    const QFontMetricsF small(design::DashType::small().font());
    return title.horizontalAdvance(m_title) + small.horizontalAdvance(m_optionalText) + kChipPad
           > textWidth;
}

// Assumes the 220 width that the page fixes for the navigator, which leaves 220 - 46 - 8 = 166 for
// text. A row with both a count and a chip below asks for 44 + 12 + 18 = 74.
QSize OnbStepButton::sizeHint() const
{
    const int lines
        = (m_countText.isEmpty() ? 0 : 12) + (chipBelow(220 - kNavTextStart - 8) ? 18 : 0);
    return {220, 44 + lines};
}

void OnbStepButton::paintFace(QPainter &painter, const QRectF &rect,
                              const kit::DashPressState &state)
{
    const design::VeltoColors &c = colors();
    painter.setRenderHint(QPainter::Antialiasing);
    // Locked, the whole row at half strength.
    painter.setOpacity(m_locked ? 0.5 : 1.0);
    QPainterPath row;
    row.addRoundedRect(rect, 10, 10);
    if (m_current)
        painter.fillPath(row, c.surfaceMuted);
    else if (state.highlighted())
        painter.fillPath(row, design::withAlpha(c.surfaceMuted, 0.6));
    kit::dashFocusRing(painter, rect, state, 10, c);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double circleX = rtl ? rect.right() - 8 - 28 : rect.left() + 8;
    const QRectF circle(circleX, rect.center().y() - 14, 28, 28);
    QColor fill = c.surfaceMuted;
    QColor ink = c.textMuted;
    // Done outranks current: a finished step keeps the success colours while open, and only the
    // row's background marks it as current.
    if (m_done) {
        fill = c.successSoft;
        ink = c.success;
    } else if (m_current) {
        fill = design::withAlpha(c.accent, 0.12);
        ink = c.accent;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    // Half of the 1.5 pen falls on either side of its path, so the 0.75 inset keeps the ring
    // within the circle.
    if (!m_done && m_current) {
        painter.setPen(QPen(c.accent, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    design::paintVeltoIcon(painter, QRectF(circle.center() - QPointF(7, 7), QSizeF(14, 14)),
                           glyph(), ink, fill, rtl);

    const double textStart = kNavTextStart;
    QRectF text = rect.adjusted(rtl ? 8 : textStart, 0, rtl ? -textStart : -8, 0);
    const bool strong = m_current || m_done;
    const design::VeltoTextStyle titleStyle = navTitleStyle(strong);
    const bool below = chipBelow(text.width());
    QFont titleFont = titleStyle.font();
    const QFontMetricsF titleMetrics(titleFont);
    const QFont smallFont = design::DashType::small().font();
    const QFontMetricsF smallMetrics(smallFont);
    const double chipLine = below ? smallMetrics.height() + 6 : 0;
    // Title, chip and count are centred as one block: heights of 20, 22 and 16 make 58, so in a
    // row centred at 37 the title starts at y = 8.
    const double lines
        = titleMetrics.height() + chipLine + (m_countText.isEmpty() ? 0 : smallMetrics.height());
    double y = rect.center().y() - lines / 2;
    double chipWidth = 0;
    if (m_optional)
        chipWidth = smallMetrics.horizontalAdvance(m_optionalText) + kChipPad;
    // Beside the title the chip takes its room; under it, the title has the whole line.
    const double besideChip = below ? 0 : chipWidth;
    const QString title = titleMetrics.elidedText(m_title, Qt::ElideRight,
                                                  std::max(0.0, text.width() - besideChip));
    painter.setFont(titleFont);
    painter.setPen(strong ? c.text : c.textMuted);
    // The chip follows the title: at its left in right-to-left text.
    const QRectF titleBox(rtl ? text.left() + besideChip : text.left(), y,
                          text.width() - besideChip, titleMetrics.height());
    painter.drawText(titleBox, int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                     title);
    if (m_optional) {
        // Below the title, -6 cancels the gap of 6 added in chipX, so the chip starts flush with
        // the text edge. Beside a title 80 wide that starts at 46, it lands at 46 + 80 + 6 = 132.
        // The elided title is measured, as that is what was drawn.
        const double used = below ? -6 : titleMetrics.horizontalAdvance(title);
        const double chipW = chipWidth - 6;
        const double chipX = rtl ? text.right() - used - 6 - chipW : text.left() + used + 6;
        const double chipY = below ? y + titleMetrics.height() + 3
                                   : y + (titleMetrics.height() - smallMetrics.height() - 2) / 2;
        const QRectF chip(chipX, chipY, chipW, smallMetrics.height() + 2);
        QPainterPath pill;
        pill.addRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        painter.fillPath(pill, design::withAlpha(c.textMuted, 0.12));
        painter.setFont(smallFont);
        painter.setPen(c.textMuted);
        painter.drawText(chip, int(Qt::AlignCenter), m_optionalText);
    }
    if (!m_countText.isEmpty()) {
        y += titleMetrics.height() + chipLine;
        painter.setFont(smallFont);
        painter.setPen(c.textMuted);
        painter.drawText(QRectF(text.left(), y, text.width(), smallMetrics.height()),
                         int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter),
                         smallMetrics.elidedText(m_countText, Qt::ElideRight, text.width()));
    }
}

OnbStepNavigator::OnbStepNavigator(std::function<void(OnbStep)> select,
                                   std::function<void(OnbStep)> warm, QWidget *parent)
    : QWidget(parent)
    , m_select(std::move(select))
    , m_warm(std::move(warm))
{
    setObjectName(QStringLiteral("onb-navigator"));
    const state::Translator t = platform::widgets::containerOf(parent).read(state::tProvider);
    setAccessibleName(t(QStringLiteral("onboarding.navLabel")));
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    // Sized first and filled by position, because the loop goes stage by stage. setState
    // dereferences every slot, so each step's stage has to be one of kOnbStages.
    m_buttons.resize(kOnbStepCount, nullptr);
    for (const OnbStage stage : kOnbStages) {
        auto *group = new QVBoxLayout;
        group->setSpacing(4);
        QLabel *heading = kit::styledLabel(t(onbStageKey(stage)).toUpper(),
                                           design::DashType::tableHeader(), c.textMuted, this);
        heading->setObjectName(QStringLiteral("onb-stage-") + onbStageKey(stage).section('.', -1));
        group->addWidget(heading);
        for (int position = 0; position < kOnbStepCount; ++position) {
            const OnbStep step = OnbStep(position);
            if (onbStepInfo(step).stage != stage)
                continue;
            auto *button = new OnbStepButton(step, this);
            button->setOnTap([this, step] { m_select(step); });
            button->setOnIntent([this, step] { m_warm(step); });
            m_buttons[std::size_t(position)] = button;
            group->addWidget(button);
        }
        column->addLayout(group);
    }
    column->addStretch(1);
}

void OnbStepNavigator::setState(const OnbStepMap &steps, OnbStep current, bool canComplete)
{
    const state::Translator t = platform::widgets::containerOf(this).read(state::tProvider);
    const QString optionalText = t(QStringLiteral("onboarding.optional"));
    for (OnbStepButton *button : m_buttons) {
        const OnbStep step = button->step();
        const bool goLive = step == OnbStep::goLive;
        // Going live is not looked up, so its entry is null even if the map held one.
        const auto found = goLive ? steps.end() : steps.find(onbStepKey(step));
        const api::OnboardingStep *entry = found == steps.end() ? nullptr : &found->second;
        state::TranslateOptions options;
        const qint64 count = entry ? entry->count : 0;
        options.args["count"] = count;
        options.count = double(count);
        // The lock concerns going live alone and lifts once canComplete is true. The entry points
        // into steps, and the button reads it during this call without keeping it.
        button->setState(entry, step == current, goLive && !canComplete, t(onbTitleKey(step)),
                         optionalText, t(QStringLiteral("onboarding.countAdded"), options));
    }
}

OnbStepButton *OnbStepNavigator::button(OnbStep step) const
{
    return m_buttons[std::size_t(onbPosition(step))];
}

} // namespace velto::admin
