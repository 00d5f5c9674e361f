// The people import: a CSV or XLSX file picked and read (off the UI thread, no larger than the
// spreadsheet reader takes), every row shown as a person to add or a rejected row with its reason,
// then the people created one after the other, each row turning to added or failed. A second run
// sends only those not yet added.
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

class QLabel;

namespace velto::kit {
class DashButton;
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

    [[nodiscard]] const std::optional<PeopleParse> &parse() const { return m_parse; }
    [[nodiscard]] const QMap<int, ImportResult> &results() const { return m_results; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // A picked file is being read.
    [[nodiscard]] bool picking() const { return m_picking; }
    [[nodiscard]] int pendingCount() const;
    [[nodiscard]] kit::DashButton *runButton() const { return m_run; }
    [[nodiscard]] kit::DashButton *chooseButton() const { return m_choose; }
    [[nodiscard]] QWidget *preview() const { return m_preview; }
    [[nodiscard]] bool salaryNoteShown() const;

    // Picks a file and reads it.
    void pick();
    // Creates the pending people.
    void run();

private:
    friend QCoro::Task<> ipPick(QPointer<ImportPeopleDialog> dialog,
                                platform::ProviderContainer *container,
                                QList<std::pair<QString, QString>> branches);
    friend QCoro::Task<> ipRun(QPointer<ImportPeopleDialog> dialog,
                               platform::ProviderContainer *container, QPointer<QWidget> opener,
                               PeopleParse parse, QMap<int, ImportResult> results,
                               bool salariesAllowed);

    void apply();
    void endPicking();
    void rebuildPreview();

    platform::ProviderContainer &m_container;
    kit::DashOverlayRoute *m_route;
    QPointer<QWidget> m_opener;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<PeopleParse> m_parse;
    std::optional<QString> m_fileName;
    QMap<int, ImportResult> m_results;
    bool m_busy = false;
    bool m_picking = false;
    bool m_mayPay = false;
    QList<api::Branch> m_branches;
    QString m_previewShown;
    QLabel *m_fileLabel = nullptr;
    QWidget *m_salaryNote = nullptr;
    QWidget *m_preview = nullptr;
    kit::DashButton *m_choose = nullptr;
    kit::DashButton *m_run = nullptr;
};

kit::DashOverlayRoute *showImportPeopleDialog(QWidget *context,
                                              platform::ProviderContainer &container);

} // namespace velto::team
