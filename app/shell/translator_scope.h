// DashI18n: a translator carried by a widget subtree. Widgets below look it up through their
// parents; without one they read the app's translator from the provider container.
#pragma once

#include "state/i18n/strings.h"

#include <QObject>

#include <optional>

class QWidget;

namespace velto::platform {
class ProviderContainer;
}

namespace velto::shell {

class DashI18n : public QObject
{
    Q_OBJECT

public:
    // Installs (or updates) the scope on a widget; dependants hear of it only when it changes.
    static DashI18n *install(QWidget *root, state::Translator translator);
    // The nearest scope of the widget or its ancestors, or nullptr.
    [[nodiscard]] static DashI18n *maybeOf(const QWidget *widget);

    [[nodiscard]] const state::Translator &translator() const { return m_translator; }
    void setTranslator(state::Translator translator);

signals:
    void changed();

private:
    DashI18n(QWidget *root, state::Translator translator);
    state::Translator m_translator;
};

// The widget's translator: its scope's, else the container's tProvider, read without listening.
[[nodiscard]] state::Translator translatorFor(const QWidget *widget,
                                              platform::ProviderContainer &container);

} // namespace velto::shell
