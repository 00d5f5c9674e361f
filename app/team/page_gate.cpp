/*
 * Chooses between a wrapped page and a refusal panel, both kept in one layout. The constructor
 * lays out the page and calls apply() once. From then on the watcher brings apply() back when the
 * authorisation or the translator it read there changes, so the choice follows both.
 */
#include "team/page_gate.h"

#include "shell/access_panels.h"
#include "state/authz/state.h"
#include "state/i18n/providers.h"

#include <QVBoxLayout>

namespace velto::team {

TeamPageGate::TeamPageGate(Rule allows, QString titleKey, QString bodyKey, QWidget *child,
                           QWidget *parent)
    : QWidget(parent)
    , m_allows(std::move(allows))
    , m_titleKey(std::move(titleKey))
    , m_bodyKey(std::move(bodyKey))
    , m_child(child)
    , m_watcher(this, [this] { apply(); })
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
    apply();
}

void TeamPageGate::apply()
{
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Translator t = m_watcher.watch(state::tProvider);
    // An empty rule refuses once the authorisation has loaded; it is tested first because calling
    // an empty std::function throws.
    const bool open = !authz.loaded() || (m_allows && m_allows(authz));
    m_child->setVisible(open);
    if (open) {
        if (m_restricted)
            m_restricted->hide();
        return;
    }
    // Built again only when the language changes, so a repaint keeps the panel.
    if (!m_restricted || m_restrictedLanguage != t.language()) {
        delete m_restricted;
        m_restricted = shell::createRestricted(t(m_titleKey), t(m_bodyKey), t, this);
        m_restrictedLanguage = t.language();
        layout()->addWidget(m_restricted);
    }
    m_restricted->show();
}

} // namespace velto::team
