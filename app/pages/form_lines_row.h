// The inside of the host's lines (pages/form_lines.h): one line's widgets, and the small pieces
// the list and its lines share.
#pragma once

#include "pages/form_lines.h"
#include "pages/form_rows.h"

#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/on_hand_figure.h"
#include "kit/time.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVariant>

#include <utility>
#include <vector>

namespace velto::pages {

struct FormLines::Row
{
    QWidget *widget = nullptr;
    QHash<QString, kit::DashFormField *> fields;
    QHash<QString, kit::DashTextField *> texts;
    QHash<QString, kit::DashSelectField *> selects;
    QHash<QString, kit::DashSwitchField *> switches;
    QHash<QString, kit::DashSegmentedControl *> segments;
    QHash<QString, kit::DashDateFormField *> dates;
    // A weekday mask's toggles, by weekday (0 Sunday), and its every-day-or-none button.
    QHash<QString, std::vector<kit::DashChoiceChip *>> days;
    QHash<QString, kit::DashButton *> allDays;
    // The button that empties an optional date.
    QHash<QString, kit::DashButton *> dateClears;
    // A time's field, or a range's two.
    QHash<QString, std::pair<kit::DashTimeFormField *, kit::DashTimeFormField *>> times;
    // A picked entry's choice, in words.
    QHash<QString, QLabel *> words;
    // The figures a line only shows: words in a label, a figure with its unit through the kit's.
    QHash<QString, QLabel *> figures;
    QHash<QString, kit::OnHandFigure *> quantities;
    // The lines of entries that are lists of their own.
    QHash<QString, FormLines *> inner;
    // Every cell by its key, for what shows.
    QHash<QString, QWidget *> cells;
    // What the controls that cannot be read back were last given.
    QHash<QString, QVariant> given;
    QLabel *title = nullptr;
    QLabel *note = nullptr;
    // The note's frame (dashed while the mark is locked) and its lock.
    FormDashedBox *noteBox = nullptr;
    QWidget *lock = nullptr;
    QHBoxLayout *firstRow = nullptr;
    QPointer<kit::DashStatusPill> badge;
    kit::DashButton *remove = nullptr;
    kit::DashButton *up = nullptr;
    kit::DashButton *down = nullptr;

    // A figure's text as shown, its unit after a space; empty when there is none.
    [[nodiscard]] QString figureShown(const QString &key) const;
    void showFigures(const std::vector<FormLineFigure> &declared, const FormLine &line);
};

namespace formlines {

// The entry fields a line shows: the ones with a label the user fills; the others (an id, a
// flag that the line's own hooks keep) travel with the line unseen.
[[nodiscard]] bool shownAsCell(const state::FormField &field);
[[nodiscard]] QColor lineToneColour(const QWidget *themed, design::DashTone tone);
[[nodiscard]] bool sameLineOptions(const std::vector<kit::DashOption> &a,
                                   const std::vector<kit::DashOption> &b);
[[nodiscard]] QLabel *lineNoteLabel(QWidget *parent);
// Shows or hides `widget` only when that changes what it is: shown again, a widget showing with
// its parent lays itself out anew (on screen, every layout above it too).
void setVisibleIfChanged(QWidget *widget, bool shown);
[[nodiscard]] kit::DashButton *linesButton(const QString &icon, const QString &label,
                                           const QString &name);
// The weekdays in the app's week, Saturday first (0 is Sunday).
inline constexpr int kFlWeekFromSaturday[7] = {6, 0, 1, 2, 3, 4, 5};
inline constexpr qint64 kFlEveryDay = 127;
// A weekday mask as a line holds it (text or a number); 0 for one that does not read.
[[nodiscard]] qint64 weekdayMaskOf(const QVariant &value);
// The mask as the entry holds it: text for a typed kind, else a number.
[[nodiscard]] QVariant weekdayMaskValue(const state::FormField &entry, qint64 mask);

} // namespace formlines

} // namespace velto::pages
