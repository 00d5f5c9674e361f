// The combo editor's price check: what the combo as typed is worth (price, list value, saving,
// cost, margins) and the service's warnings, asked again whenever the priced part of the draft
// or the branch changes. Advisory only: it never blocks a save, and says so.
#pragma once

#include "offers/data/combo_economics.h"

#include "platform/widgets/providers.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::offers {

class ComboPriceCheck : public QWidget
{
public:
    explicit ComboPriceCheck(platform::ProviderContainer &container, QWidget *parent = nullptr);

    // key: none while the draft cannot be priced yet; refused: none because a figure it depends
    // on is refused, so the check cannot be worked out.
    void check(const std::optional<QString> &key, bool refused, const QString &scopeLabel,
               ComboNameLookup itemName, ComboNameLookup slotName);

    enum class Shown { NeedsInput, Refused, Loading, Failed, Figures };
    [[nodiscard]] Shown shown() const { return m_shown; }
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }

private:
    void apply();
    QWidget *figures(const api::ComboEconomics &economics);

    platform::ProviderContainer &m_container;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_key;
    bool m_refused = false;
    QString m_scopeLabel;
    ComboNameLookup m_itemName;
    ComboNameLookup m_slotName;
    QLabel *m_scope;
    pages::ReadMarkLine *m_readMark = nullptr;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
    QString m_signature;
    Shown m_shown = Shown::NeedsInput;
};

} // namespace velto::offers
