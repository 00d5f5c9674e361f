#include "pages/form_lines.h"

#include "pages/form_view.h"

#include "kit/buttons.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "state/forms/form_draft.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace velto::pages {

using state::FieldKind;

struct FormLines::Row
{
    QWidget *widget = nullptr;
    QHash<QString, kit::DashFormField *> fields;
    QHash<QString, kit::DashTextField *> texts;
    QHash<QString, kit::DashSelectField *> selects;
    kit::DashButton *remove = nullptr;
};

namespace {

// The entry fields a row shows: the ones with a label the user fills; the others (an id, a
// key that places the row) travel with the row unseen.
bool flShown(const state::FormField &field)
{
    if (field.labelKey.isEmpty())
        return false;
    switch (field.kind) {
    case FieldKind::Text:
    case FieldKind::Number:
    case FieldKind::Money:
    case FieldKind::Percent:
    case FieldKind::Select:
    case FieldKind::ProviderSelect:
        return true;
    default:
        return false;
    }
}

} // namespace

FormLines::FormLines(FormView &view, QString key, state::Translator translator, FormLinesSpec spec)
    : m_view(view)
    , m_key(std::move(key))
    , m_t(std::move(translator))
    , m_spec(std::move(spec))
    , m_field(view.draft().spec().field(m_key))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(8);
    column->addLayout(m_rowsColumn);
    m_add = new kit::DashButton(
        m_spec.addLabel.isEmpty() ? m_t(QStringLiteral("common.forms.addLine")) : m_spec.addLabel);
    m_add->setVariant(kit::DashButtonVariant::Outline);
    m_add->setButtonSize(kit::DashButtonSize::Compact);
    m_add->setAction([this] { addLine(); });
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 0, 0, 0);
    addRow->addWidget(m_add);
    addRow->addStretch(1);
    column->addLayout(addRow);

    QPointer<FormLines> self(this);
    FormEditor editor;
    editor.widget = this;
    editor.show = [self](const QVariant &value) {
        if (self)
            self->show(value);
    };
    editor.showError = [self](const std::optional<QString> &) {
        if (self)
            self->showErrors();
    };
    m_view.setEditor(m_key, std::move(editor), [self](int index, const QString &entryKey) {
        return self ? self->focusEntry(index, entryKey) : nullptr;
    });
    m_add->setObjectName(objectName() + QStringLiteral("-add"));
}

FormLines::~FormLines() = default;

void FormLines::setOptions(const QString &entryKey, std::vector<kit::DashOption> options)
{
    m_options.insert(entryKey, options);
    for (Row &row : m_rows)
        if (kit::DashSelectField *select = row.selects.value(entryKey))
            select->select()->setOptions(options);
    show(m_view.draft().value(m_key));
}

int FormLines::rowCount() const
{
    return int(m_rows.size());
}

kit::DashFormField *FormLines::field(int index, const QString &entryKey) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].fields.value(entryKey);
}

kit::DashButton *FormLines::removeButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].remove;
}

void FormLines::addLine()
{
    QVariantMap line;
    if (m_spec.newLine) {
        line = m_spec.newLine();
    } else if (m_field && m_field->subForm) {
        for (const state::FormField &entry : m_field->subForm->fields)
            line.insert(entry.key, entry.initial.isNull() ? entry.emptyValue() : entry.initial);
    }
    QVariantList lines = m_view.draft().value(m_key).toList();
    lines.append(line);
    m_view.draft().setValue(m_key, lines);
    (void)focusEntry(int(lines.size()) - 1, QString());
}

void FormLines::removeLine(int index)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (index < 0 || index >= lines.size())
        return;
    lines.removeAt(index);
    m_view.draft().setValue(m_key, lines);
}

void FormLines::rebuild(int count)
{
    for (Row &row : m_rows) {
        m_rowsColumn->removeWidget(row.widget);
        // Later: the press that removed the row comes from one of its buttons.
        row.widget->hide();
        row.widget->deleteLater();
    }
    m_rows.clear();
    if (!m_field || !m_field->subForm)
        return;
    const QString prefix = objectName();
    for (int index = 0; index < count; ++index) {
        Row row;
        row.widget = new QWidget;
        row.widget->setObjectName(prefix + QStringLiteral("-row-") + QString::number(index));
        auto *layout = new QHBoxLayout(row.widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        for (const state::FormField &entry : m_field->subForm->fields) {
            if (!flShown(entry))
                continue;
            const QString entryKey = entry.key;
            const QString name = prefix + u'-' + QString::number(index) + u'-' + entryKey;
            kit::DashFormField *frame = nullptr;
            if (entry.kind == FieldKind::Select || entry.kind == FieldKind::ProviderSelect) {
                std::vector<kit::DashOption> options = m_options.value(entryKey);
                if (options.empty())
                    for (const state::FieldOption &option : entry.options)
                        options.push_back(kit::dashOption(
                            option.value,
                            option.labelKey.isEmpty() ? option.label : m_t(option.labelKey)));
                auto *select = new kit::DashSelectField(std::move(options), QString());
                select->select()->setOnChanged([this, index, entryKey](const QVariant &value) {
                    edit(index, entryKey, value.toString());
                });
                row.selects.insert(entryKey, select);
                frame = select;
            } else {
                auto *text = new kit::DashTextField;
                text->input()->setLabel(m_t(entry.labelKey));
                const bool figures = entry.kind != FieldKind::Text;
                if (figures)
                    text->input()->setTextDirection(Qt::LeftToRight);
                const std::function<bool(const QString &)> accepts = typingFilter(entry);
                const state::FormField *declared = &entry;
                QPointer<kit::DashTextField> shown(text);
                text->setOnChanged([this, index, entryKey, accepts, figures, declared,
                                    shown](const QString &typed) {
                    if (m_showing || !shown)
                        return;
                    if (accepts && !accepts(typed)) {
                        // Refused whole, and said why for a moment.
                        shown->flashMessage(typingRefusalText(*declared, typed, m_t));
                        show(m_view.draft().value(m_key));
                        return;
                    }
                    edit(index, entryKey, figures ? kit::dashLatinDigits(typed) : typed);
                });
                row.texts.insert(entryKey, text);
                frame = text;
            }
            frame->setObjectName(name);
            // The labels head the first row; the rows under it line up with them.
            if (index == 0)
                frame->setLabel(m_t(entry.labelKey));
            row.fields.insert(entryKey, frame);
            layout->addWidget(frame, 1, Qt::AlignTop);
        }
        row.remove = new kit::DashButton(m_t(QStringLiteral("common.forms.removeLine")));
        row.remove->setObjectName(prefix + QStringLiteral("-remove-") + QString::number(index));
        row.remove->setVariant(kit::DashButtonVariant::Ghost);
        row.remove->setButtonSize(kit::DashButtonSize::Compact);
        row.remove->setAction([this, index] { removeLine(index); });
        layout->addWidget(row.remove, 0, index == 0 ? Qt::AlignBottom : Qt::AlignVCenter);
        m_rowsColumn->addWidget(row.widget);
        m_rows.push_back(std::move(row));
    }
}

void FormLines::show(const QVariant &value)
{
    const QVariantList lines = value.toList();
    if (int(lines.size()) != int(m_rows.size()))
        rebuild(int(lines.size()));
    m_showing = true;
    for (int index = 0; index < int(lines.size()); ++index) {
        const QVariantMap line = lines[index].toMap();
        Row &row = m_rows[std::size_t(index)];
        for (auto it = row.texts.begin(); it != row.texts.end(); ++it) {
            const QString text = line.value(it.key()).toString();
            if ((*it)->input()->text() != text || (*it)->value() != text)
                (*it)->setValue(text);
        }
        for (auto it = row.selects.begin(); it != row.selects.end(); ++it) {
            const QString chosen = line.value(it.key()).toString();
            const QVariant shown = chosen.isEmpty() ? QVariant() : QVariant(chosen);
            if ((*it)->select()->value() != shown)
                (*it)->select()->setValue(shown);
        }
        row.remove->setVisible(int(lines.size()) > m_spec.keepAtLeast);
    }
    m_showing = false;
    showErrors();
}

void FormLines::showErrors()
{
    const state::FormDraft &draft = m_view.draft();
    for (int index = 0; index < int(m_rows.size()); ++index)
        for (auto it = m_rows[std::size_t(index)].fields.begin();
             it != m_rows[std::size_t(index)].fields.end(); ++it)
            (*it)->setErrorText(draft.entryError(m_key, index, it.key()));
}

void FormLines::edit(int index, const QString &entryKey, const QVariant &value)
{
    if (m_showing)
        return;
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (index < 0 || index >= lines.size())
        return;
    QVariantMap line = lines[index].toMap();
    if (line.value(entryKey) == value)
        return;
    line.insert(entryKey, value);
    lines[index] = line;
    m_view.draft().setValue(m_key, lines);
}

QWidget *FormLines::focusEntry(int index, const QString &entryKey)
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    Row &row = m_rows[std::size_t(index)];
    kit::DashTextField *text = entryKey.isEmpty() ? nullptr : row.texts.value(entryKey);
    if (!text && entryKey.isEmpty() && !row.texts.isEmpty()) {
        // The row's first text field in declared order.
        for (const state::FormField &entry : m_field->subForm->fields)
            if ((text = row.texts.value(entry.key)))
                break;
    }
    if (text) {
        text->input()->focusEditor(Qt::OtherFocusReason);
        return text;
    }
    if (kit::DashSelectField *select = row.selects.value(entryKey)) {
        select->select()->trigger()->setFocus(Qt::OtherFocusReason);
        return select;
    }
    return row.widget;
}

} // namespace velto::pages
