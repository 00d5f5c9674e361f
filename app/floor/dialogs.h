// The floor's two small dialogs: a new table (the next free "T" label, the default size of its
// shape, placed below the tables of its section) and a new or renamed section. Each sends one
// request at a time, tells the result in a toast and lets the realtime bus refresh the floor.
#pragma once

#include "api/client/reservations.h"

#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class FormView;
} // namespace velto::pages

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::floor {

class AddTableDialog : public QWidget
{
public:
    AddTableDialog(platform::ProviderContainer &container, QString branchId,
                   std::optional<QString> sectionId, QList<api::FloorSection> sections,
                   QList<api::FloorTable> tables, kit::DashOverlayRoute *route,
                   QWidget *parent = nullptr);
    ~AddTableDialog() override;
    void submit();
    [[nodiscard]] bool busy() const;

private:
    platform::ProviderContainer &m_container;
    QString m_branchId;
    QList<api::FloorTable> m_tables;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
};

class SectionDialog : public QWidget
{
public:
    SectionDialog(platform::ProviderContainer &container, QString branchId,
                  std::optional<api::FloorSection> section, qint64 sectionCount,
                  std::function<void(const QString &)> onCreated, kit::DashOverlayRoute *route,
                  QWidget *parent = nullptr);
    ~SectionDialog() override;
    void submit();
    [[nodiscard]] QString name() const;

private:
    void follow();

    platform::ProviderContainer &m_container;
    QString m_branchId;
    std::optional<api::FloorSection> m_section;
    qint64 m_count;
    std::function<void(const QString &)> m_onCreated;
    QPointer<kit::DashOverlayRoute> m_route;
    std::unique_ptr<state::FormDraft> m_draft;
    pages::FormView *m_form = nullptr;
    kit::DashButton *m_submit = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

kit::DashOverlayRoute *showAddTableDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId,
                                          const std::optional<QString> &sectionId,
                                          const QList<api::FloorSection> &sections,
                                          const QList<api::FloorTable> &tables);
kit::DashOverlayRoute *showSectionDialog(QWidget *context, platform::ProviderContainer &container,
                                         const QString &branchId, qint64 sectionCount,
                                         std::function<void(const QString &)> onCreated,
                                         const std::optional<api::FloorSection> &section);

} // namespace velto::floor
