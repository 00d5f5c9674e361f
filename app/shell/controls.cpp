/*
 * Builds three controls whose look follows shared providers: theme preference, locale, translator
 * and session. Each constructor creates its parts and then calls apply(), which is also the
 * watcher's callback, so a change in a watched value refreshes icons, labels and menu rows.
 * Choosing a theme, a language or sign-out only starts a detached write on a notifier; the new
 * state comes back through apply(). The theme and account menus share one row builder.
 */
#include "shell/controls.h"

#include "shell/router.h"
#include "shell/services.h"

#include "state/i18n/providers.h"
#include "state/session/state.h"

#include "design/icons.h"
#include "design/tokens/colors.h"
#include "design/tokens/typography.h"
#include "kit/foundation/popover.h"
#include "platform/future.h"

#include <QHBoxLayout>
#include <QPainter>

namespace velto::shell {

namespace d = velto::design;

namespace {

struct ThemeRow
{
    ThemePref pref;
    const char *key;
    const char *fallback;
    const char *icon;
};
// The order here is the order of the rows in both menus that show them.
constexpr ThemeRow kThemeRows[] = {{ThemePref::Light, "theme.light", "Light", "sun"},
                                   {ThemePref::Dark, "theme.dark", "Dark", "moon"},
                                   {ThemePref::System, "theme.system", "System", "monitor"}};

// Makes a fresh list on each call, because check marks and translated labels are fixed when a row
// is built: with Dark as current, only the moon row is checked.
std::vector<kit::DashMenuItem> themeItems(platform::ProviderContainer &container, ThemePref current,
                                          const state::Translator &t)
{
    std::vector<kit::DashMenuItem> items;
    for (const auto &row : kThemeRows) {
        kit::DashMenuItem item;
        item.label = tx(t, QString::fromLatin1(row.key), QString::fromLatin1(row.fallback));
        item.icon = QString::fromLatin1(row.icon);
        item.checked = row.pref == current;
        // The preference is copied into the action, so it does not depend on the loop variable.
        // The container is held by reference and must outlive the menu that keeps the row.
        item.onTap = [&container, pref = row.pref] {
            platform::runDetached(container.notifier(themePrefProvider).set(pref), "set the theme");
        };
        items.push_back(std::move(item));
    }
    return items;
}

constexpr int kUserMenuWidth = 256;

} // namespace

ThemeMenu::ThemeMenu(platform::ProviderContainer &container, std::optional<QColor> color,
                     QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_trigger(new kit::DashIconButton(QStringLiteral("monitor"), QString(), this))
    , m_color(std::move(color))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_trigger);
    m_trigger->setVariant(kit::DashButtonVariant::Ghost);
    m_trigger->setIconSizePx(16);
    m_trigger->setObjectName(QStringLiteral("theme-menu"));
    // Starts with no rows; it has to exist before apply() runs, since apply() fills it.
    m_menu = new kit::DashMenu(m_trigger, {});
    m_menu->setWidth(224);
    m_menu->setAlign(kit::DashPopoverAlign::End);
    m_trigger->setAction([this] { m_menu->controller()->toggle(); });
    apply();
}

void ThemeMenu::apply()
{
    auto &container = m_watcher.container();
    const ThemePref pref = m_watcher.watch(themePrefProvider);
    const auto t = m_watcher.watch(state::tProvider);
    // Light is the case left after System and Dark. The icon shows the chosen preference, not the
    // resulting colours: System stays a monitor on light and dark desktops alike.
    m_trigger->setIcon(pref == ThemePref::System ? QStringLiteral("monitor")
                       : pref == ThemePref::Dark ? QStringLiteral("moon")
                                                 : QStringLiteral("sun"));
    m_trigger->setIconColor(m_color.value_or(d::VeltoColors::of(this).sidebarMuted));
    m_trigger->setSemanticLabel(
        tx(t, QStringLiteral("theme.toggle"), QStringLiteral("Toggle theme")));
    m_menu->setItems(themeItems(container, pref, t));
}

LanguageToggle::LanguageToggle(platform::ProviderContainer &container, std::optional<QColor> color,
                               QWidget *parent)
    : kit::DashPressable(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_color(std::move(color))
{
    setFixedSize(44, 44);
    setObjectName(QStringLiteral("language-toggle"));
    setOnTap([this] {
        // The locale is read at the tap, not when the toggle is built, so each tap starts from the
        // current language: "ar" gives "en", any other value gives "ar".
        auto &c = m_watcher.container();
        const QString target = c.read(state::localeProvider) == QLatin1String("ar")
                                   ? QStringLiteral("en")
                                   : QStringLiteral("ar");
        platform::runDetached(switchLanguage(&c, target), "switch the language");
    });
    apply();
}

// May be suspended at the leave guard, so the target is taken by value: the coroutine frame keeps
// its own text after the tap handler has returned.
QCoro::Task<> LanguageToggle::switchLanguage(platform::ProviderContainer *container, QString target)
{
    // Another language builds the shown page again, so its unsaved edits would go without a
    // word: the page's leave guard asks first, as leaving the page would.
    const std::shared_ptr<platform::widgets::Router> router = container->read(dashRouterProvider);
    const auto *shown = router ? router->shown() : nullptr;
    // With no router or no shown page there is nobody to ask, and the language is set at once.
    if (shown != nullptr) {
        // Copied before the wait, because the shown page may have changed by the time the guard
        // answers.
        const QString pageKey = shown->state.pageKey;
        const std::shared_ptr<DashLeaveGuards> guards = container->read(dashLeaveGuardsProvider);
        // The toggle can be destroyed during the wait. The QPointer is then null, and the
        // coroutine ends before it touches the container again.
        const QPointer<LanguageToggle> self(this);
        const bool leave = co_await guards->leave(pageKey);
        if (!leave || !self)
            co_return;
    }
    platform::runDetached(container->notifier(state::localeProvider).set(target),
                          "set the language");
}

void LanguageToggle::apply()
{
    const QString language = m_watcher.watch(state::localeProvider);
    const auto t = m_watcher.watch(state::tProvider);
    m_text = language == QLatin1String("ar") ? QStringLiteral("EN") : QStringLiteral("ع");
    const QString label
        = tx(t, QStringLiteral("language.switch"), QStringLiteral("Switch language"));
    setSemanticLabel(label);
    setHint(label);
    update();
}

void LanguageToggle::paintFace(QPainter &painter, const QRectF &rect,
                               const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = d::VeltoColors::of(this);
    if (state.highlighted()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(d::withAlpha(colors.text, 0.08));
        painter.drawRoundedRect(rect, 10, 10);
    }
    kit::dashFocusRing(painter, rect, state, 10, colors);
    painter.setFont(d::DashType::smallStrong().font());
    painter.setPen(m_color.value_or(colors.sidebarMuted));
    painter.drawText(rect, Qt::AlignCenter, m_text);
}

QString initials(const QString &name)
{
    // Trims the ends and folds runs of white space, so a blank name leaves no words and returns
    // before first() is called. "  mona ali" gives "mona", then "M".
    const auto words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    const QString first = words.first();
    // A whole character, surrogate pairs included.
    const int length = first.at(0).isHighSurrogate() && first.size() > 1 ? 2 : 1;
    return first.left(length).toUpper();
}

DashUserMenu::DashUserMenu(platform::ProviderContainer &container, QWidget *parent)
    : kit::DashPressable(parent)
    , m_watcher(this, container, [this] { apply(); })
{
    setFixedSize(44, 44);
    setObjectName(QStringLiteral("user-menu"));
    m_menu = new kit::DashMenu(this, {});
    m_menu->setWidth(kUserMenuWidth);
    m_menu->setMaxHeight(360);
    m_menu->setAlign(kit::DashPopoverAlign::End);
    setOnTap([this] { m_menu->controller()->toggle(); });
    apply();
}

void DashUserMenu::apply()
{
    auto &container = m_watcher.container();
    const auto session = m_watcher.watch(state::currentSessionProvider);
    const auto t = m_watcher.watch(state::tProvider);
    const QString language = m_watcher.watch(state::localeProvider);
    const ThemePref pref = m_watcher.watch(themePrefProvider);
    // Empty without a session as well as for a blank name; paintFace() then draws an icon in place
    // of the letter.
    m_initial = session ? initials(session->user.name) : QString();
    setSemanticLabel(tx(t, QStringLiteral("common.account"), QStringLiteral("Account")));

    std::vector<kit::DashMenuItem> items;
    // The name with the role beside it, the e-mail on a line of its own.
    kit::DashMenuItem who;
    // This row and the e-mail only inform, so they cannot be chosen. Without a session this one is
    // still added, with no text.
    who.enabled = false;
    if (session) {
        const QString &role = session->user.role;
        // The raw role doubles as the fallback text: "owner" is looked up as "roles.owner", with
        // "owner" itself passed as the fallback.
        who.trailing = role.isEmpty() ? QString() : tx(t, QStringLiteral("roles.") + role, role);
        who.label = session->user.name;
    }
    items.push_back(who);
    // The e-mail is optional: both a missing and an empty one add no row, and the separator
    // follows the name directly.
    if (session && session->user.email && !session->user.email->isEmpty()) {
        kit::DashMenuItem email;
        email.enabled = false;
        email.label = *session->user.email;
        items.push_back(email);
    }
    items.push_back(kit::DashMenuItem::separator());
    kit::DashMenuItem languageRow;
    languageRow.icon = QStringLiteral("languages");
    languageRow.label = tx(t, QStringLiteral("nav.language"), QStringLiteral("Language"));
    languageRow.trailing
        = language == QLatin1String("ar") ? QStringLiteral("English") : QStringLiteral("العربية");
    languageRow.onTap = [&container] {
        platform::runDetached(container.notifier(state::localeProvider).toggle(),
                              "switch the language");
    };
    items.push_back(languageRow);
    items.push_back(kit::DashMenuItem::separator());
    for (auto &item : themeItems(container, pref, t))
        items.push_back(std::move(item));
    items.push_back(kit::DashMenuItem::separator());
    kit::DashMenuItem signOut;
    signOut.icon = QStringLiteral("log-out");
    signOut.label = tx(t, QStringLiteral("nav.signOut"), QStringLiteral("Sign Out"));
    signOut.destructive = true;
    signOut.onTap = [&container] {
        platform::runDetached(container.notifier(state::sessionProvider).signOut(), "sign out");
    };
    items.push_back(signOut);
    m_menu->setItems(std::move(items));
    // The initial is painted by hand, outside the menu, so a new one needs a repaint to show.
    update();
}

void DashUserMenu::paintFace(QPainter &painter, const QRectF &rect,
                             const kit::DashPressState &state)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const auto &colors = d::VeltoColors::of(this);
    // In a 44 by 44 rect the centre is 22, so the disc spans 6 to 38 on both axes, and the control
    // takes taps beyond what is drawn.
    const QRectF circle(rect.center().x() - 16, rect.center().y() - 16, 32, 32);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.accent);
    painter.drawEllipse(circle);
    if (state.focused) {
        // The ring's path spans 4 to 40 in that rect. Its pen covers one pixel either side, so it
        // leaves a gap of 1 around the disc and ends at 41, inside the control.
        painter.setPen(QPen(colors.ring(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    }
    if (m_initial.isEmpty()) {
        d::paintVeltoIcon(painter, QRectF(circle.center().x() - 8, circle.center().y() - 8, 16, 16),
                          QStringLiteral("user-round"), colors.onAccent, Qt::transparent, false);
    } else {
        painter.setFont(d::DashType::smallStrong().font());
        painter.setPen(colors.onAccent);
        painter.drawText(circle, Qt::AlignCenter, m_initial);
    }
}

} // namespace velto::shell
