// The page at "/settings/delivery-zones": the distance bands of the branch in scope, numbered
// from the nearest, each opened for editing from the address ("?edit=new" or a zone id), switched
// off or deleted; and the dialog that makes or edits one band.
#pragma once

#include "settings/data/delivery.h"

#include "pages/address_panel.h"
#include "pages/form_dialog.h"
#include "pages/list_page.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::settings {

class ZoneDialog : public pages::FormDialog
{
public:
    ZoneDialog(platform::ProviderContainer &container, QString branchId,
               std::optional<api::DeliveryZone> zone, const QList<api::DeliveryZone> &zones,
               kit::DashOverlayRoute *route, QPointer<QWidget> opener);

protected:
    void follow() override;

private:
    ZoneDialog(platform::ProviderContainer &container, QString branchId,
               std::optional<api::DeliveryZone> zone, const QList<api::DeliveryZone> &zones,
               kit::DashOverlayRoute *route, QPointer<QWidget> opener,
               std::shared_ptr<QString> fallback);

    QString m_branchId;
    std::optional<api::DeliveryZone> m_zone;
    // The name a zone left unnamed gets, which the save reads when it runs.
    std::shared_ptr<QString> m_fallback;
};

kit::DashOverlayRoute *showZoneDialog(QWidget *context, platform::ProviderContainer &container,
                                      const QString &branchId,
                                      std::optional<api::DeliveryZone> zone,
                                      const QList<api::DeliveryZone> &zones);

class DeliveryZonesPage : public QWidget
{
public:
    using List = pages::ListPage<NumberedZone, QString, QList<api::DeliveryZone>>;

    DeliveryZonesPage(std::shared_ptr<platform::widgets::PageNavigator> navigator,
                      QWidget *parent = nullptr);
    ~DeliveryZonesPage() override;

    [[nodiscard]] kit::DashDataTable *table() const { return m_list ? m_list->table() : nullptr; }
    [[nodiscard]] const List *list() const { return m_list.get(); }
    void remove(const api::DeliveryZone &zone);

private:
    void update();
    void build(const state::Translator &t, const QString &branchId);
    [[nodiscard]] List::Spec listSpec(const state::Translator &t, const QString &branchId);
    kit::DashOverlayRoute *openEdit(const QString &value);
    void warm();

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    QPointer<QWidget> m_content;
    std::optional<QString> m_built;
    std::optional<QString> m_branchId;
    std::unique_ptr<List> m_list;
    std::unique_ptr<pages::AddressPanel> m_edit;
    std::optional<QList<api::DeliveryZone>> m_listed;
};

} // namespace velto::settings
