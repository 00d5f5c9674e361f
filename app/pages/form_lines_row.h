// The inside of the host's lines (pages/form_lines.h): one line's widgets, and the small pieces
// the list and its lines share.
#pragma once

#include "pages/form_lines.h"

#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/time.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QVariant>

#include <utility>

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
    // A time's field, or a range's two.
    QHash<QString, std::pair<kit::DashTimeFormField *, kit::DashTimeFormField *>> times;
    // A picked entry's choice, in words.
    QHash<QString, QLabel *> words;
    QHash<QString, QLabel *> figures;
    // Every cell by its key, for what shows.
    QHash<QString, QWidget *> cells;
    // What the controls that cannot be read back were last given.
    QHash<QString, QVariant> given;
    QLabel *title = nullptr;
    QLabel *note = nullptr;
    QHBoxLayout *firstRow = nullptr;
    QPointer<kit::DashStatusPill> badge;
    kit::DashButton *remove = nullptr;
    kit::DashButton *up = nullptr;
    kit::DashButton *down = nullptr;
};

namespace formlines {

// The entry fields a line shows: the ones with a label the user fills; the others (an id, a
// flag that the line's own hooks keep) travel with the line unseen.
[[nodiscard]] bool flShown(const state::FormField &field);
[[nodiscard]] QColor flToneColour(const QWidget *themed, design::DashTone tone);
[[nodiscard]] bool flSameOptions(const std::vector<kit::DashOption> &a,
                                 const std::vector<kit::DashOption> &b);
[[nodiscard]] QLabel *flSmallLabel(QWidget *parent);
[[nodiscard]] kit::DashButton *flLineButton(const QString &icon, const QString &label,
                                            const QString &name);

} // namespace formlines

} // namespace velto::pages
