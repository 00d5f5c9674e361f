// The studio's priced preview: the choices of one test sale (size, each group's options, the
// item's own options, takeaway or dine in, a quantity) over the saved item, and the service's
// answer: the price line, what the sale deducts, its cost and margin, and warnings. It asks again
// 300 ms after the last change and keeps the previous answer on screen meanwhile.
#pragma once

#include "menu/data/studio_preview.h"
#include "pages/row_pacer.h"

#include "api/client/menu_studio.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/i18n/strings.h"

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto::menu {

class StudioPreviewPanel : public QWidget
{
public:
    StudioPreviewPanel(platform::ProviderContainer &container, const api::StudioAggregate &studio,
                       QWidget *parent = nullptr);
    // A newer studio answer; the next request follows it after the pause.
    void setStudio(const api::StudioAggregate &studio);

    [[nodiscard]] const PreviewSelection &selection() const { return m_selection; }
    [[nodiscard]] const PreviewDefaults &defaults() const { return m_defaults; }
    [[nodiscard]] const PreviewKey &queryKey() const { return m_key; }
    // A change waits for its pause, defaults wait to be adopted or an answer to be shown.
    [[nodiscard]] bool pending() const
    {
        return m_debounce.isActive() || m_adopting || m_present.isActive()
               || m_resultPacer.pending();
    }
    [[nodiscard]] QLabel *priceLabel() const { return m_price; }
    [[nodiscard]] QWidget *errorLabel() const { return m_error; }
    [[nodiscard]] QWidget *rowsBox() const { return m_rows; }
    [[nodiscard]] QWidget *resultBox() const { return m_result; }
    // Adopts a new selection, as every control does.
    void change(PreviewSelection selection);
    [[nodiscard]] const QList<PreviewGroup> &groups() const { return m_groups; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void apply();
    void schedule();
    void computeKey();
    void rebuildRows();
    // The quantity with its minus and plus buttons.
    [[nodiscard]] QWidget *quantityControls(const state::Translator &t);
    void showAnswer(const api::PreviewResponse &answer, bool reloading);
    // The answer's rows, the pieces still to come dropped with them.
    void clearResult();
    // Makes the next of the answer's rows still to come; whether more are left.
    bool makeNextResultRow();
    [[nodiscard]] QWidget *deductionLine(const api::PreviewDeduction &deduction) const;
    [[nodiscard]] QWidget *warningLine(const api::ResolveWarning &warning) const;
    // The line under a cut list of the answer's.
    [[nodiscard]] QWidget *moreLine(qsizetype left) const;
    QWidget *row(const QString &label, bool required, QWidget *controls);

    platform::ProviderContainer &m_container;
    api::StudioAggregate m_studio;
    QList<PreviewGroup> m_groups;
    PreviewSelection m_selection;
    PreviewDefaults m_defaults;
    PreviewKey m_key;
    std::optional<api::PreviewResponse> m_last;
    QTimer m_debounce;
    // The last answer, shown after a rest.
    QTimer m_present;
    bool m_presentReloading = false;
    // The answer's defaults, taken into the rows after a rest.
    QTimer m_adopt;
    PreviewDefaults m_adoptedDefaults;
    bool m_adopting = false;
    bool m_wide = true;
    QString m_shownShape;
    platform::widgets::ProviderWatcher m_watcher;

    QWidget *m_rows;
    QVBoxLayout *m_rowsColumn;
    QWidget *m_result;
    QVBoxLayout *m_resultColumn;
    QLabel *m_price = nullptr;
    QLabel *m_reloading = nullptr;
    QLabel *m_error = nullptr;
    // The answer's rows still to make, the next at the back.
    std::vector<std::function<void()>> m_resultPieces;
    pages::RowPacer m_resultPacer;
};

} // namespace velto::menu
