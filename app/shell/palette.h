// The command palette: a search dialog over the pages the user may open, grouped as in the
// sidebar, ranked as the user types, opened with Ctrl/Meta+K or the bars' search buttons. At most
// one is open at a time.
#pragma once

#include "shell/nav_model.h"

#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
class DashTextInput;
} // namespace velto::kit

namespace velto::shell {

inline constexpr const char *kPaletteShortcutLabel = "Ctrl K";

class DashCommandPalette : public QWidget
{
public:
    DashCommandPalette(platform::ProviderContainer &container, kit::DashOverlayRoute *route,
                       QWidget *parent = nullptr);
    ~DashCommandPalette() override;

    void setQuery(const QString &query);
    [[nodiscard]] int activeIndex() const { return m_active; }
    [[nodiscard]] const std::vector<PaletteItem> &items() const { return m_items; }
    [[nodiscard]] const std::vector<PaletteGroup> &groups() const { return m_groups; }
    [[nodiscard]] kit::DashTextInput *input() const { return m_input; }
    void move(int step);
    // Opens the item at the active index (nothing when there are none).
    void openActive();
    bool handleKey(QKeyEvent *event);

private:
    void rebuild();
    void open(const PaletteItem &item);

    platform::widgets::ProviderWatcher m_watcher;
    QPointer<kit::DashOverlayRoute> m_route;
    std::shared_ptr<int> m_token;
    QString m_query;
    int m_active = 0;
    std::vector<PaletteGroup> m_groups;
    std::vector<PaletteItem> m_items;
    kit::DashTextInput *m_input;
    QScrollArea *m_results;
    QPointer<QWidget> m_activeRow;
};

[[nodiscard]] bool isDashCommandPaletteOpen();
// Opens the palette unless one is shown; returns the dialog's route (none when one was shown).
kit::DashOverlayRoute *showDashCommandPalette(QWidget *context);
// Closes the palette shown now.
void closeDashCommandPalette();
// The palette shown now, or nullptr.
[[nodiscard]] DashCommandPalette *currentDashCommandPalette();

} // namespace velto::shell
