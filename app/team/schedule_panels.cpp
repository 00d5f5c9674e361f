/*
 * Builds the panels around the schedule grid as plain widget trees: a spec or a few arguments go
 * in, and a new widget under the given parent comes out. The two list panels share their heading,
 * row and button helpers. They hand each decision back through callbacks copied into the buttons,
 * so the spec need not outlive the call. Texts and colours are read while building, so a change of
 * language, data or busy state shows once the caller builds the panel again. The wrapped label
 * stands apart: it keeps measured heights and drops them when its text or layout changes.
 */
#include "team/schedule_panels.h"

#include "team/data/schedule_panels.h"
#include "team/data/team_format.h"
#include "team/row_widgets.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/press.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/heading_role.h"
#include "kit/icon.h"
#include "kit/more_row.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::team {

ScheduleWrappedLabel::ScheduleWrappedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // Word wrap is what makes a QLabel tell its layout that its height depends on its width.
    // Without it the layout would have no reason to ask heightForWidth.
    setWordWrap(true);
}

// Answers from the kept heights when this width was measured before, else measures through QLabel
// and keeps the result. The cache members are mutable because Qt declares this method const.
int ScheduleWrappedLabel::heightForWidth(int width) const
{
    // QLabel::setText is not virtual, so a new text cannot be caught when it is set. Comparing
    // with the text the heights were measured for catches it at the next question instead.
    if (m_heightsOf != text()) {
        m_heights.clear();
        m_heightsOf = text();
    }
    const auto kept = m_heights.constFind(width);
    if (kept != m_heights.constEnd())
        return *kept;
    // Dragging a window edge can ask for a new width at every step, so the cache is bounded. With
    // 16 widths kept, a 17th new one empties it and starts again with one entry.
    if (m_heights.size() >= 16)
        m_heights.clear();
    return *m_heights.insert(width, QLabel::heightForWidth(width));
}

void ScheduleWrappedLabel::changeEvent(QEvent *event)
{
    // A font, style or direction lays the words out anew.
    m_heights.clear();
    QLabel::changeEvent(event);
}

bool ScheduleWrappedLabel::event(QEvent *event)
{
    // New contents margins leave the words a different room at the same outer width, so heights
    // kept by width no longer hold. This arrives as an event of its own and does not pass through
    // changeEvent.
    if (event->type() == QEvent::ContentsRectChange)
        m_heights.clear();
    return QLabel::event(event);
}

namespace {

QWidget *panelSectionTitle(const QString &icon, const QString &title, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *glyph = new kit::DashIcon(icon, 14, row);
    glyph->setColor(c.textMuted);
    layout->addWidget(glyph);
    auto *text = kit::wrappedStyledLabel(title, design::DashType::smallStrong(), c.textMuted, row);
    kit::dashHeading(text);
    layout->addWidget(text, 1);
    return row;
}

// Lays out one row: icon tile, then title over subtitle, then the trailing widget. The row takes
// the trailing widget over by reparenting it, so callers may create it without a parent, but it
// must not be null.
QWidget *listRow(const QString &icon, const QString &title, const QString &subtitle,
                 QWidget *trailing, bool phone, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *row = new QWidget(parent);
    auto *outer = new QVBoxLayout(row);
    outer->setContentsMargins(phone ? 16 : 20, 10, phone ? 16 : 20, 10);
    outer->setSpacing(8);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new RowIconTile(icon, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = kit::wrappedStyledLabel(title, design::DashType::bodyStrong(), c.text, row);
    titleLabel->setObjectName(QStringLiteral("schedule-row-title"));
    texts->addWidget(titleLabel);
    auto *subtitleLabel
        = kit::wrappedStyledLabel(subtitle, design::DashType::small(), c.textMuted, row);
    subtitleLabel->setObjectName(QStringLiteral("schedule-row-subtitle"));
    texts->addWidget(subtitleLabel);
    line->addLayout(texts, 1);
    // On a phone the trailing widget goes on its own line under the texts, so that two buttons do
    // not squeeze the title. Elsewhere it sits beside them, centred on their height. AlignTrailing
    // follows the layout direction, so it means left in a right-to-left language.
    if (phone) {
        outer->addLayout(line);
        trailing->setParent(row);
        outer->addWidget(trailing, 0, Qt::AlignTrailing);
    } else {
        trailing->setParent(row);
        line->addWidget(trailing, 0, Qt::AlignVCenter);
        outer->addLayout(line);
    }
    return row;
}

kit::DashButton *panelButton(const QString &label, kit::DashButtonVariant variant, QWidget *parent)
{
    auto *button = new kit::DashButton(label, parent);
    button->setVariant(variant);
    button->setButtonSize(kit::DashButtonSize::Compact);
    return button;
}

// Returns the panel and hands its column back through the reference, so the caller can go on
// adding to it. Whatever the pointer held before is overwritten.
QWidget *panelColumn(const QString &name, QWidget *parent, QVBoxLayout *&layout)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    return panel;
}

// The banner's tinted box.
class BannerBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The theme is read at each paint, not kept, so a repaint after a theme change picks up
        // the new accent.
        const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = c.accent;
        border.setAlphaF(0.4);
        QColor fill = c.accent;
        fill.setAlphaF(0.06);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole border
        // inside the widget. In a box 200 wide the path runs from 0.5 to 199.5 and the line covers
        // 0 to 1 and 199 to 200.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// A text that reads as a link: underlined except under the pointer.
class PanelLink : public kit::DashPressable
{
public:
    PanelLink(const QString &label, QWidget *parent)
        : kit::DashPressable(parent)
        , m_label(label)
    {
        setSemanticLabel(label);
        setFont(design::DashType::bodyMedium().font());
    }
    [[nodiscard]] QSize sizeHint() const override
    {
        // Measured from the same font that paintFace starts from, so the label fits on one line.
        // The two extra pixels each way keep the glyph edges and the underline from being cut.
        return QFontMetrics(font()).size(Qt::TextSingleLine, m_label) + QSize(2, 2);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        // The underline is set on a copy: changing the widget's own font inside a paint would send
        // a font change and ask for another paint.
        QFont face = font();
        face.setUnderline(!state.hovered);
        painter.setFont(face);
        painter.setPen(colors().text);
        painter.drawText(rect, Qt::AlignVCenter | Qt::AlignLeading, m_label);
        kit::dashFocusRing(painter, rect, state, 4, colors());
    }

private:
    QString m_label;
};

} // namespace

QString suggestionReason(const state::Translator &t, const api::Suggestion &suggestion)
{
    const QString key = suggestionReasonKey(suggestion.reasonKey);
    // A reason with no text of its own falls back to the raw key, so the row still says something
    // about a reason that the strings do not cover.
    if (!t.exists(key))
        return suggestion.reasonKey;
    state::TranslateOptions options;
    // Arguments are passed on when they came as a JSON object. Null or any other kind leaves the
    // options empty, since as_object would throw on it.
    if (suggestion.reasonArgs.is_object())
        options.args = suggestion.reasonArgs.as_object();
    return t(key, options);
}

// Picks one of four bodies under the heading, and the order of the tests matters: failure,
// loading, empty, list. After the first two tests a value is certain to be there, which the later
// dereferences rely on.
QWidget *buildScheduleSuggestions(const ScheduleSuggestionsSpec &spec, QWidget *parent)
{
    const state::Translator &t = spec.t;
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    QVBoxLayout *column = nullptr;
    auto *panel = panelColumn(QStringLiteral("schedule-suggestions"), parent, column);
    column->addWidget(panelSectionTitle(QStringLiteral("sparkles"),
                                        t(QStringLiteral("sulvane.suggestions")), panel));
    const auto &value = spec.value;
    // A failure takes over the panel when there is no earlier answer to show. If a refresh fails
    // while a list is held, the list stays. During a retry this test is skipped and the skeleton
    // below shows instead.
    if (!value.value() && value.hasError() && !value.isRetrying()) {
        auto *error = new kit::DashErrorState(
            spec.errorText(value.error()), spec.onRetry, value.isLoading(), false, panel,
            t(QStringLiteral("sulvane.suggestionsLoadError")), t(QStringLiteral("common.retry")));
        error->setObjectName(QStringLiteral("suggestions-error"));
        column->addWidget(error);
        return panel;
    }
    if (!value.value()) {
        column->addWidget(kit::dashSkeleton(std::nullopt, 80, 12, panel));
        return panel;
    }
    if (value.value()->isEmpty()) {
        auto *none = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.noSuggestions")),
                                             design::DashType::body(), c.textMuted, panel);
        none->setObjectName(QStringLiteral("suggestions-none"));
        column->addWidget(none);
        return panel;
    }
    auto *card = new kit::DashListCard(panel);
    const qsizetype shown = kit::dashRowsShown(value.value()->size());
    for (const api::Suggestion &suggestion : value.value()->mid(0, shown)) {
        // A suggestion with a second employee is an exchange, written "A ↔ B". Without one it puts
        // a person on a shift, written "A → shift name".
        const QString title
            = suggestion.fromEmployeeName
                  ? suggestion.employeeName + QStringLiteral(" \u2194 ")
                        + *suggestion.fromEmployeeName
                  : suggestion.employeeName + QStringLiteral(" \u2192 ") + suggestion.shiftName;
        QStringList parts{spec.format.fmtDate(state::readDateText(suggestion.date)),
                          suggestionReason(t, suggestion)};
        if (suggestion.byDefault)
            parts.append(t(QStringLiteral("sulvane.byDefault")));
        auto *trailing = new QWidget;
        auto *buttons = new QHBoxLayout(trailing);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(4);
        auto *badge = new kit::DashBadge(
            state::ltr(QString::number(suggestion.confidence) + QLatin1Char('%')),
            design::DashTone::Neutral, trailing);
        buttons->addWidget(badge);
        // The "g|" prefix keeps suggestion ids apart from the holidays' "h|" keys when both are
        // looked up in the same set. Both buttons share the key, so accepting also blocks
        // rejecting while the action runs.
        const bool busy = spec.busy(QStringLiteral("g|") + suggestion.id);
        auto *accept = panelButton(t(QStringLiteral("sulvane.accept")),
                                   kit::DashButtonVariant::Outline, trailing);
        accept->setObjectName(QStringLiteral("suggestion-accept"));
        // The suggestion and the callback are captured by value, because the press comes long
        // after the spec and the list being looped over may have gone.
        accept->setAction([onDecide = spec.onDecide, suggestion] { onDecide(suggestion, true); });
        // After the action, which would make the button active again.
        accept->setPressEnabled(!busy);
        buttons->addWidget(accept);
        auto *reject = panelButton(t(QStringLiteral("common.reject")),
                                   kit::DashButtonVariant::Ghost, trailing);
        reject->setObjectName(QStringLiteral("suggestion-reject"));
        reject->setAction([onDecide = spec.onDecide, suggestion] { onDecide(suggestion, false); });
        reject->setPressEnabled(!busy);
        buttons->addWidget(reject);
        auto *row = listRow(QStringLiteral("sparkles"), title, parts.join(QStringLiteral(" · ")),
                            trailing, spec.phone, card);
        row->setObjectName(QStringLiteral("suggestion-") + suggestion.id);
        card->addRow(row);
    }
    // The last row tells how many were left out: were 20 of 30 shown, it would speak of 10.
    if (shown < value.value()->size())
        card->addRow(new kit::DashMoreRow(
            state::moreRowsText(spec.format, t, value.value()->size() - shown)));
    column->addWidget(card);
    return panel;
}

// Makes one row per holiday, with a trailing part that depends on its decision and on the user's
// right to decide. An empty list still gives the heading and a card without rows, so leaving the
// panel out is the caller's choice.
QWidget *buildScheduleHolidays(const ScheduleHolidaysSpec &spec, QWidget *parent)
{
    const state::Translator &t = spec.t;
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    QVBoxLayout *column = nullptr;
    auto *panel = panelColumn(QStringLiteral("schedule-holidays"), parent, column);
    column->addWidget(panelSectionTitle(QStringLiteral("party-popper"),
                                        t(QStringLiteral("sulvane.holidays")), panel));
    if (!spec.canDecide) {
        auto *owner = kit::wrappedStyledLabel(t(QStringLiteral("sulvane.holidaysOwnerOnly")),
                                              design::DashType::body(), c.textMuted, panel);
        owner->setObjectName(QStringLiteral("holidays-owner-only"));
        column->addWidget(owner);
    }
    auto *card = new kit::DashListCard(panel);
    const bool arabic = t.language() == QStringLiteral("ar");
    for (const api::HolidayView &holiday : spec.holidays) {
        QWidget *trailing = nullptr;
        // A decided holiday shows its outcome as a pill to everyone, including users who may
        // decide, so no buttons remain on it. Any decision other than "holiday", such as
        // "dismissed", reads as a normal day.
        if (holiday.decision) {
            const bool isHoliday = *holiday.decision == QStringLiteral("holiday");
            trailing = new kit::DashStatusPill(
                t(isHoliday ? QStringLiteral("sulvane.holidayDecided")
                            : QStringLiteral("sulvane.normalDay")),
                isHoliday ? design::DashTone::Info : design::DashTone::Neutral);
        } else if (spec.canDecide) {
            trailing = new QWidget;
            auto *buttons = new QHBoxLayout(trailing);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(4);
            // The date serves as the holiday's identity here and in the row's object name, so the
            // list should hold one holiday per date. Two on the same date would turn busy
            // together.
            const bool busy = spec.busy(QStringLiteral("h|") + holiday.onDate);
            auto *make = panelButton(t(QStringLiteral("sulvane.makeHoliday")),
                                     kit::DashButtonVariant::Outline, trailing);
            make->setObjectName(QStringLiteral("holiday-make"));
            make->setAction([onDecide = spec.onDecide, holiday] {
                onDecide(holiday, QStringLiteral("holiday"));
            });
            make->setPressEnabled(!busy);
            buttons->addWidget(make);
            auto *normal = panelButton(t(QStringLiteral("sulvane.normalDay")),
                                       kit::DashButtonVariant::Ghost, trailing);
            normal->setObjectName(QStringLiteral("holiday-dismiss"));
            normal->setAction([onDecide = spec.onDecide, holiday] {
                onDecide(holiday, QStringLiteral("dismissed"));
            });
            normal->setPressEnabled(!busy);
            buttons->addWidget(normal);
        } else {
            trailing = new kit::DashStatusPill(t(QStringLiteral("sulvane.holidayUndecided")),
                                               design::DashTone::Warning);
        }
        auto *row = listRow(
            QStringLiteral("party-popper"), arabic ? holiday.nameAr : holiday.nameEn,
            t(QStringLiteral("sulvane.holidayHint"),
              textArgs({{"date", spec.format.fmtDate(state::readDateText(holiday.onDate))}})),
            trailing, spec.phone, card);
        row->setObjectName(QStringLiteral("holiday-") + holiday.onDate);
        card->addRow(row);
    }
    column->addWidget(card);
    return panel;
}

// The given text widget is reparented into the note, which owns it from then on. Without a colour
// the icon takes the muted text colour.
QWidget *scheduleNote(const QString &icon, QWidget *text, const std::optional<QColor> &colour,
                      QWidget *parent)
{
    auto *note = new QWidget(parent);
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *glyph = new kit::DashIcon(icon, 14, note);
    glyph->setColor(colour.value_or(design::VeltoTheme::of(parent).colors().textMuted));
    row->addWidget(glyph, 0, Qt::AlignTop);
    text->setParent(note);
    row->addWidget(text, 1);
    return note;
}

QWidget *scheduleLink(const QString &label, std::function<void()> onTap,
                      std::function<void()> onIntent, QWidget *parent)
{
    auto *link = new PanelLink(label, parent);
    link->setOnTap(std::move(onTap));
    link->setOnIntent(std::move(onIntent));
    return link;
}

QWidget *scheduleNoBlocksBanner(const state::Translator &t, std::function<void()> onOpen,
                                std::function<void()> onIntent, QWidget *parent)
{
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *banner = new BannerBox(parent);
    banner->setObjectName(QStringLiteral("schedule-no-blocks"));
    banner->setAccessibleName(t(QStringLiteral("sulvaneOps.noBlocksTitle")));
    banner->setAccessibleDescription(QStringLiteral("live"));
    auto *wrap = new kit::DashWrapLayout(banner, 12, 12);
    wrap->setContentsMargins(16, 16, 16, 16);
    auto *text = new QLabel(banner);
    text->setWordWrap(true);
    // The text is rich so that title and hint can differ in weight and colour within one wrapping
    // paragraph. That is why both translations are escaped: a "<" or "&" in them would otherwise
    // be read as markup.
    text->setTextFormat(Qt::RichText);
    text->setFont(design::DashType::body().font());
    text->setText(
        QStringLiteral("<span style=\"font-weight:500;color:%1\">%2</span> "
                       "<span style=\"color:%3\">%4</span>")
            .arg(c.text.name(), t(QStringLiteral("sulvaneOps.noBlocksTitle")).toHtmlEscaped(),
                 c.textMuted.name(), t(QStringLiteral("sulvaneOps.noBlocksHint")).toHtmlEscaped()));
    wrap->addWidget(text);
    auto *open = panelButton(t(QStringLiteral("sulvaneOps.openWorkShifts")),
                             kit::DashButtonVariant::Outline, banner);
    open->setObjectName(QStringLiteral("schedule-open-work-shifts"));
    open->setAction(std::move(onOpen));
    open->setOnIntent(std::move(onIntent));
    wrap->addWidget(open);
    return banner;
}

} // namespace velto::team
