// The record a FormView keeps of each declared field: its widgets, where its refusal shows
// and the page-made editor. Shared by the view's own sources only.
#pragma once

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/time.h"

namespace velto::pages {

struct FormView::Entry
{
    QString key;
    state::FieldKind kind = state::FieldKind::Text;
    const state::FormField *field = nullptr;
    QWidget *frame = nullptr;
    kit::DashFormField *message = nullptr; // where the error shows
    kit::DashTextField *text = nullptr;
    kit::DashBilingualField *bilingual = nullptr;
    kit::DashSelectField *select = nullptr;
    kit::DashSwitchField *toggle = nullptr;
    kit::DashDateFormField *date = nullptr;
    kit::DashTimeFormField *time = nullptr;
    kit::DashTimeFormField *timeEnd = nullptr;
    kit::DashSegmentedControl *segments = nullptr;
    kit::DashButton *action = nullptr;
    bool held = false; // no widget until the view's `buildHeld`
    FormEditor editor;
    FocusEntry focusEntry;
};

} // namespace velto::pages
