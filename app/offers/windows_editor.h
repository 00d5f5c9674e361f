// The sale windows of a combo or deal: one card per window (days, hours, dates, branch) or, with
// none, the always-available panel. It keeps nothing of its own: every change goes out as the
// whole new list, and the owner hands the list back.
#pragma once

#include "offers/data/sale_windows.h"

#include <QList>
#include <QString>
#include <QWidget>

#include "platform/provider_container.h"

#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

namespace velto::offers {

class WindowsEditor : public QWidget
{
public:
    using OnChanged = std::function<void(const QList<WindowDraft> &)>;

    explicit WindowsEditor(platform::ProviderContainer &container, QWidget *parent = nullptr);

    // Rebuilds the cards; `errors` by window index (shorter lists leave the rest without).
    void show(const QList<WindowDraft> &windows, const QList<std::pair<QString, QString>> &branches,
              const QList<std::optional<WindowErrors>> &errors, bool enabled);
    void setOnChanged(OnChanged onChanged) { m_onChanged = std::move(onChanged); }

    [[nodiscard]] const QList<WindowDraft> &windows() const { return m_windows; }

private:
    void change(QList<WindowDraft> windows);
    QWidget *card(int index, const std::optional<WindowErrors> &errors);

    platform::ProviderContainer &m_container;
    QVBoxLayout *m_column;
    QList<WindowDraft> m_windows;
    QList<std::pair<QString, QString>> m_branches;
    bool m_enabled = true;
    OnChanged m_onChanged;
};

} // namespace velto::offers
