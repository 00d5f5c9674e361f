// The order sheet's building blocks shared by its parts: captioned rows, texts with arguments,
// the delivery contact note and a step of the delivery timeline.
#pragma once

#include "orders/sheet.h"

#include "state/format/dash_format.h"
#include "state/i18n/strings.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

class QLabel;
class QWidget;

namespace velto::design {
struct VeltoColors;
} // namespace velto::design

namespace velto::orders {

// A wrapping label; muted ones are drawn disabled.
[[nodiscard]] QLabel *sheetLabel(const QString &text, const QString &name = {}, bool muted = false);
// A value at the end of a row: as wide as its text where the row has room, wrapping where not.
[[nodiscard]] QLabel *sheetValueLabel(const QString &text, const QString &name = {});
// A caption at the start and the value at the end.
[[nodiscard]] QWidget *sheetRow(const QString &label, QWidget *value, const QString &name = {});
[[nodiscard]] QWidget *sheetTextRow(const QString &label, const QString &value,
                                    const QString &name = {});
[[nodiscard]] QString sheetArgs(const state::Translator &t, const QString &key,
                                std::initializer_list<std::pair<const char *, QString>> values);
// Who ordered a delivery and for whom; `rich` emphasises the names in markup.
[[nodiscard]] QString sheetContactNote(state::TillPort &rules, const state::Translator &t,
                                       const api::DeliveryOrder &record,
                                       const std::optional<QString> &holderName, bool rich);
[[nodiscard]] QWidget *sheetTimelineStep(const state::Translator &t,
                                         const state::DashFormat &format, const DeliveryStep &step,
                                         const design::VeltoColors &colors);

} // namespace velto::orders
