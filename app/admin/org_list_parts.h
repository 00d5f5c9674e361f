// What the organisation's list pages (branches, users) share beside their frame and their delete:
// the list's spec, the rows read for the scope's organisation, the phone and status columns, the
// New button and the export of the whole list.
#pragma once

#include "admin/data/admin_errors.h"

#include "pages/list_columns.h"
#include "pages/list_page.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/exports/excel.h"
#include "state/format/phone_text.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::kit {
class DashButton;
class DashExportButton;
} // namespace velto::kit

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::admin {

inline constexpr int kOrgListPageRows = 10;

// The text, or "—" when there is none.
[[nodiscard]] QString orgListTextOrDash(const std::optional<QString> &text);
[[nodiscard]] QString orgListStatusText(const state::Translator &t, bool active);
// A row cell whose parts stand side by side, `spacing` apart.
[[nodiscard]] QWidget *orgListCell(QWidget *parent, int spacing);
// A phone read left to right at the cell's start edge; "—", muted, for none.
[[nodiscard]] kit::DashCellPieces orgListPhoneCell(const std::optional<QString> &phone);
// The active or inactive pill.
[[nodiscard]] kit::DashCellPieces orgListStatusCell(const state::Translator &t, bool active);
// "New", named "<name>-new".
[[nodiscard]] kit::DashButton *orgListNewButton(const state::Translator &t, const QString &name,
                                                std::function<void()> onTap,
                                                std::function<void()> onIntent);

// The list of the organisation `orgId` reads (its memory key is the page's), ten a page, each row
// keyed by its id and named by its name; "<name>-empty" says `emptyTitle` when there are none.
template<typename Row>
[[nodiscard]] pages::ListSpec<Row, QString, QList<Row>>
orgListSpec(const QString &name,
            const platform::Family<platform::FutureProvider<QList<Row>>, QString> *provider,
            std::function<std::optional<QString>()> orgId, const QString &emptyTitle,
            const QString &emptyIcon)
{
    pages::ListSpec<Row, QString, QList<Row>> spec;
    spec.name = name;
    spec.provider = provider;
    spec.key = [orgId = std::move(orgId)](const pages::ListFilters &, int) { return orgId(); };
    spec.rows
        = [](const QList<Row> &answer) { return std::vector<Row>(answer.begin(), answer.end()); };
    spec.errorText = adminErrorText;
    spec.rowKey = [](const Row &row) { return QVariant(row.id); };
    spec.rowLabel = [](const Row &row) { return row.name; };
    spec.emptyTitle = emptyTitle;
    spec.emptyIcon = emptyIcon;
    spec.emptyName = name + QStringLiteral("-empty");
    spec.pageSize = kOrgListPageRows;
    return spec;
}

// The organisation's rows as last answered, watched; none without an organisation or an answer.
template<typename Row>
[[nodiscard]] std::optional<QList<Row>>
watchOrgListRows(platform::widgets::ProviderWatcher &watcher,
                 const platform::Family<platform::FutureProvider<QList<Row>>, QString> &provider,
                 const std::optional<QString> &orgId)
{
    if (!orgId)
        return std::nullopt;
    const auto answer = watcher.watch(provider(*orgId));
    if (!answer.value())
        return std::nullopt;
    return *answer.value();
}

// The listed row of that id, if the list holds it.
template<typename Row>
[[nodiscard]] std::optional<Row> orgListRow(const std::optional<QList<Row>> &rows,
                                            const QString &id)
{
    for (const Row &row : rows.value_or(QList<Row>())) {
        if (row.id == id)
            return row;
    }
    return std::nullopt;
}

// The phone column: shown as every page shows a number (`rule` reads it), searchable as it is
// shown and as it was typed, an absent phone being empty text. Always searched: searching phones
// only when the list's first row had one made a phone search find nothing by chance of order.
template<typename Row>
[[nodiscard]] pages::ListColumn<Row>
orgListPhoneColumn(const QString &label, std::function<std::optional<QString>(const Row &)> phoneOf,
                   state::PhoneRule rule)
{
    const auto shown = [phoneOf, rule](const Row &row) -> std::optional<QString> {
        const std::optional<QString> phone = phoneOf(row);
        if (!phone || phone->isEmpty())
            return phone;
        return state::formatPhoneDisplay(rule, phone);
    };
    pages::ListColumn<Row> phone;
    phone.key = QStringLiteral("phone");
    phone.label = label;
    phone.text = [phoneOf, shown](const Row &row) {
        const QString typed = phoneOf(row).value_or(QString());
        const QString display = shown(row).value_or(QString());
        return typed == display ? typed : display + QLatin1Char(' ') + typed;
    };
    phone.flex = 2;
    phone.minWidth = 150;
    phone.align = kit::DashAlign::Start;
    phone.pieces = [shown](const Row &row) { return orgListPhoneCell(shown(row)); };
    phone.exportType = state::ExcelColumnType::Text;
    phone.exportWidth = 18;
    phone.exportValue
        = [shown](const Row &row) { return state::ExportValue(orgListTextOrDash(shown(row))); };
    return phone;
}

// The status column, in the language `words` reads when asked; not searched.
template<typename Row>
[[nodiscard]] pages::ListColumn<Row>
orgListStatusColumn(const QString &label, std::function<state::Translator()> words,
                    std::function<bool(const Row &)> active, double minWidth)
{
    pages::ListColumn<Row> status;
    status.key = QStringLiteral("status");
    status.label = label;
    status.text
        = [words, active](const Row &row) { return orgListStatusText(words(), active(row)); };
    status.flex = 1;
    status.minWidth = minWidth;
    status.searchable = false;
    status.pieces
        = [words, active](const Row &row) { return orgListStatusCell(words(), active(row)); };
    status.exportType = state::ExcelColumnType::Text;
    status.exportWidth = 12;
    return status;
}

} // namespace velto::admin
