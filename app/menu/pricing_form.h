// The pricing page's form: the edited cells as one list of the form's draft, saved with the
// page's one save bar. Each pending cell is one override request of its own: a failure stands
// under its cell and stops none of the others, and a retry of the same edits sends only the
// cells that did not go through. Leaving with edits asks first; a second press while the save
// runs, or after the page's own check refused the cells and before they change, sends nothing
// and says nothing new.
#pragma once

#include "menu/data/pricing_edits.h"

#include "pages/form_page.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velto::menu {

// What the page answers the form.
struct PricingFormHooks
{
    // The edits changed: by the page's own edit, or replaced (`reset`: a discard, a save, the
    // cells no longer worth sending dropped).
    std::function<void(bool reset)> changed;
    // The cells the next save sends, with the branch they go to; none sends nothing (the page
    // has told why).
    std::function<std::optional<std::pair<QList<PendingCell>, QString>>()> prepare;
    // A refused cell is brought into view and takes the keyboard.
    std::function<void()> reveal;
};

class PricingForm : public pages::FormPage
{
public:
    PricingForm(platform::ProviderContainer &container, PricingFormHooks hooks,
                QWidget *parent = nullptr);

    // The page's toolbar, cells and pager, in the form's column.
    void placeFrame(QWidget *frame);
    [[nodiscard]] const PricingEdits &edits() const { return m_edits; }
    // The user's edit of the cells.
    void edit(const PricingEdits &edits);
    // The page's own change (edits that no longer differ from what is stored dropped).
    void trim(const PricingEdits &edits);
    // The edits still to save: a cell that went through in a save that failed elsewhere is not.
    [[nodiscard]] int unsavedCount() const;
    [[nodiscard]] bool unsaved(const QString &key) const;
    // Why the service or the check refused the cell, under it.
    [[nodiscard]] std::optional<QString> refusal(const QString &key) const;
    // Puts the reason under the cell until the edits change.
    void refuse(const QString &key, const QString &reason);

    // A cell's write went through, as it was sent (told by the write while the form lives).
    void wentThrough(const QString &key, const PricingDraft &sent);

protected:
    void changed(const QString &key) override;
    void stateChanged() override;
    [[nodiscard]] bool prepare() override;
    [[nodiscard]] std::optional<pages::FormSave> saving() override;
    void reveal(const QString &key) override;
    [[nodiscard]] BarState barState() const override;
    void failureTold(const QString &text) override;
    void finished(const QString &toast) override;

private:
    // Reads the draft's cells again when they changed; whether they did.
    bool readCells();
    // The cells changed while the last save ran, to stay edits once it went through.
    [[nodiscard]] QVariantList keptAfterSave() const;
    PricingFormHooks m_hooks;
    PricingEdits m_edits;                                  // the draft's cells, read once a change
    mutable std::pair<int, QString> m_said{-1, QString()}; // the bar's count and its words
    QVariantList m_told; // the cells as the page made or was last told them
    QList<PendingCell> m_pending;
    QString m_branchId;
    // The writes last sent and the cells they were made for, kept for a retry of the same.
    std::optional<pages::FormSave> m_writes;
    QStringList m_writesFor;
    // Cells stored by the save running or one that failed for others, as they were sent.
    QHash<QString, PricingDraft> m_through;
    // The body of the save last sent.
    boost::json::object m_sentBody;
    // The cells as they were when the page's own check last refused them.
    std::optional<QVariantList> m_checkRefused;
};

} // namespace velto::menu
