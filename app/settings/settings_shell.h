// The frame every settings page stands in: the settings navigation beside the page on wide windows
// (a rail at the start edge) and above it on narrow ones (a picker), marking the page the current
// path opens. The next settings page's frame takes the rail over and moves its mark; the rail is
// made again only when what it lists changes (the rights, the modules, the language).
#pragma once

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include "kit/foundation/press.h"
#include "kit/select.h"
#include "pages/section_frame.h"
#include "state/i18n/strings.h"
#include "state/routes/navigation.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace velto::settings {

// One entry of the rail: an icon and a one-line label, filled and barred while active.
class SettingsRailEntry : public kit::DashPressable
{
    Q_OBJECT
public:
    SettingsRailEntry(QString icon, QString label, bool active, QWidget *parent = nullptr);

    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_icon;
    QString m_label;
    bool m_active;
};

class SettingsShell : public pages::SectionFrame
{
public:
    // The window width from which the rail stands beside the page.
    static constexpr int kRailWidth = 1024;
    // The window width from which the picker keeps a width of its own.
    static constexpr int kPickerWidth = 640;

    SettingsShell(std::shared_ptr<platform::widgets::PageNavigator> navigator, QString path,
                  QWidget *parent = nullptr);

    // The rail while the window is wide, else null.
    [[nodiscard]] QWidget *rail() const { return m_rail; }
    // The picker while the window is narrow, else null.
    [[nodiscard]] kit::DashSelect *picker() const { return m_picker; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    [[nodiscard]] bool wideWindow() const;
    // The rail of the frame before, when it lists what this one would.
    [[nodiscard]] QWidget *takeRail();
    void markEntries();
    QWidget *buildRail(const std::vector<state::SettingsNavGroup> &groups,
                       const state::Translator &t);
    kit::DashSelect *buildPicker(const std::vector<state::SettingsNavGroup> &groups,
                                 const state::Translator &t);

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QWidget *m_body = nullptr;
    QWidget *m_frame = nullptr;
    QPointer<QWidget> m_rail;
    QPointer<kit::DashSelect> m_picker;
    std::optional<bool> m_builtWide;
    // What the navigation built lists, in which language and colours.
    QString m_listing;
    std::optional<int> m_builtPickerWidth;
    platform::widgets::ProviderWatcher m_watcher;
};

} // namespace velto::settings
