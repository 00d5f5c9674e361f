/*
 * A scope is stored as a direct child object of the widget it covers, so Qt's parent ownership
 * ends it together with that widget. Lookup climbs the parent chain and asks each widget for such
 * a child.
 */
#include "dashboard_core/i18n/i18n_widget_scope.h"

#include "dashboard_core/i18n/i18n_providers.h"

#include <QWidget>

namespace velto::core {

DashI18n::DashI18n(QWidget *root, Translator translator)
    : QObject(root)
    , m_translator(std::move(translator))
{
    setObjectName(QStringLiteral("DashI18n"));
}

DashI18n *DashI18n::install(QWidget *root, Translator translator)
{
    // Direct children only: a deeper search could find the scope of a nested widget and change
    // that one. Reusing the object keeps existing connections to changed() working.
    if (auto *existing = root->findChild<DashI18n *>(QString(), Qt::FindDirectChildrenOnly)) {
        existing->setTranslator(std::move(translator));
        return existing;
    }
    return new DashI18n(root, std::move(translator));
}

DashI18n *DashI18n::maybeOf(const QWidget *widget)
{
    // The widget itself comes first; a null widget skips the loop and gives nullptr.
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        if (auto *scope = current->findChild<DashI18n *>(QString(), Qt::FindDirectChildrenOnly))
            return scope;
    }
    return nullptr;
}

void DashI18n::setTranslator(Translator translator)
{
    if (translator == m_translator)
        return;
    m_translator = std::move(translator);
    emit changed();
}

Translator translatorFor(const QWidget *widget, platform::ProviderContainer &container)
{
    if (const auto *scope = DashI18n::maybeOf(widget))
        return scope->translator();
    return container.read(tProvider);
}

} // namespace velto::core
