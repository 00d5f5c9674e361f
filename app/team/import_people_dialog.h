// The people import: a CSV or XLSX file picked, read and checked (off the UI thread, no larger
// than the spreadsheet reader takes), every row shown as a person to add or a rejected row with its
// reason, then the people created one after the other through the form host, each row turning to
// added or failed; the end says which rows failed and why. A second run sends only those not yet
// added, each under the key its first try had. Closing with people not added asks first. The
// preview draws only the rows in view, so a file of a million rows shows as fast as one of ten.
#pragma once

#include "team/data/people_import.h"

#include "pages/form_dialog.h"

#include "api/client/branches.h"

#include "platform/widgets/providers.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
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

class ImportPeopleDialog : public pages::FormDialog
{
public:
    ImportPeopleDialog(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                       QPointer<QWidget> opener, QWidget *parent = nullptr);
    ~ImportPeopleDialog() override;

    [[nodiscard]] const std::optional<PeopleParse> &parse() const { return m_parse; }
    [[nodiscard]] const QMap<int, ImportResult> &results() const { return m_results; }
    // The parse's rejected rows and people in row order, as the preview lists them.
    [[nodiscard]] const std::vector<ImportLine> &lines() const { return m_lines; }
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
    void follow() override { apply(); }
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    [[nodiscard]] bool editsToLose() const override;
    void stateChanged() override;
    // The dialog stays, its rows showing what was added: another file may follow.
    void finished(const QString &toast) override;

private:
    friend QCoro::Task<> pickPeopleFile(QPointer<ImportPeopleDialog> dialog,
                                        platform::ProviderContainer *container,
                                        QList<std::pair<QString, QString>> branches);
    friend QCoro::Task<pages::FormSaved> createPerson(QPointer<ImportPeopleDialog> dialog,
                                                      std::shared_ptr<const PeopleParse> parse,
                                                      qsizetype index, bool salariesAllowed,
                                                      std::shared_ptr<api::DashboardApi> api);

    void apply();
    void endPicking();
    // Shows a file read whole and checked in place of the one before, with no results yet.
    void showRead(QString fileName, PeopleRead read);
    void recordResult(int row, ImportResult result);
    void updatePreview();
    [[nodiscard]] QWidget *phoneCard(int line);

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
    // The creates of the pending people of the read `m_writesRead` with the pay right as it was
    // then; kept across runs, so a retried row keeps its key.
    std::optional<pages::FormSave> m_writes;
    int m_writesRead = -1;
    bool m_writesMayPay = false;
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
