// The page at "/settings/qr": the options of the codes (the branded card and its resolution), the
// organisation's and the selected branch's ordering and booking codes, the in-mall code with its
// place, and the codes of the branch's tables with their printable sheet.
#pragma once

#include "settings/data/qr.h"
#include "settings/qr_sheet.h"

#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::pages {
class FirstFrame;
class FormView;
class ReadMarkLine;
} // namespace velto::pages

namespace velto::settings {

// Hands the sheet to the platform's print dialog under the job name, then tells `done` once: no
// failure when it was printed or the dialog was cancelled. Replaced in tests. The sheet is painted
// onto the printer the dialog set up (the painting qrTableSheetPdf makes its PDF with), not handed
// over as a PDF's bytes: the dialog here takes no document of its own.
using QrSheetPrinter
    = std::function<void(QWidget *context, std::vector<QrSheetEntry> codes, bool rtl,
                         QString jobName, std::function<void(std::exception_ptr failure)> done)>;
extern const platform::Provider<QrSheetPrinter> qrSheetPrinterProvider;

// The section of the branch's tables: make every code, show them as tiles, print the sheet.
class QrTableCodes : public QWidget
{
public:
    explicit QrTableCodes(std::optional<QString> branchId, QWidget *parent = nullptr);

    void makeAll();
    void print();
    [[nodiscard]] const std::vector<QrTableCode> &codes() const { return m_codes; }
    [[nodiscard]] const std::optional<QString> &branchId() const { return m_branchId; }
    // The codes a section of the same branch showed before the page was made again.
    void keepCodes(std::vector<QrTableCode> codes);
    [[nodiscard]] bool making() const { return m_making; }
    [[nodiscard]] bool printing() const { return m_printing; }
    // The line over the tables saying they are held from an earlier answer.
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }
    // The end of a make (for its coroutine): the codes, or the failure.
    void madeAll(const QString &branchId, std::optional<std::vector<QrTableCode>> codes);

private:
    void update();
    void rebuild(const state::Translator &t);
    void setPrinting(bool printing);
    // How many across what is shown stands at this window's width: the codes' grid, the loading
    // tiles; zero for what does not depend on it.
    [[nodiscard]] int columnsWanted() const;

    std::optional<QString> m_branchId;
    QList<api::BranchTable> m_tables;
    // The failed list read's words, and whether it is being read again.
    QString m_tablesError;
    bool m_tablesRetrying = false;
    std::vector<QrTableCode> m_codes;
    bool m_making = false;
    bool m_printing = false;
    QPointer<kit::DashButton> m_printButton;
    QVBoxLayout *m_body = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QPointer<QWidget> m_shown;
    QString m_builtShape;
    int m_builtColumns = 0;
    platform::widgets::ProviderWatcher m_watcher;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class QrPage : public QWidget
{
public:
    explicit QrPage(QWidget *parent = nullptr);

    void generate(QrKind kind);
    void setCard(bool card);
    void setDpi(int dpi);
    [[nodiscard]] std::optional<QrCodeKey> keyFor(QrKind kind) const;
    [[nodiscard]] const std::map<QrKind, api::QrResponse> &answers() const { return m_answers; }
    [[nodiscard]] const std::map<QrKind, QString> &errors() const { return m_errors; }
    [[nodiscard]] state::FormDraft &placeDraft() { return m_place; }
    [[nodiscard]] QrTableCodes *tables() const { return m_tables; }
    // The end of a generation (for its coroutine).
    void generated(QrKind kind, const QrCodeKey &key, std::optional<api::QrResponse> answer,
                   std::optional<QString> error);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void update();
    void build(const state::Translator &t);
    void buildLater();
    void refreshCards();
    void arrangeResults();
    [[nodiscard]] bool available(QrKind kind) const;
    [[nodiscard]] QWidget *kindCard(const QrKindInfo &info, const state::Translator &t);
    [[nodiscard]] QWidget *optionsBar(const state::Translator &t);

    state::FormDraft m_place;
    pages::FormView *m_placeForm = nullptr;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    QPointer<QrTableCodes> m_tables;
    // The kinds' cards and the tables, made one piece a rest once the page's first frame is out.
    std::vector<std::function<void()>> m_later;
    pages::FirstFrame *m_frame = nullptr;
    QTimer *m_laterTimer = nullptr;
    bool m_card = true;
    int m_dpi = 600;
    std::map<QrKind, api::QrResponse> m_answers;
    std::map<QrKind, QString> m_errors;
    std::optional<QrKind> m_busy;
    std::optional<QString> m_orgId;
    std::optional<QString> m_branchId;
    QString m_builtShape;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
