// Creating or editing a menu category: its names in both languages and whether it is active, its
// declared form on the page layer's form dialog. Until the user edits, a fresh answer of the
// categories shows the stored values.
#pragma once

#include "api/client/menu_groups.h"

#include "pages/form_dialog.h"

#include "platform/provider_container.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace velto::kit {
class DashBilingualField;
class DashOverlayRoute;
class DashSwitchField;
} // namespace velto::kit

namespace velto::menu {

class CategoryDialog : public pages::FormDialog
{
    Q_OBJECT
public:
    CategoryDialog(platform::ProviderContainer &container, QString orgId,
                   std::optional<api::Category> category, kit::DashOverlayRoute *route,
                   QWidget *parent = nullptr);
    ~CategoryDialog() override;

    [[nodiscard]] kit::DashBilingualField *names() const;
    [[nodiscard]] kit::DashSwitchField *activeField() const;
    [[nodiscard]] bool saving() const { return busy(); }

protected:
    void follow() override;

private:
    QString m_orgId;
    std::optional<api::Category> m_category;
};

// The route finishes with the saved category's id, or with none when closed otherwise.
kit::DashOverlayRoute *showCategoryDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &orgId,
                                          const std::optional<api::Category> &category);

} // namespace velto::menu
