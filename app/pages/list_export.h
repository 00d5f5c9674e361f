// A list's rows out to a workbook through the exporter: the organisation's logo when it has
// one, a toast while the workbook is made and one for how it ended; and the list's export as
// the scaffold offers it (`ListExport`: the button, its busy state and its run).
#pragma once

#include "state/exports/excel.h"
#include "state/exports/exporter.h"
#include "state/exports/gather.h"
#include "state/i18n/strings.h"

#include "platform/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velto::kit {
class DashExportButton;
} // namespace velto::kit

namespace velto::pages {

// The workbook of `config` written through the exporter and saved where the user picks, told on
// `context` while the context lives: nothing to export, a progress toast that turns into where the
// file went or why it failed, and no toast at all when the user cancelled the save dialog.
// Answers the exporter's outcome; never throws.
[[nodiscard]] QCoro::Task<state::ExportOutcome>
runExcelExport(QPointer<QWidget> context, std::shared_ptr<const state::DashExporter> exporter,
               state::Translator t, state::ExcelConfig config);

// A saved file's path as a toast shows it: the platform's separators, read left to right in
// either language.
[[nodiscard]] QString savedPathText(const QString &path);

// The rows of a list, with the organisation's logo, through runExcelExport, named by the scope's
// branch and the day unless `config` says what it covers. Never throws: a failure ends as an error
// toast on the page.
[[nodiscard]] QCoro::Task<> exportWorkbook(QPointer<QWidget> page,
                                           platform::ProviderContainer *container,
                                           state::ExcelConfig config);

// The toast of a long gathering of pages: how far it has read ("n of total", or "n rows" when
// the pages carry no total) and a Cancel that stops it within one page, so no file is written.
// It goes when this is destroyed or done() is called.
class GatherProgress
{
public:
    using Text = std::function<QString(std::int64_t read, std::optional<std::int64_t> total)>;
    GatherProgress(QWidget *context, Text text, const QString &cancelLabel);
    ~GatherProgress();
    GatherProgress(const GatherProgress &) = delete;
    GatherProgress &operator=(const GatherProgress &) = delete;

    // What fetchAllPages reports to and asks whether to stop.
    [[nodiscard]] state::ExportGatherWatch watch() const;
    [[nodiscard]] bool stopped() const;
    void stop();
    void done();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

// A list's workbook made from rows read whole first; `watch` says how far the reading has come
// and whether to stop.
using GatheredWorkbook
    = std::function<QCoro::Task<state::ExcelConfig>(state::ExportGatherWatch watch)>;

// The export of a list read whole first, through exportWorkbook: with `progressText`, under a
// gathering toast whose Cancel stops the reading with no file written. A list past the row limit,
// or a failed read, ends as an error toast on the page; `finished` runs once at the end while the
// page lives, however it ended. Never throws.
[[nodiscard]] QCoro::Task<> exportGathered(QPointer<QWidget> page,
                                           platform::ProviderContainer *container,
                                           GatherProgress::Text progressText,
                                           GatheredWorkbook gather,
                                           std::function<void()> finished = {});

struct ListExportSpec
{
    QString name; // the button's element name
    // Makes the workbook and writes it (a coroutine that never throws: exportWorkbook,
    // exportGathered, a report's own); the button is busy until it ends.
    std::function<QCoro::Task<>()> excel;
    // The same rows as CSV; none: the button offers Excel alone.
    std::function<void()> csv;
};

// A list's export as the scaffold offers it: one button, offered while the list has rows to
// export, busy while a workbook is made (a second press meanwhile starts nothing), and its run.
// The page places `button()` and says when there are rows (`setAvailable`); it keeps no export
// state of its own.
class ListExport : public QObject
{
public:
    ListExport(QWidget *page, ListExportSpec spec);
    ~ListExport() override;

    [[nodiscard]] kit::DashExportButton *button() const;
    [[nodiscard]] bool running() const { return m_running; }
    [[nodiscard]] bool available() const { return m_available; }
    void setAvailable(bool available);
    // The button's press: the Excel export, unless one runs or there is nothing to export.
    void run();
    void runCsv();

private:
    void refresh();

    ListExportSpec m_spec;
    QPointer<kit::DashExportButton> m_button;
    bool m_available = false;
    bool m_running = false;
};

// The Excel run of a workbook made from what the page holds when pressed, through exportWorkbook.
[[nodiscard]] std::function<QCoro::Task<>()>
workbookExport(QPointer<QWidget> page, platform::ProviderContainer *container,
               std::function<state::ExcelConfig()> workbook);

// One sheet of the rows under the columns, named and titled `title`.
template<typename Row>
[[nodiscard]] state::ExcelConfig listWorkbook(const QString &title, const QString &filePrefix,
                                              QList<state::ExcelColumn<Row>> columns,
                                              QList<Row> rows)
{
    state::ExcelSheetData<Row> data{title, title};
    data.columns = std::move(columns);
    data.rows = std::move(rows);
    state::ExcelConfig config;
    config.filePrefix = filePrefix;
    config.sheets = {state::ExcelSheet(std::move(data))};
    return config;
}

} // namespace velto::pages
