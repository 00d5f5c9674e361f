/*
 * Edits a number as text and reports it to an owner that holds the value. Typing goes through
 * edited(), leaving the line or submitting through settle(), steppers and presets through
 * accept(), and these report through emitValue(). That does not change m_value, so a new number
 * stands only once the owner hands it back with setValue(). Until it settles, the text in m_typed
 * is shown in place of the value. A report is a number, NaN for text that does not read, or
 * nothing for an allowed empty field.
 */
#include "kit/number_input.h"

#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/press.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/time.h"
#include "state/format/number_kinds.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace velto::kit {

using design::VeltoRadius;
using design::VeltoSize;

using design::VeltoSpace;

std::optional<double> dashParseNumber(const QString &typed)
{
    return state::readNumber(typed).value;
}

// Halves round away from zero: 1.26 to one place is 1.3, and -2.5 to none is -3.
double dashRoundTo(int places, double x)
{
    const double scale = std::pow(10.0, places);
    return std::round(x * scale) / scale;
}

// to_chars() writes the shortest text that reads back as the same number, with a point in any
// locale: 0.25 gives 2 and 5 gives 0.
int dashDecimalsOf(double step)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, step);
    const std::string text(buffer, result.ptr);
    const auto point = text.find('.');
    if (point == std::string::npos)
        return 0;
    const std::string after = text.substr(point + 1);
    return after == "0" ? 0 : int(after.size());
}

namespace {

// Two absent values are equal, and so are two NaNs, which == would call different. Otherwise an
// owner handing back the NaN of an unreadable text would seem to set a new value, and setValue()
// would wipe the typing.
bool sameNumber(const std::optional<double> &a, const std::optional<double> &b)
{
    if (!a || !b)
        return !a && !b;
    return (std::isnan(*a) && std::isnan(*b)) || *a == *b;
}

class StepperButton : public DashPressable
{
public:
    StepperButton(const QString &icon, QWidget *parent)
        : DashPressable(parent)
        , m_icon(icon)
    {
        setFixedSize(VeltoSize::stepper, VeltoSize::stepper);
        setPressScale(true);
        setButtonRole(true);
        // Takes no focus, so a press does not move it out of the line and set off settle().
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        painter.setRenderHint(QPainter::Antialiasing);
        if (state.enabled && (state.hovered || state.pressed)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c.inkSoft);
            painter.drawRoundedRect(rect, VeltoRadius::xs, VeltoRadius::xs);
        }
        painter.setOpacity(state.enabled ? 1.0 : 0.4);
        design::paintVeltoIcon(painter,
                               QRectF(rect.center().x() - VeltoSize::iconSm / 2.0,
                                      rect.center().y() - VeltoSize::iconSm / 2.0,
                                      VeltoSize::iconSm, VeltoSize::iconSm),
                               m_icon, c.textMuted, c.surface,
                               layoutDirection() == Qt::RightToLeft);
    }

private:
    QString m_icon;
};

} // namespace

DashNumberInput::DashNumberInput(QWidget *parent)
    : QWidget(parent)
    , m_input(new DashTextInput)
    , m_minus(new StepperButton("minus", nullptr))
    , m_plus(new StepperButton("plus", nullptr))
    , m_prefixLabel(new QLabel)
    , m_suffixLabel(new QLabel)
    , m_presetRow(new QWidget)
    , m_message(new QLabel)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::sm);
    column->addWidget(m_input);
    column->addWidget(m_presetRow);
    column->addWidget(m_message);
    // Chips wrap: a row of them in a narrow column (longer Arabic labels) would be cut.
    (void)new DashWrapLayout(m_presetRow, VeltoSpace::xs, VeltoSpace::xs);
    m_message->setFont(design::DashType::small().font());
    m_message->setWordWrap(true);

    auto *leading = new QWidget;
    auto *leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    leadingRow->setSpacing(VeltoSpace::xs);
    leadingRow->addWidget(m_minus);
    leadingRow->addWidget(m_prefixLabel);
    m_prefixLabel->setFont(design::DashType::body().font());
    m_input->shell()->setLeading(leading);

    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(VeltoSpace::xs);
    trailingRow->addWidget(m_suffixLabel);
    trailingRow->addWidget(m_plus);
    m_suffixLabel->setFont(design::DashType::small().font());
    m_input->setTrailing(trailing);

    m_minus->setOnTap([this] { bump(-1); });
    m_plus->setOnTap([this] { bump(1); });
    m_input->setSelectAllOnFocus(true);
    // Sign and digits keep their order in a right-to-left window; only the alignment, set in
    // refresh(), follows the layout.
    m_input->setTextDirection(Qt::LeftToRight);
    m_input->setOnChanged([this](const QString &text) { edited(text); });
    m_input->setOnSubmitted([this](const QString &) { settle(true); });
    m_input->setOnFocusChange([this](bool focused) {
        if (!focused)
            settle();
    });
    // The arrow keys step even while the stepper buttons are hidden.
    m_input->setOnKeyEvent([this](QKeyEvent *event) {
        if (event->type() == QEvent::KeyPress
            && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            bump(event->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
        return false;
    });
    refresh();
}

void DashNumberInput::setValue(std::optional<double> value)
{
    // The typing stays when the owner hands back what was last reported, or when the line has
    // focus and the value is absent, not finite or what the text reads as. With two decimals,
    // "1.50" reports 1.5, and 1.5 coming back does not rewrite the line. Another value replaces
    // the text and drops its error.
    const bool keep
        = (m_emittedSet && sameNumber(value, m_emitted))
          || (m_input->focused() && m_typed
              && (!value || !std::isfinite(*value) || sameNumber(value, check(*m_typed).first)));
    m_value = value;
    if (!keep) {
        m_emitted = value;
        m_emittedSet = true;
        m_typed.reset();
        m_error.reset();
    }
    refresh();
}

void DashNumberInput::setOnChanged(std::function<void(std::optional<double>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void DashNumberInput::setOnSubmitted(std::function<void(std::optional<double>)> onSubmitted)
{
    m_onSubmitted = std::move(onSubmitted);
}

// The value is not clamped here; the limits apply in check() and bump().
void DashNumberInput::setRange(double min, std::optional<double> max)
{
    m_min = min;
    m_max = max;
    refresh();
}

void DashNumberInput::setStep(double step)
{
    m_step = step;
    refresh();
}

void DashNumberInput::setDecimals(std::optional<int> decimals)
{
    m_decimals = decimals;
    refresh();
}

void DashNumberInput::setMinDecimals(int minDecimals)
{
    m_minDecimals = minDecimals;
    refresh();
}

void DashNumberInput::setSuffix(const QString &suffix)
{
    m_suffix = suffix;
    refresh();
}

void DashNumberInput::setPrefix(const QString &prefix)
{
    m_prefix = prefix;
    refresh();
}

void DashNumberInput::setSteppers(bool steppers)
{
    m_steppers = steppers;
    refresh();
}

void DashNumberInput::setPresets(std::vector<double> presets,
                                 std::function<QString(double)> presetLabel)
{
    m_presets = std::move(presets);
    m_presetLabel = std::move(presetLabel);
    refresh();
}

// Needs no refresh: it is read when text is checked, not when the field is drawn.
void DashNumberInput::setAllowEmpty(bool allowEmpty)
{
    m_allowEmpty = allowEmpty;
}

void DashNumberInput::setPlaceholder(const QString &placeholder)
{
    m_input->setPlaceholder(placeholder);
}

void DashNumberInput::setHint(const QString &hint)
{
    m_hint = hint;
    refresh();
}

void DashNumberInput::setUnit(const QString &unit)
{
    m_unit = unit;
}

// The owner's mark is kept apart from m_error, so clearing one leaves the other.
void DashNumberInput::setInvalid(bool invalid)
{
    m_invalid = invalid;
    refresh();
}

void DashNumberInput::setInputEnabled(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void DashNumberInput::setCentered(bool centered)
{
    m_centered = centered;
    refresh();
}

void DashNumberInput::setLabel(const QString &label)
{
    m_input->setLabel(label);
}

int DashNumberInput::places() const
{
    return m_decimals.value_or(dashDecimalsOf(m_step));
}

// NaN counts as no value: it shows as an empty line, and steps then start from the minimum.
bool DashNumberInput::present() const
{
    return m_value && std::isfinite(*m_value);
}

QString DashNumberInput::rangeMessage() const
{
    const DashKitStrings strings = dashStrings(this);
    const state::DashFormat format = dashFormat(this);
    auto signedFigure = [&format](double v) {
        const QString text = format.fmtNumber(v, {std::nullopt, 2});
        return v < 0 ? dashFigure(text) : text;
    };
    const QString unit = m_unit.isEmpty() ? QString() : QStringLiteral(" ") + m_unit;
    if (!m_max)
        return strings.atLeast(signedFigure(m_min), unit);
    return strings.between(signedFigure(m_min), signedFigure(*m_max), unit);
}

// Returns what to report and, if refused, the reason. Text that does not read gives NaN, but a
// number outside the range is still given as itself: from 1 to 10, "12" gives 12 with the range
// message. Empty text gives NaN, with no reason when empty is allowed; callers turn that case into
// an absent value.
std::pair<double, std::optional<QString>> DashNumberInput::check(const QString &raw) const
{
    const QString text = raw.trimmed();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (text.isEmpty()) {
        if (m_allowEmpty)
            return {nan, std::nullopt};
        return {nan, dashStrings(this).needsValue()};
    }
    // Decimals past the field's are refused, never rounded away: what was typed stays as typed
    // until it reads (the input rounded them before).
    state::NumberRules rules = state::signedRules();
    rules.maxDecimals = places();
    const state::TypedValue<double> number = state::readNumber(text, rules);
    const DashKitStrings strings = dashStrings(this);
    switch (number.refusal) {
    case state::NumberRefusal::None:
        break;
    case state::NumberRefusal::CommaDecimal:
    case state::NumberRefusal::NotWhole:
    case state::NumberRefusal::TooManyDecimals:
        return {nan, strings.lookup(QString::fromLatin1(
                         state::numberRefusalKey(state::NumberKind::Quantity, number.refusal)))};
    default:
        return {nan, strings.notANumber(text)};
    }
    const double value = *number.value;
    const bool out = value < m_min || (m_max && value > *m_max);
    return {dashRoundTo(places(), value),
            out ? std::optional<QString>(rangeMessage()) : std::nullopt};
}

void DashNumberInput::emitValue(std::optional<double> value)
{
    // Noted before the callback, so an owner calling setValue() from inside it is seen to hand
    // back the same value and the typing stays. Noted even when nothing is reported, since
    // settle() submits it.
    m_emitted = value;
    m_emittedSet = true;
    if (sameNumber(value, m_value))
        return;
    if (m_onChanged)
        m_onChanged(value);
}

// Reports at each keystroke but does not raise a first error: with a minimum of 10, the "1" of
// "15" is reported as 1 without a message, and settle() shows one if the typing ends there.
void DashNumberInput::edited(const QString &text)
{
    // Every keystroke stays: a text that does not read is refused with its reason, never cut.
    m_typed = text;
    const auto [value, message] = check(text);
    // A reason already shown follows the typing until the text reads.
    if (m_error)
        m_error = message;
    // An allowed empty field reports the absent value, not NaN.
    if (text.trimmed().isEmpty() && m_allowEmpty)
        emitValue(std::nullopt);
    else
        emitValue(value);
    refresh();
}

void DashNumberInput::accept(double value)
{
    // Dropped before the report so that refresh() shows the value instead of the old text. If the
    // owner does not hand the number back, the earlier value shows again.
    m_typed.reset();
    m_error.reset();
    emitValue(value);
    refresh();
}

// Text that passes gives way to the value's own figure; refused text stays, now with its reason.
// With nothing typed there is nothing to check, but a submit is still passed on.
void DashNumberInput::settle(bool submitted)
{
    if (m_typed) {
        const QString text = *m_typed;
        const auto [value, message] = check(text);
        if (!message) {
            if (text.trimmed().isEmpty() && m_allowEmpty) {
                m_typed.reset();
                m_error.reset();
                emitValue(std::nullopt);
                refresh();
            } else {
                accept(value);
            }
        } else {
            m_error = message;
            emitValue(value);
            refresh();
        }
    }
    // After a refusal this can be NaN or a number outside the range.
    if (submitted && m_onSubmitted)
        m_onSubmitted(m_emitted);
}

void DashNumberInput::bump(int direction)
{
    // Arrow keys get here without the buttons, so disabling those is not enough.
    if (!m_enabled)
        return;
    // An absent value counts as the minimum: from 0 with a step of 1, plus gives 1, and minus
    // gives -1, which is held at 0 below.
    double next = (present() ? *m_value : m_min) + direction * m_step;
    // Clears what binary fractions leave behind: 0.2 + 0.1 is 0.30000000000000004 and becomes 0.3.
    // The limits come after it, so they are met exactly: 9 plus a step of 4 with a maximum of 10
    // gives 10.
    next = dashRoundTo(places(), next);
    if (next < m_min)
        next = m_min;
    if (m_max && next > *m_max)
        next = *m_max;
    accept(next);
}

// The least number of decimals is capped by places(), so a minimum of 2 in a field of whole
// numbers shows none.
QString DashNumberInput::shownText() const
{
    if (m_typed)
        return *m_typed;
    if (!present())
        return {};
    // The figure as it is edited: the number text with a plain "-" the input's typing takes.
    return state::icuDecimal(QStringLiteral("en"), *m_value,
                             {std::min(m_minDecimals, places()), places()});
}

void DashNumberInput::refresh()
{
    const design::VeltoColors &c = design::VeltoColors::of(this);
    const DashKitStrings strings = dashStrings(this);
    m_input->setValue(shownText());
    m_input->setInvalid(m_invalid || m_error.has_value());
    m_input->setInputEnabled(m_enabled);
    if (QLineEdit *line = m_input->lineEdit()) {
        line->setAlignment(m_centered ? Qt::AlignHCenter : dashStartEdge(layoutDirection()));
    }
    m_minus->setVisible(m_steppers);
    m_plus->setVisible(m_steppers);
    m_minus->setSemanticLabel(strings.less());
    m_plus->setSemanticLabel(strings.more());
    // With no value both buttons work, as bump() can start from the minimum; otherwise each stops
    // at its limit.
    m_minus->setPressEnabled(m_enabled && (!present() || *m_value > m_min));
    m_plus->setPressEnabled(m_enabled && !(present() && m_max && *m_value >= *m_max));
    m_prefixLabel->setText(m_prefix);
    m_prefixLabel->setVisible(!m_prefix.isEmpty());
    m_suffixLabel->setText(m_suffix);
    m_suffixLabel->setVisible(!m_suffix.isEmpty());
    QPalette muted = m_suffixLabel->palette();
    muted.setColor(QPalette::WindowText, c.textMuted);
    m_suffixLabel->setPalette(muted);
    m_prefixLabel->setPalette(muted);
    // The parent is the box holding minus and the prefix; with neither shown it is hidden too and
    // takes no room before the text.
    m_minus->parentWidget()->setVisible(m_steppers || !m_prefix.isEmpty());

    // Preset chips.
    QLayout *row = m_presetRow->layout();
    while (QLayoutItem *item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const state::DashFormat format = dashFormat(this);
    for (const double preset : m_presets) {
        QString label
            = m_presetLabel ? m_presetLabel(preset) : format.fmtNumber(preset, {std::nullopt, 2});
        if (!m_presetLabel && preset < 0)
            label = dashFigure(label);
        auto *chip = new DashChoiceChip(label, present() && *m_value == preset);
        chip->setPressEnabled(m_enabled);
        chip->setOnTap([this, preset] { accept(preset); });
        row->addWidget(chip);
    }
    m_presetRow->setVisible(!m_presets.empty());

    // Own error, or the hint when there is none or the owner marks the field invalid.
    QPalette palette = m_message->palette();
    if (m_error && !m_invalid) {
        palette.setColor(QPalette::WindowText,
                         design::DashToneColors::foreground(design::DashTone::Danger, c));
        m_message->setText(*m_error);
        m_message->setAccessibleDescription(*m_error);
    } else {
        palette.setColor(QPalette::WindowText, c.textMuted);
        m_message->setText(m_hint);
    }
    m_message->setPalette(palette);
    // Hidden when empty, so the column gives it neither a row nor spacing.
    m_message->setVisible(!m_message->text().isEmpty());
}

} // namespace velto::kit
