// The floor's two small dialogs: a new table (the next free "T" label, the default size of its
// shape, placed below the tables of its section) and a new or renamed section. Each sends one
// request at a time, tells the result in a toast and marks the floor's reads stale.
#pragma once

#include "pages/form_dialog.h"

#include "api/client/reservations.h"

#include "platform/provider_container.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace velto::floor {

// Declared forms on the page layer's form dialog; the body each sends is its form's.
class AddTableDialog : public pages::FormDialog
{
public:
    AddTableDialog(platform::ProviderContainer &container, const QString &branchId,
                   const std::optional<QString> &sectionId,
                   const QList<api::FloorSection> &sections, const QList<api::FloorTable> &tables,
                   kit::DashOverlayRoute *route);
    void submit() { save(); }
};

class SectionDialog : public pages::FormDialog
{
public:
    SectionDialog(platform::ProviderContainer &container, QString branchId,
                  std::optional<api::FloorSection> section, qint64 sectionCount,
                  std::function<void(const QString &)> onCreated, kit::DashOverlayRoute *route);
    void submit() { save(); }
    [[nodiscard]] QString name() const;

protected:
    void follow() override;

private:
    QString m_branchId;
    std::optional<api::FloorSection> m_section;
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
