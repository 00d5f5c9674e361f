// The app's window: the router's pages under the text direction, the translator, the kit's texts
// and the session gate, with the theme and the window title following their preferences.
#pragma once

#include "platform/widgets/providers.h"
#include "platform/widgets/router_view.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QTranslator;

namespace velto::shell {

class DashApp : public QMainWindow
{
public:
    explicit DashApp(platform::ProviderContainer &container, QWidget *parent = nullptr);
    ~DashApp() override;
    [[nodiscard]] platform::widgets::RouterView *routerView() const { return m_view; }
    // Called once, after the first frame of the window has been painted.
    void onFirstPaint(std::function<void()> callback);

protected:
    // The window's own area is covered by its central widget, so any of its widgets' paints
    // counts as the window's.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    // Qt's own texts (file dialogs, text fields' menus) in the app's language. The application's
    // direction stays left to right: the kit mirrors its own painting by each widget's direction.
    void applyQtTexts(const QString &language);
    platform::widgets::ProviderWatcher m_watcher;
    QPointer<platform::widgets::RouterView> m_view;
    std::shared_ptr<platform::widgets::Router> m_router;
    std::function<void()> m_firstPaint;
    std::unique_ptr<QTranslator> m_qtTexts;
    QString m_qtTextsLanguage;
};

} // namespace velto::shell
