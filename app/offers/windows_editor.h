// The sale windows of a combo or deal, the editor of their form's list of sub-forms
// (saleWindowsField): one card per window (days, hours, dates, branch), each field's error under
// it, or, with none, the always-available panel. It keeps nothing of its own: every change goes
// to the draft as the whole new list, and the view hands the list back.
#pragma once

#include "pages/form_view.h"
#include "state/forms/form_key.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "platform/provider_container.h"

#include <utility>

class QVBoxLayout;

namespace velto::state {
class FormDraft;
} // namespace velto::state

namespace velto::offers {

class WindowsEditor : public QWidget
{
public:
    WindowsEditor(platform::ProviderContainer &container, state::FormDraft &draft,
                  QWidget *parent = nullptr);

    // What the form's view shows the windows with, and focuses a window's field with
    // (`FormView::setEditor`).
    [[nodiscard]] pages::FormEditor formEditor();
    [[nodiscard]] pages::FocusEntry entryFocus();
    // The branches a window may name and whether the windows may change; the cards follow.
    void setBranches(QList<std::pair<QString, QString>> branches);
    void setEditable(bool editable);

private:
    void refresh();
    void change(QVariantList windows);
    void edit(int index, const state::AnyFormKey &key, const QVariant &value);
    QWidget *card(int index);
    void addDays(QVBoxLayout *column, int index);
    void addHours(QVBoxLayout *column, int index);
    void addDates(QVBoxLayout *column, int index);
    void addBranch(QVBoxLayout *column, int index);
    void keepControl(int index, const state::AnyFormKey &key, QWidget *widget);
    [[nodiscard]] bool entryInvalid(int index, const state::AnyFormKey &key) const;
    void errorLine(QVBoxLayout *column, int index, const state::AnyFormKey &key);
    QWidget *focusEntry(int index, const QString &key);

    platform::ProviderContainer &m_container;
    state::FormDraft &m_draft;
    QVBoxLayout *m_column;
    QVariantList m_windows;
    QList<std::pair<QString, QString>> m_branches;
    bool m_enabled = true;
    QString m_signature;
    // Each shown window field's control, by "index/key": where a refused save lands.
    QHash<QString, QPointer<QWidget>> m_controls;
};

} // namespace velto::offers
