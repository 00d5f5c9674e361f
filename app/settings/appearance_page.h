// The page at "/settings": this device's theme and language, the signed-in account, and the legal
// documents with the app's version. Nothing here talks to the service.
#pragma once

#include "platform/widgets/providers.h"

#include <QWidget>

class QVBoxLayout;

namespace velto::settings {

class AppearancePage : public QWidget
{
public:
    // Below this window width the theme control shows only its icons.
    static constexpr int kLabelledThemeWidth = 640;

    explicit AppearancePage(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    QWidget *m_body = nullptr;
    std::optional<bool> m_builtLabelled;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
