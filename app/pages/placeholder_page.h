// A page of an area that is not built yet: its title and a short note, so its route opens a page
// of its own instead of the not-found page.
#pragma once

#include "platform/widgets/providers.h"
#include "shell/area.h"

#include <QWidget>

class QLabel;

namespace velto::pages {

class PlaceholderPage : public QWidget
{
public:
    // titleKey names the page in the navigation's texts, fallback shows without a translation;
    // bodyKey is the area's text on what it keeps meanwhile.
    PlaceholderPage(QString titleKey, QString fallback, QString bodyKey, QWidget *parent = nullptr);

    [[nodiscard]] QString titleText() const;

private:
    void apply();

    QString m_titleKey;
    QString m_fallback;
    QString m_bodyKey;
    QLabel *m_title = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_body = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

// The route of a path of the table whose page is not built yet: a PlaceholderPage.
[[nodiscard]] shell::DashRoute placeholderRoute(const QString &path, const QString &titleKey,
                                                const QString &fallback, const QString &bodyKey);

} // namespace velto::pages
