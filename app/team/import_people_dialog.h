// The people import: a CSV or XLSX file picked, read and checked (off the UI thread, no larger
// than the spreadsheet reader takes), every row shown as a person to add or a rejected row with its
// reason, then the people created one after the other, each row turning to added or failed. A
// second run sends only those not yet added. The preview draws only the rows in view, so a file of
// a million rows shows as fast as one of ten.
#pragma once

#include "team/data/people_import.h"

#include "api/client/branches.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;

namespace velto::kit {
class DashButton;
class DashDataTable;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::team {

struct ImportResult
{
    bool ok = false;
    std::optional<QString> message;
};

class ImportPeopleDialog : public QWidget
{
public:
    ImportPeopleDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                       QPointer<QWidget> opener, QWidget *parent = nullptr);
    ~ImportPeopleDialog() override;

    [[nodiscard]] const std::optional<PeopleParse> &parse() const { return m_parse; }
    [[nodiscard]] const QMap<int, ImportResult> &results() const { return m_results; }
    // The parse's rejected rows and people in row order, as the preview lists them.
    [[nodiscard]] const std::vector<ImportLine> &lines() const { return m_lines; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // A picked file is being read and checked.
    [[nodiscard]] bool picking() const { return m_picking; }
    [[nodiscard]] int pendingCount() const;
    [[nodiscard]] kit::DashButton *runButton() const { return m_run; }
    [[nodiscard]] kit::DashButton *chooseButton() const { return m_choose; }
    [[nodiscard]] QWidget *preview() const { return m_preview; }
    [[nodiscard]] kit::DashDataTable *previewTable() const { return m_table; }
    [[nodiscard]] bool salaryNoteShown() const;

    // Picks a file and reads it.
    void pick();
    // Creates the pending people.
    void run();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend QCoro::Task<> ipPick(QPointer<ImportPeopleDialog> dialog,
                                platform::ProviderContainer *container,
                                QList<std::pair<QString, QString>> branches);
    friend QCoro::Task<> ipRun(QPointer<ImportPeopleDialog> dialog,
                               platform::ProviderContainer *container, QPointer<QWidget> opener,
                               PeopleParse parse, QMap<int, ImportResult> results, int added,
                               bool salariesAllowed);

    void apply();
    void endPicking();
    // Shows a file read whole and checked in place of the one before, with no results yet.
    void showRead(QString fileName, PeopleRead read);
    void recordResult(int row, ImportResult result);
    void updatePreview();
    [[nodiscard]] QWidget *phoneCard(int line);

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    QPointer<QWidget> m_opener;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<PeopleParse> m_parse;
    std::vector<ImportLine> m_lines;
    bool m_anySalary = false;
    // Files shown so far: two files of the same size are different rows all the same.
    int m_reads = 0;
    int m_tableReads = 0;
    std::optional<QString> m_fileName;
    QMap<int, ImportResult> m_results;
    // The people of the parse with an ok result.
    int m_added = 0;
    bool m_busy = false;
    bool m_picking = false;
    bool m_mayPay = false;
    QList<api::Branch> m_branches;
    QString m_previewShown;
    bool m_phonePreview = false;
    QLabel *m_fileLabel = nullptr;
    QWidget *m_salaryNote = nullptr;
    QWidget *m_preview = nullptr;
    kit::DashDataTable *m_table = nullptr;
    kit::DashButton *m_choose = nullptr;
    kit::DashButton *m_run = nullptr;
};

kit::DashOverlayRoute *showImportPeopleDialog(QWidget *context,
                                              platform::ProviderContainer &container);

} // namespace velto::team
