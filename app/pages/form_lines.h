// The rows of a list of sub-forms (an order's lines, a recipe, a group's options) as the form
// view's editor of that field: one row of kit fields per entry, each entry field typed through
// its kind's grammar, its check's message or the service's refusal under it, a row removed by its
// own button and one added at the end.
//
//     m_lines = new pages::FormLines(*form(), QStringLiteral("lines"), t);
//     m_lines->setOptions(QStringLiteral("item"), items);   // an entry's ProviderSelect
#pragma once

#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include "kit/select.h"

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashFormField;
class DashSelectField;
class DashTextField;
} // namespace velto::kit

namespace velto::pages {

class FormView;

struct FormLinesSpec
{
    QString addLabel; // "Add line" when empty
    // No remove button while the list holds this many rows or fewer.
    int keepAtLeast = 0;
    // A new row's values; the entry form's initial values when none.
    std::function<QVariantMap()> newLine;
};

class FormLines : public QWidget
{
public:
    // Installs itself as the view's editor of `key`, a SubForms field.
    FormLines(FormView &view, QString key, state::Translator translator, FormLinesSpec spec = {});
    ~FormLines() override;

    // The choices of an entry's Select or ProviderSelect, in every row.
    void setOptions(const QString &entryKey, std::vector<kit::DashOption> options);
    [[nodiscard]] int rowCount() const;
    // Row `index`'s field of `entryKey`, null when there is none.
    [[nodiscard]] kit::DashFormField *field(int index, const QString &entryKey) const;
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    [[nodiscard]] kit::DashButton *removeButton(int index) const;
    void addLine();
    void removeLine(int index);

private:
    struct Row;

    void show(const QVariant &value);
    void showErrors();
    void rebuild(int count);
    void edit(int index, const QString &entryKey, const QVariant &value);
    [[nodiscard]] QWidget *focusEntry(int index, const QString &entryKey);

    FormView &m_view;
    QString m_key;
    state::Translator m_t;
    FormLinesSpec m_spec;
    const state::FormField *m_field = nullptr;
    QVBoxLayout *m_rowsColumn = nullptr;
    kit::DashButton *m_add = nullptr;
    std::vector<Row> m_rows;
    QHash<QString, std::vector<kit::DashOption>> m_options;
    bool m_showing = false;
};

} // namespace velto::pages
