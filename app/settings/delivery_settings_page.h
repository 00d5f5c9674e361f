// The page at "/settings/delivery": how the branch in scope takes orders on its four channels
// (on or off, hours, fee, linked discount), the road-distance limit, the two rules and the
// preparation time, saved whole with the one save bar. A language switch keeps the typing.
#pragma once

#include "settings/data/delivery.h"

#include "pages/form_page.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velto::pages {
class ReadMarkLine;
}

namespace velto::settings {

class DeliverySettingsForm : public pages::FormPage
{
public:
    DeliverySettingsForm(platform::ProviderContainer &container, QString branchId,
                         QWidget *parent = nullptr);

    [[nodiscard]] const QString &branchId() const { return m_branchId; }

protected:
    void follow() override;
    void changed(const QString &key) override;
    [[nodiscard]] bool prepare() override;

private:
    void showChannels();

    QString m_branchId;
    std::shared_ptr<std::optional<qint64>> m_autoReject;
    bool m_loaded = false;
    std::optional<QString> m_optionsShape;
};

class DeliverySettingsPage : public QWidget
{
public:
    explicit DeliverySettingsPage(QWidget *parent = nullptr);

    [[nodiscard]] DeliverySettingsForm *form() const { return m_form; }
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }

private:
    void update();

    platform::widgets::ProviderWatcher m_watcher;
    QVBoxLayout *m_outer = nullptr;
    pages::ReadMarkLine *m_readMark = nullptr;
    QPointer<QWidget> m_content;
    QPointer<DeliverySettingsForm> m_form;
    std::optional<QString> m_built;
};

} // namespace velto::settings
