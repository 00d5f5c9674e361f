/*
 * Hangs a translator on a widget as a direct QObject child and finds it again by climbing the
 * parent chain. The widget owns the scope, so it is deleted with the widget.
 */
#include "shell/translator_scope.h"

#include "state/i18n/providers.h"

#include <QWidget>

namespace velto::shell {

DashI18n::DashI18n(QWidget *root, state::Translator translator)
    : QObject(root)
    , m_translator(std::move(translator))
{
    setObjectName(QStringLiteral("DashI18n"));
}

DashI18n *DashI18n::install(QWidget *root, state::Translator translator)
{
    // A recursive search could return the scope of some nested widget and overwrite that one
    // instead.
    if (auto *existing = root->findChild<DashI18n *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setTranslator(std::move(translator));
        return existing;
    }
    return new DashI18n(root, std::move(translator));
}

DashI18n *DashI18n::maybeOf(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *scope = current->findChild<DashI18n *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

void DashI18n::setTranslator(state::Translator translator)
{
    if (translator == m_translator)
        return;
    // Stored before the signal, so a directly connected slot that calls translator() already gets
    // the new value.
    m_translator = std::move(translator);
    emit changed();
}

state::Translator translatorFor(const QWidget *widget, platform::ProviderContainer &container)
{
    if (const auto *scope = DashI18n::maybeOf(widget))
        return scope->translator();
    return container.read(state::tProvider);
}

} // namespace velto::shell
