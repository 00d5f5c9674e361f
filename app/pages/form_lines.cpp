#include "pages/form_lines.h"

#include "pages/form_view.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "state/forms/form_draft.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::pages {

using state::FieldKind;

struct FormLines::Row
{
    QWidget *widget = nullptr;
    QHash<QString, kit::DashFormField *> fields;
    QHash<QString, kit::DashTextField *> texts;
    QHash<QString, kit::DashSelectField *> selects;
    QHash<QString, kit::DashSwitchField *> switches;
    QHash<QString, QLabel *> figures;
    QLabel *title = nullptr;
    QLabel *note = nullptr;
    QHBoxLayout *firstRow = nullptr;
    QPointer<kit::DashStatusPill> badge;
    kit::DashButton *remove = nullptr;
    kit::DashButton *up = nullptr;
    kit::DashButton *down = nullptr;
};

namespace {

// The entry fields a line shows: the ones with a label the user fills; the others (an id, a
// flag that the line's own hooks keep) travel with the line unseen.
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
    case FieldKind::Switch:
        return true;
    default:
        return false;
    }
}

QColor flToneColour(const QWidget *themed, design::DashTone tone)
{
    const design::VeltoColors &colours = design::VeltoTheme::of(themed).colors();
    switch (tone) {
    case design::DashTone::Danger:
        return colours.errorText();
    case design::DashTone::Warning:
        return colours.warning;
    default:
        return colours.textMuted;
    }
}

bool flSameOptions(const std::vector<kit::DashOption> &a, const std::vector<kit::DashOption> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const kit::DashOption &x, const kit::DashOption &y) {
                          return x.value == y.value && x.label == y.label && x.group == y.group
                                 && x.detail == y.detail && x.enabled == y.enabled;
                      });
}

QLabel *flSmallLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(design::DashType::small().font());
    return label;
}

kit::DashButton *flLineButton(const QString &icon, const QString &label, const QString &name)
{
    auto *button = new kit::DashIconButton(icon, label);
    button->setObjectName(name);
    button->setVariant(kit::DashButtonVariant::Ghost);
    return button;
}

} // namespace

FormLines::FormLines(FormView &view, const state::FormKey<QVariantList> &key,
                     state::Translator translator, FormLinesSpec spec)
    : m_view(view)
    , m_key(key.name())
    , m_t(std::move(translator))
    , m_spec(std::move(spec))
    , m_field(view.draft().spec().field(m_key))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (m_field && !m_field->labelKey.isEmpty()) {
        auto *heading = new QLabel(m_t(m_field->labelKey));
        heading->setObjectName(QStringLiteral("form-lines-label"));
        heading->setFont(design::DashType::bodyMedium().font());
        column->addWidget(heading);
    }
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(m_spec.boxed ? 12 : 8);
    column->addLayout(m_rowsColumn);
    // What the list as a whole is refused for (no line to send).
    m_error = flSmallLabel(this);
    QPalette palette = m_error->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().errorText());
    m_error->setPalette(palette);
    m_error->hide();
    column->addWidget(m_error);
    m_add = new kit::DashButton(
        m_spec.addLabel.isEmpty() ? m_t(QStringLiteral("common.forms.addLine")) : m_spec.addLabel);
    m_add->setIcon(QStringLiteral("plus"));
    m_add->setVariant(kit::DashButtonVariant::Outline);
    m_add->setButtonSize(kit::DashButtonSize::Compact);
    m_add->setAction([this] { addLine(); });
    m_add->setVisible(!m_spec.fixed);
    column->addWidget(m_add, 0, Qt::AlignLeading);
    if (m_spec.footer) {
        m_footer = new QWidget;
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(0, 8, 0, 0);
        auto *label = new QLabel(m_spec.footerLabel);
        label->setFont(design::DashType::bodyMedium().font());
        row->addWidget(label, 1);
        m_footerValue = new QLabel;
        m_footerValue->setFont(design::DashType::mono().font());
        row->addWidget(m_footerValue);
        column->addWidget(m_footer);
    }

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
    // Named by the view after the field: the parts take the list's name.
    m_add->setObjectName(objectName() + QStringLiteral("-add"));
    m_error->setObjectName(objectName() + QStringLiteral("-error"));
    if (m_footer) {
        m_footer->setObjectName(objectName() + QStringLiteral("-footer"));
        m_footerValue->setObjectName(objectName() + QStringLiteral("-total"));
    }
    show(m_view.draft().value(m_key));
}

FormLines::~FormLines() = default;

const state::FormField *FormLines::entryField(const QString &entryKey) const
{
    return m_field && m_field->subForm ? m_field->subForm->field(entryKey) : nullptr;
}

void FormLines::setOptions(const QString &entryKey, std::vector<kit::DashOption> options)
{
    m_options.insert(entryKey, std::move(options));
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

QString FormLines::figureText(int index, const QString &figureKey) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return {};
    const QLabel *label = m_rows[std::size_t(index)].figures.value(figureKey);
    return label ? label->text() : QString();
}

QLabel *FormLines::markLabel(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].note;
}

kit::DashButton *FormLines::removeButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].remove;
}

kit::DashButton *FormLines::moveUpButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].up;
}

kit::DashButton *FormLines::moveDownButton(int index) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].down;
}

void FormLines::setLines(QVariantList lines)
{
    m_view.draft().setValue(m_key, lines);
}

void FormLines::addLine()
{
    if (m_spec.fixed)
        return;
    QVariantMap values;
    if (m_spec.newLine) {
        values = m_spec.newLine();
    } else if (m_field && m_field->subForm) {
        for (const state::FormField &entry : m_field->subForm->fields)
            values.insert(entry.key, entry.initial.isNull() ? entry.emptyValue() : entry.initial);
    }
    QVariantList lines = m_view.draft().value(m_key).toList();
    FormLine line(int(lines.size()), std::move(values));
    if (m_spec.derive)
        m_spec.derive(line, QString());
    lines.append(line.values());
    setLines(std::move(lines));
    (void)focusEntry(int(m_rows.size()) - 1, QString());
}

void FormLines::removeLine(int index)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (m_spec.fixed || index < 0 || index >= lines.size() || lines.size() <= m_spec.keepAtLeast)
        return;
    lines.removeAt(index);
    setLines(std::move(lines));
}

void FormLines::moveLine(int index, int to)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (!m_spec.reorderable || index < 0 || index >= lines.size() || to < 0 || to >= lines.size()
        || to == index)
        return;
    lines.move(index, to);
    setLines(std::move(lines));
    // The moved line keeps the focus where it went.
    if (QWidget *button = to < index ? moveUpButton(to) : moveDownButton(to);
        button && button->isVisible())
        button->setFocus(Qt::OtherFocusReason);
}

QVariantList FormLines::derivedLines() const
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (!m_spec.derive)
        return lines;
    for (int index = 0; index < int(lines.size()); ++index) {
        FormLine line(index, lines[index].toMap());
        m_spec.derive(line, QString());
        lines[index] = line.values();
    }
    return lines;
}

void FormLines::refresh()
{
    show(m_view.draft().value(m_key));
}

void FormLines::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_spec.narrowBelow <= 0 || (width() < m_spec.narrowBelow) == m_narrow)
        return;
    // Laid out again after this resize, from the draft: nothing typed is lost.
    QPointer<FormLines> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || (self->width() < self->m_spec.narrowBelow) == self->m_narrow)
                return;
            self->m_narrow = !self->m_narrow;
            self->rebuild(int(self->m_rows.size()));
            self->refresh();
        },
        Qt::QueuedConnection);
}

kit::DashFormField *FormLines::buildEntry(Row &row, int index, const state::FormField &entry)
{
    const QString entryKey = entry.key;
    if (entry.kind == FieldKind::Select || entry.kind == FieldKind::ProviderSelect) {
        auto *select = new kit::DashSelectField({}, m_t(entry.labelKey));
        if (!entry.look.placeholderKey.isEmpty())
            select->select()->setPlaceholder(m_t(entry.look.placeholderKey));
        if (m_spec.searchable.contains(entryKey)) {
            select->select()->setSearchable(true, m_t(QStringLiteral("common.search")));
            select->select()->setEmptyText(m_t(QStringLiteral("common.noResults")));
        }
        select->select()->setExpand(true);
        select->select()->setOnChanged([this, index, entryKey](const QVariant &value) {
            edit(index, entryKey, value.toString());
        });
        row.selects.insert(entryKey, select);
        return select;
    }
    if (entry.kind == FieldKind::Switch) {
        auto *toggle = new kit::DashSwitchField(m_t(entry.labelKey));
        toggle->toggle()->setOnChanged(
            [this, index, entryKey](bool value) { edit(index, entryKey, value); });
        row.switches.insert(entryKey, toggle);
        return toggle;
    }
    auto *text = new kit::DashTextField;
    text->input()->setLabel(m_t(entry.labelKey));
    if (!entry.look.placeholderKey.isEmpty())
        text->input()->setPlaceholder(m_t(entry.look.placeholderKey));
    const bool figures = entry.kind != FieldKind::Text;
    if (figures)
        text->input()->setTextDirection(Qt::LeftToRight);
    const std::function<bool(const QString &)> accepts = typingFilter(entry);
    const state::FormField *declared = &entry;
    QPointer<kit::DashTextField> shown(text);
    text->setOnChanged(
        [this, index, entryKey, accepts, figures, declared, shown](const QString &typed) {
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
    return text;
}

FormLines::Row FormLines::buildRow(int index)
{
    const QString prefix = objectName();
    const QString at = QString::number(index);
    Row row;
    row.widget = new QWidget;
    row.widget->setObjectName(prefix + QStringLiteral("-row-") + at);
    auto *column = new QVBoxLayout(row.widget);
    const bool boxed = m_spec.boxed || m_narrow;
    column->setContentsMargins(boxed ? QMargins(12, 12, 12, 12) : QMargins());
    column->setSpacing(8);
    if (boxed) {
        row.widget->setAttribute(Qt::WA_StyledBackground);
        row.widget->setStyleSheet(
            QStringLiteral("#%1 { border: 1px solid %2; border-radius: 10px; }")
                .arg(row.widget->objectName(),
                     design::VeltoTheme::of(this).colors().border.name()));
    }
    if (m_spec.title && boxed) {
        row.title = new QLabel(row.widget);
        row.title->setObjectName(prefix + u'-' + at + QStringLiteral("-title"));
        row.title->setTextFormat(Qt::PlainText);
        row.title->setFont(design::DashType::bodyMedium().font());
        column->addWidget(row.title);
    }
    // The rows of cells as declared, else every shown field and then the figures on one row.
    std::vector<QStringList> rows
        = m_narrow && !m_spec.narrowRows.empty() ? m_spec.narrowRows : m_spec.rows;
    if (rows.empty()) {
        QStringList all;
        for (const state::FormField &entry : m_field->subForm->fields)
            if (flShown(entry))
                all << entry.key;
        for (const FormLineFigure &figure : m_spec.figures)
            all << figure.key;
        rows.push_back(all);
    }
    // Labels over every line in a box; else the first line's head the others.
    const bool labelled = boxed || index == 0;
    for (const QStringList &keys : rows) {
        auto *layout = new QHBoxLayout;
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        for (const QString &key : keys) {
            QWidget *cell = nullptr;
            if (const state::FormField *entry = entryField(key); entry && flShown(*entry)) {
                kit::DashFormField *frame = buildEntry(row, index, *entry);
                frame->setObjectName(prefix + u'-' + at + u'-' + key);
                if (entry->kind != FieldKind::Switch)
                    frame->setLabel(labelled ? m_t(entry->labelKey) : QString());
                row.fields.insert(key, frame);
                cell = frame;
            } else {
                for (const FormLineFigure &figure : m_spec.figures) {
                    if (figure.key != key)
                        continue;
                    auto *box = new QWidget;
                    auto *stack = new QVBoxLayout(box);
                    stack->setContentsMargins(0, 0, 0, 0);
                    stack->setSpacing(4);
                    if (labelled) {
                        QLabel *label = flSmallLabel(box);
                        label->setText(m_t(figure.labelKey));
                        stack->addWidget(label);
                    }
                    auto *value = new QLabel(box);
                    value->setObjectName(prefix + u'-' + at + u'-' + key);
                    value->setFont(figure.plain ? design::DashType::body().font()
                                                : design::DashType::mono().font());
                    value->setTextFormat(Qt::PlainText);
                    // Under the labels of its row: as tall as the fields beside it.
                    value->setMinimumHeight(figure.plain || !labelled ? 36 : 0);
                    stack->addWidget(value, 0, Qt::AlignVCenter);
                    row.figures.insert(key, value);
                    cell = box;
                    if (figure.plain) {
                        layout->addWidget(cell, 2, Qt::AlignTop);
                        cell = nullptr;
                    }
                }
            }
            if (cell)
                layout->addWidget(cell, 1, Qt::AlignTop);
        }
        if (!row.firstRow)
            row.firstRow = layout;
        column->addLayout(layout);
    }
    const Qt::Alignment buttonsAt = labelled && !boxed ? Qt::AlignBottom : Qt::AlignTop;
    if (m_spec.reorderable) {
        row.up
            = flLineButton(QStringLiteral("arrow-up"), m_t(QStringLiteral("common.forms.moveUp")),
                           prefix + QStringLiteral("-up-") + at);
        row.up->setAction([this, index] { moveLine(index, index - 1); });
        row.firstRow->addWidget(row.up, 0, buttonsAt);
        row.down = flLineButton(QStringLiteral("arrow-down"),
                                m_t(QStringLiteral("common.forms.moveDown")),
                                prefix + QStringLiteral("-down-") + at);
        row.down->setAction([this, index] { moveLine(index, index + 1); });
        row.firstRow->addWidget(row.down, 0, buttonsAt);
    }
    if (!m_spec.fixed) {
        row.remove
            = flLineButton(QStringLiteral("x"), m_t(QStringLiteral("common.forms.removeLine")),
                           prefix + QStringLiteral("-remove-") + at);
        row.remove->setAction([this, index] { removeLine(index); });
        row.firstRow->addWidget(row.remove, 0, buttonsAt);
    }
    row.note = flSmallLabel(row.widget);
    row.note->setObjectName(prefix + u'-' + at + QStringLiteral("-mark"));
    row.note->hide();
    column->addWidget(row.note);
    return row;
}

void FormLines::rebuild(int count)
{
    for (Row &row : m_rows) {
        m_rowsColumn->removeWidget(row.widget);
        // Later: the press that removed the line comes from one of its buttons.
        row.widget->hide();
        row.widget->deleteLater();
    }
    m_rows.clear();
    if (!m_field || !m_field->subForm)
        return;
    for (int index = 0; index < count; ++index) {
        m_rows.push_back(buildRow(index));
        m_rowsColumn->addWidget(m_rows.back().widget);
    }
}

void FormLines::showRow(Row &row, const FormLine &line, int count)
{
    const QVariantMap &values = line.values();
    for (auto it = row.texts.begin(); it != row.texts.end(); ++it) {
        const QString text = values.value(it.key()).toString();
        if ((*it)->input()->text() != text || (*it)->value() != text)
            (*it)->setValue(text);
        if (m_spec.placeholder)
            (*it)->input()->setPlaceholder(m_spec.placeholder(line, it.key()));
    }
    for (auto it = row.selects.begin(); it != row.selects.end(); ++it) {
        std::optional<std::vector<kit::DashOption>> options;
        if (m_spec.options)
            options = m_spec.options(line, it.key());
        if (!options) {
            options = m_options.value(it.key());
            if (options->empty())
                if (const state::FormField *entry = entryField(it.key()))
                    for (const state::FieldOption &option : entry->options)
                        options->push_back(kit::dashOption(
                            option.value,
                            option.labelKey.isEmpty() ? option.label : m_t(option.labelKey)));
        }
        if (!flSameOptions((*it)->select()->options(), *options))
            (*it)->select()->setOptions(std::move(*options));
        const QString chosen = values.value(it.key()).toString();
        const QVariant shown = chosen.isEmpty() ? QVariant() : QVariant(chosen);
        if ((*it)->select()->value() != shown)
            (*it)->select()->setValue(shown);
    }
    for (auto it = row.switches.begin(); it != row.switches.end(); ++it) {
        if ((*it)->toggle()->value() != values.value(it.key()).toBool())
            (*it)->toggle()->setValue(values.value(it.key()).toBool());
        if (m_spec.label)
            (*it)->setTitle(m_spec.label(line, it.key()));
        if (m_spec.hint)
            (*it)->setHint(m_spec.hint(line, it.key()));
    }
    if (m_spec.enabled) {
        for (auto it = row.texts.begin(); it != row.texts.end(); ++it)
            (*it)->input()->setInputEnabled(m_spec.enabled(line, it.key()));
        for (auto it = row.selects.begin(); it != row.selects.end(); ++it)
            (*it)->select()->setSelectEnabled(m_spec.enabled(line, it.key()));
        for (auto it = row.switches.begin(); it != row.switches.end(); ++it)
            (*it)->toggle()->setControlEnabled(m_spec.enabled(line, it.key()));
    }
    for (const FormLineFigure &figure : m_spec.figures)
        if (QLabel *label = row.figures.value(figure.key))
            label->setText(figure.text ? figure.text(line) : QString());
    if (row.title)
        row.title->setText(m_spec.title(line));
    const std::optional<FormLineMark> mark = m_spec.mark ? m_spec.mark(line) : std::nullopt;
    const bool note = mark && !mark->badge && !mark->text.isEmpty();
    row.note->setVisible(note);
    if (note) {
        row.note->setText(mark->text);
        row.note->setToolTip(mark->tooltip);
        QPalette palette = row.note->palette();
        palette.setColor(QPalette::WindowText, flToneColour(this, mark->tone));
        row.note->setPalette(palette);
    }
    const bool badge = mark && mark->badge && !mark->text.isEmpty();
    if (row.badge
        && (!badge || row.badge->label() != mark->text || row.badge->tone() != mark->tone))
        delete row.badge.data();
    if (badge && !row.badge) {
        row.badge = new kit::DashStatusPill(mark->text, mark->tone, row.widget);
        row.badge->setObjectName(objectName() + u'-' + QString::number(line.index())
                                 + QStringLiteral("-badge"));
        row.badge->setToolTip(mark->tooltip);
        row.firstRow->insertWidget(row.firstRow->count() - (m_spec.fixed ? 0 : 1), row.badge, 0,
                                   Qt::AlignVCenter);
    }
    if (row.remove)
        row.remove->setVisible(count > m_spec.keepAtLeast);
    if (row.up)
        row.up->setEnabled(line.index() > 0);
    if (row.down)
        row.down->setEnabled(line.index() + 1 < count);
}

void FormLines::show(const QVariant &value)
{
    const QVariantList lines = value.toList();
    if (int(lines.size()) != int(m_rows.size()))
        rebuild(int(lines.size()));
    m_showing = true;
    for (int index = 0; index < int(lines.size()); ++index)
        showRow(m_rows[std::size_t(index)], FormLine(index, lines[index].toMap()),
                int(lines.size()));
    m_showing = false;
    if (m_footerValue)
        m_footerValue->setText(m_spec.footer(lines));
    showErrors();
    // A change of the lines shows their checks from then on (the first lines shown are the
    // record's, or the dialog's own filling).
    const bool changed = m_shown && lines != m_lastShown;
    m_shown = true;
    m_lastShown = lines;
    if (m_spec.checksAsTyped && changed)
        (void)m_view.draft().tryFields({m_key});
}

void FormLines::showErrors()
{
    const state::FormDraft &draft = m_view.draft();
    for (int index = 0; index < int(m_rows.size()); ++index)
        for (auto it = m_rows[std::size_t(index)].fields.begin();
             it != m_rows[std::size_t(index)].fields.end(); ++it)
            (*it)->setErrorText(draft.entryError(m_key, index, it.key()));
    // The list's own refusal, unless a line's field already says what is wrong.
    const std::optional<QString> listError = draft.error(m_key);
    const bool entryFirst = draft.firstEntryError(m_key).has_value();
    m_error->setText(listError.value_or(QString()));
    m_error->setVisible(listError.has_value() && !entryFirst);
}

void FormLines::edit(int index, const QString &entryKey, const QVariant &value)
{
    if (m_showing)
        return;
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (index < 0 || index >= lines.size())
        return;
    QVariantMap values = lines[index].toMap();
    if (values.value(entryKey) == value)
        return;
    values.insert(entryKey, value);
    FormLine line(index, std::move(values));
    if (m_spec.derive)
        m_spec.derive(line, entryKey);
    lines[index] = line.values();
    setLines(std::move(lines));
    // A value the line holds only once set (a controlled select) shows what the draft holds.
    show(m_view.draft().value(m_key));
}

QWidget *FormLines::focusEntry(int index, const QString &entryKey)
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    Row &row = m_rows[std::size_t(index)];
    kit::DashTextField *text = entryKey.isEmpty() ? nullptr : row.texts.value(entryKey);
    kit::DashSelectField *select = entryKey.isEmpty() ? nullptr : row.selects.value(entryKey);
    if (entryKey.isEmpty()) {
        // The line's first field in declared order.
        for (const state::FormField &entry : m_field->subForm->fields) {
            text = row.texts.value(entry.key);
            select = row.selects.value(entry.key);
            if (text || select)
                break;
        }
    }
    if (text) {
        text->input()->focusEditor(Qt::OtherFocusReason);
        return text;
    }
    if (select) {
        select->select()->trigger()->setFocus(Qt::OtherFocusReason);
        return select;
    }
    return row.widget;
}

} // namespace velto::pages
