// Controls shared by the sign-in page and the shell's bars: the appearance menu, the language
// toggle and the account menu.
#pragma once

#include "kit/buttons.h"
#include "kit/foundation/press.h"
#include "platform/widgets/providers.h"

#include <QCoroTask>

#include <optional>

namespace velto::kit {
class DashMenu;
}

namespace velto::shell {

class ThemeMenu : public QWidget
{
public:
    ThemeMenu(platform::ProviderContainer &container, std::optional<QColor> color = std::nullopt,
              QWidget *parent = nullptr);
    [[nodiscard]] kit::DashIconButton *trigger() const { return m_trigger; }
    [[nodiscard]] kit::DashMenu *menu() const { return m_menu; }

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashIconButton *m_trigger;
    kit::DashMenu *m_menu;
    std::optional<QColor> m_color;
};

// Shows the language it switches to: "ع" while in English, "EN" while in Arabic.
class LanguageToggle : public kit::DashPressable
{
public:
    LanguageToggle(platform::ProviderContainer &container,
                   std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
    [[nodiscard]] QString shownText() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(44, 44); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    void apply();
    QCoro::Task<> switchLanguage(platform::ProviderContainer *container, QString target);
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QColor> m_color;
    QString m_text;
};

// The first letter of the user's name, upper-cased; empty for an empty or blank name.
[[nodiscard]] QString initials(const QString &name);

class DashUserMenu : public kit::DashPressable
{
public:
    explicit DashUserMenu(platform::ProviderContainer &container, QWidget *parent = nullptr);
    [[nodiscard]] kit::DashMenu *menu() const { return m_menu; }
    [[nodiscard]] QSize sizeHint() const override { return QSize(44, 44); }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    void apply();
    platform::widgets::ProviderWatcher m_watcher;
    kit::DashMenu *m_menu;
    QString m_initial;
};

} // namespace velto::shell
