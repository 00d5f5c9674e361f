#include "pages/form_lines.h"

#include "pages/form_view.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/l10n.h"
#include "kit/time.h"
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
    QHash<QString, kit::DashSegmentedControl *> segments;
    QHash<QString, kit::DashDateFormField *> dates;
    // A time's field, or a range's two.
    QHash<QString, std::pair<kit::DashTimeFormField *, kit::DashTimeFormField *>> times;
    // A picked entry's choice, in words.
    QHash<QString, QLabel *> words;
    QHash<QString, QLabel *> figures;
    // Every cell by its key, for what shows.
    QHash<QString, QWidget *> cells;
    // What the controls that cannot be read back were last given.
    QHash<QString, QVariant> given;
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
    case FieldKind::Date:
    case FieldKind::Time:
    case FieldKind::TimeRange:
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
    if (!m_spec.emptyText.isEmpty()) {
        m_empty = flSmallLabel(this);
        m_empty->setText(m_spec.emptyText);
        QPalette muted = m_empty->palette();
        muted.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
        m_empty->setPalette(muted);
        m_empty->hide();
        column->addWidget(m_empty);
    }
    m_rowsColumn = new QVBoxLayout;
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(m_spec.boxed ? 12 : 8);
    const int rowsAt = column->count();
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
    m_add->setVisible(!m_spec.fixed && m_spec.adds.empty() && m_spec.pick.isEmpty());
    if (m_spec.adds.empty()) {
        column->addWidget(m_add, 0, Qt::AlignLeading);
    } else {
        auto *adds = new QHBoxLayout;
        adds->setContentsMargins(0, 0, 0, 0);
        adds->setSpacing(8);
        adds->addWidget(m_add);
        for (const FormLineAdd &kind : m_spec.adds) {
            auto *button = new kit::DashButton(kind.label);
            if (!kind.icon.isEmpty())
                button->setIcon(kind.icon);
            button->setVariant(kit::DashButtonVariant::Outline);
            button->setButtonSize(kit::DashButtonSize::Compact);
            button->setAction([this, name = kind.name] { addLine(name); });
            button->setVisible(!m_spec.fixed);
            adds->addWidget(button);
            m_adds.push_back(button);
        }
        adds->addStretch(1);
        column->addLayout(adds);
    }
    if (!m_spec.pick.isEmpty()) {
        m_picker = new kit::DashSelectField({}, m_spec.pickLabel);
        m_picker->select()->setPlaceholder(m_spec.pickLabel);
        m_picker->select()->setSearchable(true, m_t(QStringLiteral("common.search")));
        m_picker->select()->setEmptyText(m_t(QStringLiteral("common.noResults")));
        m_picker->select()->setExpand(true);
        m_picker->select()->setOnChanged([this](const QVariant &value) {
            if (!m_showing && !value.toString().isEmpty())
                pickLine(value.toString());
        });
        if (m_spec.pickAbove)
            column->insertWidget(m_empty ? column->indexOf(m_empty) : rowsAt, m_picker);
        else
            column->addWidget(m_picker);
    }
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
    for (std::size_t i = 0; i < m_adds.size(); ++i)
        m_adds[i]->setObjectName(objectName() + QStringLiteral("-add-") + m_spec.adds[i].name);
    if (m_picker)
        m_picker->setObjectName(objectName() + QStringLiteral("-pick"));
    if (m_empty)
        m_empty->setObjectName(objectName() + QStringLiteral("-empty"));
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

kit::DashButton *FormLines::addButton(const QString &name) const
{
    for (std::size_t i = 0; i < m_adds.size(); ++i)
        if (m_spec.adds[i].name == name)
            return m_adds[i];
    return nullptr;
}

QWidget *FormLines::cell(int index, const QString &key) const
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    return m_rows[std::size_t(index)].cells.value(key);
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
    if (m_spec.fixed || !m_editable)
        return;
    const QVariantList lines = m_view.draft().value(m_key).toList();
    QVariantMap values;
    if (m_spec.newLine) {
        values = m_spec.newLine(lines);
    } else if (m_field && m_field->subForm) {
        for (const state::FormField &entry : m_field->subForm->fields)
            values.insert(entry.key, entry.initial.isNull() ? entry.emptyValue() : entry.initial);
    }
    append(std::move(values));
}

void FormLines::addLine(const QString &kindName)
{
    if (m_spec.fixed || !m_editable)
        return;
    for (const FormLineAdd &kind : m_spec.adds)
        if (kind.name == kindName && kind.newLine)
            append(kind.newLine(m_view.draft().value(m_key).toList()));
}

void FormLines::append(QVariantMap values)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    FormLine line(int(lines.size()), std::move(values));
    if (m_spec.derive)
        m_spec.derive(line, QString());
    lines.append(line.values());
    setLines(std::move(lines));
    (void)focusEntry(int(m_rows.size()) - 1, QString());
}

void FormLines::pickLine(const QString &value)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    const bool held = std::any_of(lines.begin(), lines.end(), [&](const QVariant &line) {
        return line.toMap().value(m_spec.pick).toString() == value;
    });
    if (held || m_spec.fixed || !m_editable)
        return;
    QVariantMap values = m_spec.newLine ? m_spec.newLine(lines) : QVariantMap();
    if (!m_spec.newLine && m_field && m_field->subForm)
        for (const state::FormField &entry : m_field->subForm->fields)
            values.insert(entry.key, entry.initial.isNull() ? entry.emptyValue() : entry.initial);
    values.insert(m_spec.pick, value);
    FormLine line(int(lines.size()), std::move(values));
    if (m_spec.derive)
        m_spec.derive(line, m_spec.pick);
    lines.append(line.values());
    setLines(std::move(lines));
    // The select is ready for the next choice.
    if (m_picker)
        m_picker->select()->trigger()->setFocus(Qt::OtherFocusReason);
}

void FormLines::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    refresh();
}

std::vector<kit::DashOption> FormLines::entryOptions(const QString &entryKey) const
{
    std::vector<kit::DashOption> options = m_options.value(entryKey);
    if (options.empty())
        if (const state::FormField *entry = entryField(entryKey))
            for (const state::FieldOption &option : entry->options)
                options.push_back(kit::dashOption(
                    option.value, option.labelKey.isEmpty() ? option.label : m_t(option.labelKey)));
    return options;
}

QString FormLines::optionLabel(const QString &entryKey, const QString &value) const
{
    for (const kit::DashOption &option : entryOptions(entryKey))
        if (option.value.toString() == value)
            return option.label;
    return value;
}

void FormLines::showPicker(const QVariantList &lines)
{
    if (!m_picker)
        return;
    QStringList held;
    for (const QVariant &line : lines)
        held << line.toMap().value(m_spec.pick).toString();
    std::vector<kit::DashOption> left;
    for (const kit::DashOption &option : entryOptions(m_spec.pick))
        if (!held.contains(option.value.toString()))
            left.push_back(option);
    if (!flSameOptions(m_picker->select()->options(), left))
        m_picker->select()->setOptions(std::move(left));
    if (m_picker->select()->value().isValid())
        m_picker->select()->setValue(QVariant());
    m_picker->setVisible(!m_spec.fixed && m_editable);
}

void FormLines::removeLine(int index)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (m_spec.fixed || !m_editable || index < 0 || index >= lines.size()
        || lines.size() <= m_spec.keepAtLeast)
        return;
    lines.removeAt(index);
    setLines(std::move(lines));
}

void FormLines::moveLine(int index, int to)
{
    QVariantList lines = m_view.draft().value(m_key).toList();
    if (!m_spec.reorderable || !m_editable || index < 0 || index >= lines.size() || to < 0
        || to >= lines.size() || to == index)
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

QWidget *FormLines::buildEntry(Row &row, int index, const state::FormField &entry, bool labelled)
{
    const QString entryKey = entry.key;
    const QString name = objectName() + u'-' + QString::number(index) + u'-' + entryKey;
    const QString label = labelled ? m_t(entry.labelKey) : QString();
    const auto framed = [&](kit::DashFormField *frame) {
        frame->setObjectName(name);
        row.fields.insert(entryKey, frame);
        return frame;
    };
    if (entryKey == m_spec.pick) {
        // The choice the line was added with, in words.
        auto *box = new QWidget;
        auto *stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        if (labelled) {
            QLabel *heading = flSmallLabel(box);
            heading->setText(m_t(entry.labelKey));
            stack->addWidget(heading);
        }
        auto *words = new QLabel(box);
        words->setObjectName(name);
        words->setTextFormat(Qt::PlainText);
        words->setFont(design::DashType::body().font());
        words->setMinimumHeight(36);
        stack->addWidget(words, 0, Qt::AlignVCenter);
        row.words.insert(entryKey, words);
        return box;
    }
    if (entry.kind == FieldKind::Select && entry.look.segments) {
        auto *control = new kit::DashSegmentedControl(entryOptions(entryKey));
        control->setObjectName(name + QStringLiteral("-segments"));
        control->setLabel(m_t(entry.labelKey));
        control->setOnChanged([this, index, entryKey](const QVariant &value) {
            edit(index, entryKey, value.toString());
        });
        auto *frame = new kit::DashFormField;
        frame->setInput(control, [](bool) {});
        frame->setLabel(label);
        row.segments.insert(entryKey, control);
        return framed(frame);
    }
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
        select->setLabel(label);
        row.selects.insert(entryKey, select);
        return framed(select);
    }
    if (entry.kind == FieldKind::Switch) {
        auto *toggle = new kit::DashSwitchField(m_t(entry.labelKey));
        toggle->toggle()->setOnChanged(
            [this, index, entryKey](bool value) { edit(index, entryKey, value); });
        row.switches.insert(entryKey, toggle);
        return framed(toggle);
    }
    if (entry.kind == FieldKind::Date) {
        auto *date = new kit::DashDateFormField;
        date->setLabel(label);
        date->field()->setOnChanged([this, index, entryKey](const QDate &day) {
            edit(index, entryKey, day.isValid() ? day.toString(Qt::ISODate) : QString());
        });
        row.dates.insert(entryKey, date);
        return framed(date);
    }
    if (entry.kind == FieldKind::Time) {
        auto *time = new kit::DashTimeFormField;
        time->setLabel(label);
        time->field()->setOnChanged(
            [this, index, entryKey](const QString &value) { edit(index, entryKey, value); });
        row.times.insert(entryKey, {time, nullptr});
        return framed(time);
    }
    if (entry.kind == FieldKind::TimeRange) {
        // From and to in one cell; the refusal stands under the start.
        auto *box = new QWidget;
        box->setObjectName(name + QStringLiteral("-range"));
        auto *pair = new QHBoxLayout(box);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(8);
        auto *start = new kit::DashTimeFormField;
        auto *end = new kit::DashTimeFormField;
        start->setLabel(label);
        end->setLabel(labelled ? QStringLiteral(" ") : QString());
        end->setObjectName(name + QStringLiteral("-end"));
        const auto part = [this, index, entryKey](int which, const QString &value) {
            const QVariantList lines = m_view.draft().value(m_key).toList();
            if (index >= lines.size())
                return;
            QStringList parts = lines[index].toMap().value(entryKey).toStringList();
            while (parts.size() < 2)
                parts.append(QString());
            parts[which] = value;
            edit(index, entryKey, parts);
        };
        start->field()->setOnChanged([part](const QString &value) { part(0, value); });
        end->field()->setOnChanged([part](const QString &value) { part(1, value); });
        pair->addWidget(start, 1);
        pair->addWidget(end, 1);
        row.times.insert(entryKey, {start, end});
        framed(start);
        return box;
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
    text->setLabel(label);
    row.texts.insert(entryKey, text);
    return framed(text);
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
            if (flShown(entry) || entry.key == m_spec.pick)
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
            if (const state::FormField *entry = entryField(key);
                entry && (flShown(*entry) || key == m_spec.pick)) {
                cell = buildEntry(row, index, *entry, labelled);
                row.cells.insert(key, cell);
                if (key == m_spec.pick) {
                    layout->addWidget(cell, 2, Qt::AlignTop);
                    cell = nullptr;
                }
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
                    row.cells.insert(key, box);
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
        if (!options)
            options = entryOptions(it.key());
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
    // The controls that cannot be read back are given a value only when it changed.
    const auto changedGiven = [&row, &values](const QString &key) {
        const QVariant value = values.value(key);
        const auto given = row.given.constFind(key);
        if (given != row.given.constEnd() && *given == value)
            return false;
        row.given.insert(key, value);
        return true;
    };
    for (auto it = row.segments.begin(); it != row.segments.end(); ++it)
        if (changedGiven(it.key()))
            (*it)->setValue(values.value(it.key()).toString());
    for (auto it = row.dates.begin(); it != row.dates.end(); ++it) {
        if (!changedGiven(it.key()))
            continue;
        const QDate day = QDate::fromString(values.value(it.key()).toString(), Qt::ISODate);
        (*it)->field()->setValue(day.isValid() ? std::optional<QDate>(day) : std::nullopt);
    }
    for (auto it = row.times.begin(); it != row.times.end(); ++it) {
        if (!changedGiven(it.key()))
            continue;
        if (it->second) {
            const QStringList parts = values.value(it.key()).toStringList();
            it->first->field()->setValue(parts.value(0));
            it->second->field()->setValue(parts.value(1));
        } else {
            it->first->field()->setValue(values.value(it.key()).toString());
        }
    }
    for (auto it = row.words.begin(); it != row.words.end(); ++it)
        (*it)->setText(optionLabel(it.key(), values.value(it.key()).toString()));
    const auto takes = [this, &line](const QString &key) {
        return m_editable && (!m_spec.enabled || m_spec.enabled(line, key));
    };
    for (auto it = row.texts.begin(); it != row.texts.end(); ++it)
        (*it)->input()->setInputEnabled(takes(it.key()));
    for (auto it = row.selects.begin(); it != row.selects.end(); ++it)
        (*it)->select()->setSelectEnabled(takes(it.key()));
    for (auto it = row.switches.begin(); it != row.switches.end(); ++it)
        (*it)->toggle()->setControlEnabled(takes(it.key()));
    for (auto it = row.segments.begin(); it != row.segments.end(); ++it)
        (*it)->setControlEnabled(takes(it.key()));
    for (auto it = row.dates.begin(); it != row.dates.end(); ++it)
        (*it)->field()->setFieldEnabled(takes(it.key()));
    for (auto it = row.times.begin(); it != row.times.end(); ++it) {
        it->first->field()->setFieldEnabled(takes(it.key()));
        if (it->second)
            it->second->field()->setFieldEnabled(takes(it.key()));
    }
    if (m_spec.visible)
        for (auto it = row.cells.begin(); it != row.cells.end(); ++it)
            (*it)->setVisible(m_spec.visible(line, it.key()));
    row.widget->setVisible(!m_spec.shown || m_spec.shown(line));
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
        row.remove->setVisible(m_editable && count > m_spec.keepAtLeast);
    if (row.up) {
        row.up->setVisible(m_editable);
        row.up->setEnabled(line.index() > 0);
    }
    if (row.down) {
        row.down->setVisible(m_editable);
        row.down->setEnabled(line.index() + 1 < count);
    }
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
    if (m_empty)
        m_empty->setVisible(lines.isEmpty());
    const bool adding = !m_spec.fixed && m_editable;
    m_add->setVisible(adding && m_spec.adds.empty() && m_spec.pick.isEmpty());
    for (kit::DashButton *button : m_adds)
        button->setVisible(adding);
    showPicker(lines);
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
    const auto focus = [&row](const QString &key) -> QWidget * {
        if (kit::DashTextField *text = row.texts.value(key)) {
            text->input()->focusEditor(Qt::OtherFocusReason);
            return text;
        }
        if (kit::DashSelectField *select = row.selects.value(key)) {
            select->select()->trigger()->setFocus(Qt::OtherFocusReason);
            return select;
        }
        if (kit::DashDateFormField *date = row.dates.value(key)) {
            date->field()->trigger()->setFocus(Qt::OtherFocusReason);
            return date;
        }
        if (const auto time = row.times.constFind(key); time != row.times.constEnd()) {
            time->first->field()->input()->focusEditor(Qt::OtherFocusReason);
            return time->first;
        }
        return nullptr;
    };
    if (!entryKey.isEmpty()) {
        if (QWidget *focused = focus(entryKey))
            return focused;
    } else {
        // The line's first field in declared order that shows.
        for (const state::FormField &entry : m_field->subForm->fields) {
            const QWidget *shownCell = row.cells.value(entry.key);
            if (shownCell && shownCell->isHidden())
                continue;
            if (QWidget *focused = focus(entry.key))
                return focused;
        }
    }
    return row.widget;
}

} // namespace velto::pages
