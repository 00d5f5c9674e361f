// The combo editor's route page: the editor once the rights allow reading the menu, else the
// panel saying why not.
#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "kit/display.h"
#include "kit/page.h"
#include "platform/future.h"
#include "shell/access_panels.h"
#include "state/authz/authz.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

namespace velto::offers {

QString comboListPath()
{
    // No trailing slash: the form appends one and the combo's id to get an editor's address, so a
    // combo not yet created stands at "/menu/combos/new".
    return QStringLiteral("/menu/combos");
}

QString comboEditRight()
{
    return QStringLiteral("menu.combos.edit");
}

QWidget *comboSkeletonBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new kit::DashSkeleton(176, 20));
    column->addWidget(new kit::DashSkeleton(288, 20));
    return body;
}

QPointer<QWidget> comboToastContext(QWidget *page)
{
    // The top-level window holds the page, so it outlives it; the guarded pointer turns null if
    // the window itself goes first. A page without a parent is its own window, so this has to be
    // asked while the page still sits in one.
    return QPointer<QWidget>(page->window());
}

ComboEditorPage::ComboEditorPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 QString comboId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_comboId(std::move(comboId))
{
    setObjectName(QStringLiteral("combo-editor-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The first run builds the content and, through its watch calls, ties the page to the rights
    // and the language.
    apply();
}

// Runs again from the watcher's callback, so it has to cope with whatever stands already: it shows
// the editor or one panel, and returns early when the panel still fits.
void ComboEditorPage::apply()
{
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Translator t = m_watcher.watch(state::tProvider);
    const bool isNew = m_comboId == QLatin1String("new");
    // A new combo is for a user who may make one: its address alone opens no form whose save is
    // refused.
    const bool mayMake = !isNew || authz.can(comboEditRight());
    const state::GateView view
        = state::gateView(authz, authz.canAny({QStringLiteral("menu.items.read")}) && mayMake);
    if (view == state::GateView::Content) {
        if (m_panel) {
            delete m_panel;
            m_panelSignature.clear();
        }
        // Made once and from then on hidden or shown, not made again: rights that drop out for a
        // moment and come back find the same editor, with what was typed in it.
        if (!m_editor) {
            m_editor = new ComboEditor(m_container, m_navigator, m_comboId, this);
            layout()->addWidget(m_editor);
        }
        m_editor->show();
        return;
    }
    if (m_editor)
        m_editor->hide();
    // The panel depends on the view and the language; a change of rights that leaves both alone
    // keeps the panel as it stands instead of flashing a new one.
    const QString signature = QString::number(int(view)) + QLatin1Char('|') + t.language();
    if (m_panel && signature == m_panelSignature)
        return;
    delete m_panel;
    m_panelSignature = signature;
    const QString title = t(isNew ? QStringLiteral("combos.new") : QStringLiteral("combos.title"));
    QWidget *panel = nullptr;
    switch (view) {
    case state::GateView::LoadError:
        // Captures the container and not the page. The refresh runs detached, because its result
        // may replace this very panel while the task is still under way.
        panel = shell::createAuthzLoadError(
            authz, t,
            [container = &m_container] {
                platform::runDetached(container->notifier(state::authzProvider).refresh(),
                                      "refresh the access rights");
            },
            this);
        panel->setObjectName(QStringLiteral("combo-access-error"));
        break;
    case state::GateView::Restricted:
        // A reader refused a new combo is told it is not theirs to do (the panel's own words say
        // Velto manages the page, which is not so here).
        panel = shell::createRestricted(title,
                                        authz.canAny({QStringLiteral("menu.items.read")})
                                            ? t(QStringLiteral("errors.unauthorized"))
                                            : t(QStringLiteral("combos.noAccess")),
                                        t, this);
        panel->setObjectName(QStringLiteral("combo-restricted"));
        break;
    // Any other view counts as still loading: the real title over grey bars, until the rights
    // arrive and this runs again.
    default: {
        QWidget *body = comboSkeletonBody();
        kit::DashPageHeaderSpec header;
        header.title = title;
        header.subtitleWidget = new kit::DashSkeleton(224, 28);
        panel = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, false,
                                          this);
        panel->setObjectName(QStringLiteral("combo-loading"));
        break;
    }
    }
    m_panel = panel;
    layout()->addWidget(panel);
    // A child added to a parent already on screen stays hidden until it is shown.
    panel->show();
}

} // namespace velto::offers
