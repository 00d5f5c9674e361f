/*
 * Builds the two time fields with their status, hint and error lines, and fills them all again in
 * apply. A pick in a field goes out through onChanged together with the stored other time; the
 * shown range changes when the form answers with setRange. Each setter stores its value and calls
 * apply, and the provider watcher calls it too, so apply is the one place that derives the length,
 * the next-day pill, the suggestion and the invalid marks from the stored state.
 */
#include "team/time_range_field.h"

#include "team/data/team_format.h"
#include "team/time_range.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/icon.h"
#include "kit/time.h"
#include "state/i18n/providers.h"
#include "state/i18n/strings.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

namespace velto::team {

namespace {

// Wraps, so a long translation or error grows downwards instead of widening the form.
QLabel *rangeLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setFont(design::DashType::small().font());
    return label;
}

// Changes a copy of the label's own palette, so its other colours stay as they were.
void setRangeColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// A label's text is its accessible name, so a changed text is announced as a changed name. Call it
// after the new text is set.
void announceRange(QWidget *widget)
{
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace

TeamTimeRangeField::TeamTimeRangeField(platform::ProviderContainer &container,
                                       TeamTimeRangeSpec spec, QWidget *parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_watcher(this, container, [this] { apply(); })
{
    // Read from m_spec, since spec was moved from in the initialiser list.
    setAccessibleName(m_spec.label);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    // Fills the members passed by reference. In compact mode the caption pointer stays null, and
    // the arrow's offset and apply both test for that. The start's box must be built before the
    // arrow, which measures the start's caption and input.
    const auto fieldBox = [&](kit::DashTimeField *&field, QLabel *&caption, const QString &key) {
        auto *box = new QVBoxLayout;
        box->setSpacing(4);
        if (!m_spec.compact) {
            caption = new QLabel(this);
            caption->setFont(design::DashType::smallMedium().font());
            box->addWidget(caption);
        }
        field = new kit::DashTimeField(this);
        field->setObjectName(key);
        field->setClearable(m_spec.clearable);
        box->addWidget(field);
        // A refused time's message grows its own field downwards only: without the stretch the
        // other field's caption and input spread over the taller row, out of line.
        box->addStretch(1);
        row->addLayout(box, 1);
    };
    fieldBox(m_start, m_startCaption, m_spec.startKey);
    m_arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(), 16, this);
    m_arrow->setObjectName(QStringLiteral("range-arrow"));
    // Level with the inputs: under the captions' line and centred on the inputs' height.
    auto *arrowBox = new QVBoxLayout;
    arrowBox->setSpacing(0);
    // The caption's height plus the 4 pixels of spacing that fieldBox puts under it; a compact
    // field has no caption and so no offset.
    if (m_startCaption)
        arrowBox->addSpacing(m_startCaption->sizeHint().height() + 4);
    // Half of what the 16-pixel arrow leaves free: an input 40 pixels high gives 12 above it.
    const int inputHeight = m_start->input()->sizeHint().height();
    arrowBox->addSpacing((inputHeight - 16) / 2);
    arrowBox->addWidget(m_arrow, 0, Qt::AlignHCenter);
    arrowBox->addStretch(1);
    row->addLayout(arrowBox);
    fieldBox(m_end, m_endCaption, m_spec.endKey);
    column->addLayout(row);
    // Passes the new start with the end as last set by the form and stores neither. A form that
    // does not call setRange would have its next end change reported with the old start.
    m_start->setOnChanged([this](const QString &start) {
        if (m_spec.onChanged)
            m_spec.onChanged(start, m_endText);
    });
    m_end->setOnChanged([this](const QString &end) {
        if (m_spec.onChanged)
            m_spec.onChanged(m_startText, end);
    });
    // Notes each slot of the end's list with the length it would give. With a start of 22:00, the
    // slot 06:00 gets 480 minutes and the next-day mark; a slot equal to the start, or a start
    // that does not read, gets no note. The start is looked up at each call, so the notes follow
    // setRange.
    m_end->setSlotNote([this](const QString &slot) -> std::optional<QString> {
        const auto span = spanMinutes(m_startText, slot);
        if (!span || *span == 0)
            return std::nullopt;
        const state::Translator t = m_watcher.container().read(state::tProvider);
        QString note = formatSpan(*span, t.language());
        if (endsNextDay(m_startText, slot))
            note += QStringLiteral(" · ") + t(QStringLiteral("inputs.nextDayShort"));
        return note;
    });

    // The status line keeps its height when empty so the form does not jump.
    auto *status = new QWidget(this);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    m_status = rangeLine(status);
    m_status->setObjectName(QStringLiteral("range-status"));
    m_status->setMinimumHeight(QFontMetrics(m_status->font()).height() + 4);
    statusRow->addWidget(m_status);
    m_nextDay = new QWidget(status);
    m_nextDay->setObjectName(QStringLiteral("range-next-day"));
    auto *pill = new QHBoxLayout(m_nextDay);
    pill->setContentsMargins(8, 2, 8, 2);
    pill->setSpacing(4);
    pill->addWidget(new kit::DashIcon(QStringLiteral("moon-star"), 12, m_nextDay));
    m_nextDayText = rangeLine(m_nextDay);
    pill->addWidget(m_nextDayText);
    statusRow->addWidget(m_nextDay);
    statusRow->addStretch(1);
    column->addWidget(status);

    m_hint = new QWidget(this);
    m_hint->setObjectName(QStringLiteral("range-overnight-hint"));
    auto *hintRow = new QHBoxLayout(m_hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(8);
    m_hintText = rangeLine(m_hint);
    hintRow->addWidget(m_hintText, 1);
    m_suggest = new kit::DashButton(QString(), m_hint);
    m_suggest->setObjectName(QStringLiteral("range-suggest"));
    m_suggest->setButtonSize(kit::DashButtonSize::Compact);
    m_suggest->setAction([this] {
        if (m_suggestion && m_spec.onChanged)
            m_spec.onChanged(m_startText, *m_suggestion);
    });
    hintRow->addWidget(m_suggest);
    column->addWidget(m_hint);

    m_errorText = rangeLine(this);
    m_errorText->setObjectName(QStringLiteral("range-error"));
    column->addWidget(m_errorText);
    // Last, because apply touches every widget built above except the arrow.
    apply();
}

void TeamTimeRangeField::setRange(const QString &start, const QString &end)
{
    if (start == m_startText && end == m_endText)
        return;
    m_startText = start;
    m_endText = end;
    apply();
}

void TeamTimeRangeField::setError(const std::optional<QString> &error)
{
    if (error == m_error)
        return;
    m_error = error;
    apply();
    // After apply, so the label already holds the new message; clearing an error is not announced.
    if (m_error)
        announceRange(m_errorText);
}

void TeamTimeRangeField::setFieldsEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    apply();
}

QString TeamTimeRangeField::statusText() const
{
    return m_status->text();
}

// Asks for the pill's own hidden flag, not isVisible, which would be false whenever a parent
// window is not shown.
bool TeamTimeRangeField::nextDayShown() const
{
    return !m_nextDay->isHidden();
}

void TeamTimeRangeField::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::DashFormat format = m_watcher.watch(state::formatProvider);
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const QString language = t.language();
    // Without captions a compact field needs the range's name in its label: "Shift" and "Start"
    // give "Shift: Start".
    const auto fieldLabel = [&](const QString &own) {
        return m_spec.compact && !m_spec.label.isEmpty() ? m_spec.label + QStringLiteral(": ") + own
                                                         : own;
    };
    m_start->setLabel(fieldLabel(m_spec.startLabel));
    m_end->setLabel(fieldLabel(m_spec.endLabel));
    if (m_startCaption)
        m_startCaption->setText(m_spec.startLabel);
    if (m_endCaption)
        m_endCaption->setText(m_spec.endLabel);
    m_start->setValue(m_startText.isEmpty() ? std::nullopt : std::optional<QString>(m_startText));
    m_end->setValue(m_endText.isEmpty() ? std::nullopt : std::optional<QString>(m_endText));
    m_start->setFieldEnabled(m_enabled);
    m_end->setFieldEnabled(m_enabled);

    // 09:00 to 09:00 has a span of 0, which marks both fields invalid even without an error from
    // the form. Times that do not read have no span and are not marked here.
    const auto span = spanMinutes(m_startText, m_endText);
    const bool same = span && *span == 0;
    m_start->setInvalid(m_error.has_value() || same);
    m_end->setInvalid(m_error.has_value() || same);
    // An empty end opens its list eight hours after the start, or at the current time.
    if (const auto start = kit::DashTime::minutesOf(m_startText)) {
        m_end->setInitialMinutes(*start + 480);
    } else {
        const QTime now = QTime::currentTime();
        m_end->setInitialMinutes(now.hour() * 60 + now.minute());
    }

    // Kept to compare below, so that an apply which leaves the text as it was announces nothing.
    const QString before = m_status->text();
    bool nextDay = false;
    if (same && !m_error) {
        m_status->setText(t(QStringLiteral("inputs.sameTime")));
        setRangeColour(m_status, c.danger);
    } else if (!span || same) {
        m_status->clear();
    } else {
        m_status->setText(formatSpan(*span, language));
        setRangeColour(m_status, c.textMuted);
        // Set in this branch alone, so the pill stays hidden for equal or unreadable times.
        nextDay = endsNextDay(m_startText, m_endText);
    }
    m_nextDayText->setText(t(QStringLiteral("inputs.endsNextDay")));
    m_nextDay->setVisible(nextDay);
    if (m_status->text() != before)
        announceRange(m_status);

    // Disabled fields offer no suggestion, and the hint with its button is hidden along with it.
    m_suggestion = m_enabled ? suggestEnd(m_startText, m_endText) : std::nullopt;
    m_hint->setVisible(m_suggestion.has_value());
    // A suggestion needs two readable times, so span holds a value here. For 09:00 to 05:00 the
    // hint gives the length of 1200 minutes and the button offers 17:00.
    if (m_suggestion) {
        m_hintText->setText(t(QStringLiteral("inputs.longOvernight"),
                              textArgs({{"length", formatSpan(*span, language)}})));
        setRangeColour(m_hintText, c.warning);
        m_suggest->setLabel(t(QStringLiteral("inputs.didYouMean"),
                              textArgs({{"time", format.fmtWireTime(*m_suggestion)}})));
    }

    m_errorText->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    setRangeColour(m_errorText, c.danger);
}

} // namespace velto::team
