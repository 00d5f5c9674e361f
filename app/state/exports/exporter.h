// DashExporter: turns a page's export description into an XLSX workbook (through the native
// writer behind the export gateway) or CSV text, and offers the file through the save dialog.
// Keeps nothing between calls; exports never throw, they answer an ExportOutcome.
#pragma once

#include "state/exports/excel.h"
#include "state/exports/workbook.h"
#include "state/format/dash_format.h"
#include "state/gateways/export.h"
#include "state/gateways/files.h"
#include "state/i18n/strings.h"

#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

namespace velto::state {

inline const QString kXlsxMimeType
    = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");

struct ExportNothing
{
    [[nodiscard]] QString message(const Translator &translator) const;
};

struct ExportDone
{
    qsizetype rows = 0;
    std::optional<QString> path{}; // nothing when the user cancelled the save dialog
    [[nodiscard]] QString message(const Translator &translator) const;
};

struct ExportFailed
{
    std::exception_ptr error;
    QString errorText; // the error's own text, for pages that show it
    [[nodiscard]] QString message(const Translator &translator) const;
};

class ExportOutcome
{
public:
    ExportOutcome() = default; // nothing exported
    ExportOutcome(ExportNothing value)
        : m_value(value)
    {}
    ExportOutcome(ExportDone value)
        : m_value(std::move(value))
    {}
    ExportOutcome(ExportFailed value)
        : m_value(std::move(value))
    {}

    [[nodiscard]] QString message(const Translator &translator) const;
    [[nodiscard]] bool succeeded() const { return std::holds_alternative<ExportDone>(m_value); }
    template<typename Outcome> [[nodiscard]] const Outcome *as() const
    {
        return std::get_if<Outcome>(&m_value);
    }

private:
    std::variant<ExportNothing, ExportDone, ExportFailed> m_value;
};

class DashExporter
{
public:
    DashExporter(std::shared_ptr<ExportGateway> exportGateway,
                 std::shared_ptr<FileGateway> fileGateway, DashFormat format, Translator translator,
                 Clock clock = {});

    [[nodiscard]] QCoro::Task<ExportOutcome> exportToExcel(ExcelConfig config) const;
    [[nodiscard]] QCoro::Task<ExportOutcome> exportToCsv(ExcelConfig config) const;

    // Reads the clock, the formatter and the translator, nothing else.
    [[nodiscard]] WorkbookSpec workbookSpec(const ExcelConfig &config) const;
    // The first sheet only, lines joined with CR LF, no line end after the last.
    [[nodiscard]] QString csvText(const ExcelConfig &config) const;

private:
    [[nodiscard]] SheetSpec sheetSpec(const ExcelSheet &sheet, const ExcelConfig &config,
                                      Instant now) const;
    [[nodiscard]] Instant now() const;
    // "<prefix>-YYYY-MM-DD.<extension>" with the clock's UTC date; with a cover
    // "<prefix>-<place>-<first>_to_<last>.<extension>", or the clock's date after the place when
    // the cover has no period.
    [[nodiscard]] QString fileName(const ExcelConfig &config, const QString &extension) const;

    std::shared_ptr<ExportGateway> m_exportGateway;
    std::shared_ptr<FileGateway> m_fileGateway;
    DashFormat m_format;
    Translator m_translator;
    Clock m_clock;
};

// Some sheet of the workbook has a row; an export without one answers ExportNothing.
[[nodiscard]] bool exportHasRows(const ExcelConfig &config);

// A name as a part of a file name: lower case, every run of what is not a letter or digit (of any
// script) one "-", none at the ends: "Zamalek West" → "zamalek-west", "كل الفروع" → "كل-الفروع".
[[nodiscard]] QString exportNameSlug(const QString &name);

// CSV field escaping: quoted when the field holds a double quote, a comma, a line feed or a
// carriage return.
[[nodiscard]] QString csvEscape(const QString &field);

} // namespace velto::state
