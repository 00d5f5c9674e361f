// DashI18n: a translator carried by a widget subtree. Widgets below look it up through their
// parents; without one they read the app's translator from the provider container.
#pragma once

#include "dashboard_core/i18n/i18n_strings.h"

#include <QObject>

#include <optional>

class QWidget;

namespace velto::platform {
class ProviderContainer;
}

namespace velto::core {

class DashI18n : public QObject
{
    Q_OBJECT

public:
    // Installs (or updates) the scope on a widget; dependants hear of it only when it changes.
    static DashI18n *install(QWidget *root, Translator translator);
    // The nearest scope of the widget or its ancestors, or nullptr.
    [[nodiscard]] static DashI18n *maybeOf(const QWidget *widget);

    [[nodiscard]] const Translator &translator() const { return m_translator; }
    void setTranslator(Translator translator);

signals:
    void changed();

private:
    DashI18n(QWidget *root, Translator translator);
    Translator m_translator;
};

// The widget's translator: its scope's, else the container's tProvider, read without listening.
[[nodiscard]] Translator translatorFor(const QWidget *widget,
                                       platform::ProviderContainer &container);

} // namespace velto::core
