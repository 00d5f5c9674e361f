// A team page that is not built yet: its title and a short note, so the entry opens a page of
// its own instead of the not-found page.
#pragma once

#include "platform/widgets/providers.h"

#include <QWidget>

class QLabel;

namespace velto::team {

class TeamPlaceholderPage : public QWidget
{
public:
    // titleKey names the page in the navigation's texts; fallback is shown without a translation.
    TeamPlaceholderPage(QString titleKey, QString fallback, QWidget *parent = nullptr);

    [[nodiscard]] QString titleText() const;

private:
    void apply();

    QString m_titleKey;
    QString m_fallback;
    QLabel *m_title = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_body = nullptr;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::team
