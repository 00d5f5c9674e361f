#include "pages/form_view.h"
#include "pages/form_view_entry.h"

#include "kit/foundation/l10n.h"

#include "pages/confirm.h"
#include "pages/form_rows.h"
#include "shell/services.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/scroll_ancestor.h"
#include "kit/foundation/window_watch.h"
#include "kit/overlays.h"
#include "kit/time.h"
#include "kit/toast.h"
#include "platform/widgets/providers.h"
#include "state/errors/request_error.h"
#include "state/format/menu_text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDate>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>

#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

namespace velto::pages {

using state::FieldKind;

namespace {

Q_LOGGING_CATEGORY(formFieldLog, "velto.forms")

// A declared field's entry. A key the form does not declare is the asking page's fault, said in
// every build: a field renamed in its form would otherwise hand the page a null widget.
template<typename Entries>
const typename Entries::value_type *declaredEntry(const Entries &entries, const QString &key)
{
    for (const auto &entry : entries)
        if (entry.key == key)
            return &entry;
    qCCritical(formFieldLog, "no field \"%s\" is declared in this form", qPrintable(key));
    return nullptr;
}

// The box layout, anywhere under its parent's layout, that holds the widget itself, and its
// place there; none when no box does.
std::pair<QBoxLayout *, int> boxHolding(QLayout *layout, const QWidget *widget)
{
    if (!layout)
        return {nullptr, -1};
    if (auto *box = qobject_cast<QBoxLayout *>(layout))
        if (const int index = box->indexOf(widget); index >= 0)
            return {box, index};
    for (int i = 0; i < layout->count(); ++i)
        if (const auto found = boxHolding(layout->itemAt(i)->layout(), widget); found.first)
            return found;
    return {nullptr, -1};
}

} // namespace

FormView::FormView(state::FormDraft &draft, state::Translator translator, QString namePrefix,
                   QWidget *parent, const QStringList &held)
    : QWidget(parent)
    , m_draft(draft)
    , m_t(std::move(translator))
    , m_prefix(std::move(namePrefix))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(m_prefix + QStringLiteral("-form"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(16);
    m_entries.reserve(m_draft.spec().fields.size());
    for (const state::FormField &field : m_draft.spec().fields) {
        Entry entry;
        entry.key = field.key;
        entry.kind = field.kind;
        entry.field = &field;
        entry.held = held.contains(field.key);
        m_holding = m_holding || entry.held;
        if (!entry.held)
            build(field, entry);
        m_entries.push_back(std::move(entry));
    }
    for (const state::FieldRow &row : m_draft.spec().sideBySide)
        placeSideBySide(row);
    // The owner may drop its draft before this view (a dialog's members go before its child
    // widgets): the draft's callback checks that the view is there, and the view's end leaves the
    // draft alone.
    QPointer<FormView> self(this);
    m_draft.setOnChanged([self](const QString &key) {
        if (self)
            self->changed(key);
    });
    changed({});
}

FormView::~FormView() = default;

void FormView::buildHeld()
{
    if (!std::exchange(m_holding, false))
        return;
    for (Entry &entry : m_entries) {
        if (!entry.held)
            continue;
        entry.held = false;
        build(*entry.field, entry);
        show(entry.key);
    }
    showErrors();
    showLooks();
}

QString FormView::label(const state::FormField &field) const
{
    return field.labelKey.isEmpty() ? QString() : m_t(field.labelKey);
}

void FormView::edit(const QString &key, const QVariant &value)
{
    if (m_applying)
        return;
    if (!m_draft.setValue(key, value))
        show(key);
}

void FormView::setOnAction(const QString &name, std::function<void()> onAction)
{
    m_actions.insert(name, std::move(onAction));
}

kit::DashButton *FormView::actionButton(const QString &name) const
{
    for (const Entry &entry : m_entries)
        if (entry.action && entry.field && entry.field->look.actionName == name)
            return entry.action;
    return nullptr;
}

void FormView::placeSideBySide(const QStringList &keys, int minWidth)
{
    placeSideBySide(state::FieldRow{keys, minWidth});
}

void FormView::placeSideBySide(const state::FieldRow &spec)
{
    auto *row = new FormPairRow;
    row->setSpacing(12);
    QBoxLayout *column = nullptr;
    int at = -1;
    for (const QString &key : spec.keys) {
        QWidget *widget = declares(key) ? fieldWidget(key) : nullptr;
        const auto [box, index] = widget ? holderOf(widget) : std::pair<QBoxLayout *, int>{};
        if (!box || (column && box != column))
            continue;
        // A field on its panel or in its card moves with it: the frame alone left an empty
        // grey panel behind in the column.
        while (box->indexOf(widget) < 0 && widget->parentWidget())
            widget = widget->parentWidget();
        column = box;
        if (at < 0 || index < at)
            at = index;
        box->removeWidget(widget);
        row->addWidget(widget, 1, Qt::AlignTop);
    }
    (column ? column : m_column)->insertLayout(std::max(at, 0), row);
    m_rows.emplace_back(row, spec);
    arrange();
}

void FormView::arrange()
{
    const bool fullScreen
        = kit::DashSurfaceScope::maybeOf(this) == kit::DashSurfaceMode::FullScreen;
    for (const auto &[row, spec] : m_rows) {
        const bool side
            = spec.byWindow ? !fullScreen && window() != this && window()->width() >= spec.minWidth
                            : width() >= spec.minWidth;
        const auto direction = side ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        // Stacked, the pair stands as far apart as the fields around it.
        row->setSpacing(side ? 12 : m_column->spacing());
        if (row->direction() != direction) {
            row->setDirection(direction);
            // The dialog around was sized for the other arrangement.
            updateGeometry();
        }
    }
}

std::vector<QStringList> FormView::lines() const
{
    // Hidden on purpose, not merely before the view is shown.
    const auto placed = [](const QWidget *widget) {
        return widget
               && !(widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->isHidden());
    };
    const auto widgetOf = [this](const QString &key) -> const QWidget * {
        for (const Entry &entry : m_entries)
            if (entry.key == key)
                return entry.frame;
        return nullptr;
    };
    std::vector<QStringList> out;
    QSet<QString> done;
    for (const Entry &entry : m_entries) {
        if (done.contains(entry.key) || !placed(entry.frame))
            continue;
        QStringList line{entry.key};
        for (const auto &[row, spec] : m_rows) {
            if (!spec.keys.contains(entry.key) || row->direction() != QBoxLayout::LeftToRight)
                continue;
            for (const QString &key : spec.keys)
                if (key != entry.key && placed(widgetOf(key)))
                    line << key;
        }
        for (const QString &key : line)
            done.insert(key);
        out.push_back(line);
    }
    return out;
}

void FormView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void FormView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::any_of(m_rows.begin(), m_rows.end(),
                    [](const auto &entry) { return entry.second.byWindow; }))
        kit::dashWatchWindow(this, this, m_window);
    arrange();
}

namespace {

// A text held longer than its field's limit (saved before the limit) is shown and kept whole,
// its check refusing it until it is shortened; within the limit, typing stops at the limit.
void holdLength(kit::DashTextField *text, const state::FormField *field, qsizetype length)
{
    if (!text || !field || !field->checks.maxLength || field->kind != state::FieldKind::Text
        || field->figure())
        return;
    const int limit = *field->checks.maxLength;
    text->input()->setMaxLength(length > limit ? 0 : limit);
}

QWidget *focusTarget(QWidget *widget)
{
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// The widgets Tab stops at, in the order they stand in their layouts.
void tabStops(QWidget *widget, const QWidget *view, std::vector<QWidget *> &out);

void tabStops(QLayout *layout, const QWidget *view, std::vector<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            tabStops(widget, view, out);
        else if (QLayout *inner = item->layout())
            tabStops(inner, view, out);
    }
}

void tabStops(QWidget *widget, const QWidget *view, std::vector<QWidget *> &out)
{
    if (!widget->isVisibleTo(view) || !widget->isEnabled())
        return;
    if (widget->focusProxy() || (widget->focusPolicy() & Qt::TabFocus)) {
        QWidget *target = focusTarget(widget);
        if ((target->focusPolicy() & Qt::TabFocus)
            && std::find(out.begin(), out.end(), target) == out.end())
            out.push_back(target);
        return;
    }
    if (QLayout *layout = widget->layout()) {
        tabStops(layout, view, out);
        return;
    }
    for (QObject *child : widget->children())
        if (auto *inner = qobject_cast<QWidget *>(child); inner && !inner->isWindow())
            tabStops(inner, view, out);
}

} // namespace

// Tab follows the form as it reads: its widgets are made in another order than they stand (an
// editor given later, a pair placed side by side, a field's own parts).
bool FormView::focusNextPrevChild(bool next)
{
    QWidget *current = QApplication::focusWidget();
    if (!current || !isAncestorOf(current) || !layout())
        return QWidget::focusNextPrevChild(next);
    std::vector<QWidget *> stops;
    tabStops(layout(), this, stops);
    const auto at = std::find_if(stops.begin(), stops.end(), [current](QWidget *stop) {
        return stop == current || stop->isAncestorOf(current);
    });
    if (at == stops.end())
        return QWidget::focusNextPrevChild(next);
    const auto index = at - stops.begin();
    const auto to = next ? index + 1 : index - 1;
    if (to >= 0 && to < static_cast<std::ptrdiff_t>(stops.size())) {
        stops[static_cast<std::size_t>(to)]->setFocus(next ? Qt::TabFocusReason
                                                           : Qt::BacktabFocusReason);
        return true;
    }
    // Past the form's ends: on to the first stop outside it, as the window's chain has it.
    for (QWidget *widget = next ? current->nextInFocusChain() : current->previousInFocusChain();
         widget && widget != current;
         widget = next ? widget->nextInFocusChain() : widget->previousInFocusChain()) {
        if (widget == this || isAncestorOf(widget) || !(widget->focusPolicy() & Qt::TabFocus)
            || !widget->isVisible() || !widget->isEnabled() || widget->focusProxy()
            || widget->window() != window())
            continue;
        widget->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool FormView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        arrange();
    return QWidget::eventFilter(watched, event);
}

QWidget *FormView::takeField(const QString &key)
{
    QWidget *widget = fieldWidget(key);
    if (!widget)
        return nullptr;
    for (QBoxLayout *column : columns())
        column->removeWidget(widget);
    for (const auto &entry : m_rows)
        entry.first->removeWidget(widget);
    widget->setParent(nullptr);
    return widget;
}

void FormView::setOptions(const QString &key, std::vector<kit::DashOption> options)
{
    for (Entry &entry : m_entries)
        if (entry.key == key && entry.select) {
            entry.select->select()->setOptions(std::move(options));
            show(key);
        }
}

void FormView::setEditor(const QString &key, FormEditor editor, FocusEntry focusEntry)
{
    setEditor(key, std::move(editor));
    for (Entry &entry : m_entries)
        if (entry.key == key)
            entry.focusEntry = std::move(focusEntry);
}

void FormView::setEditor(const QString &key, FormEditor editor)
{
    // The page's editor takes the place of the field's frame: there must be one.
    if (m_holding && std::any_of(m_entries.begin(), m_entries.end(), [&key](const Entry &entry) {
            return entry.held && entry.key == key;
        }))
        buildHeld();
    for (Entry &entry : m_entries) {
        if (entry.key != key)
            continue;
        auto [box, index] = holderOf(entry.frame);
        // A field the page took (`takeField`) stands in a layout of the page's own: the editor
        // takes its place there, not nowhere.
        if (!box && entry.frame->parentWidget())
            std::tie(box, index) = boxHolding(entry.frame->parentWidget()->layout(), entry.frame);
        editor.widget->setObjectName(entry.frame->objectName());
        if (box && box->indexOf(entry.frame) == index) {
            // A field of a pair keeps its share and stays at the row's top.
            box->insertWidget(index, editor.widget, box->stretch(index),
                              box->itemAt(index)->alignment());
            box->removeWidget(entry.frame);
        }
        entry.frame->deleteLater();
        // The default widgets go with their frame; the page's editor shows value and error now.
        entry.message = nullptr;
        entry.text = nullptr;
        entry.bilingual = nullptr;
        entry.select = nullptr;
        entry.toggle = nullptr;
        entry.date = nullptr;
        entry.time = nullptr;
        entry.timeEnd = nullptr;
        entry.segments = nullptr;
        entry.action = nullptr;
        entry.frame = editor.widget;
        entry.editor = std::move(editor);
        show(key);
        showErrors();
    }
}

void FormView::setFieldVisible(const QString &key, bool visible)
{
    // A field only some forms of the page declare is shown or hidden where it is.
    if (QWidget *widget = declares(key) ? fieldWidget(key) : nullptr)
        showFieldFrame(widget, visible);
    if (QWidget *line = m_dividers.value(key))
        line->setVisible(visible);
    showBlocks();
}

void FormView::setFieldEnabled(const QString &key, bool enabled)
{
    for (const Entry &entry : m_entries) {
        if (entry.key != key)
            continue;
        if (entry.text)
            entry.text->input()->setEnabled(enabled);
        else if (entry.select)
            entry.select->select()->setSelectEnabled(enabled);
        else if (entry.toggle)
            entry.toggle->toggle()->setControlEnabled(enabled);
        else if (entry.segments)
            entry.segments->setControlEnabled(enabled);
        else if (entry.frame)
            entry.frame->setEnabled(enabled);
    }
}

void FormView::setDescription(const QString &key, const QString &description)
{
    for (const Entry &entry : m_entries)
        if (entry.key == key && entry.message)
            entry.message->setDescription(description);
}

void FormView::setPlaceholder(const QString &key, const QString &placeholder)
{
    for (const Entry &entry : m_entries) {
        if (entry.key != key)
            continue;
        if (entry.text)
            entry.text->setPlaceholder(placeholder);
        else if (entry.select)
            entry.select->select()->setPlaceholder(placeholder);
    }
}

void FormView::setToday(const QDate &today)
{
    m_today = today;
    for (const Entry &entry : m_entries)
        if (entry.date)
            entry.date->field()->setToday(today);
}

void FormView::setOnChanged(std::function<void(const QString &key)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

void FormView::setOnSubmit(std::function<void()> onSubmit)
{
    m_onSubmit = std::move(onSubmit);
}

void FormView::typedInto(const QString &key, const QString &typed,
                         const std::function<std::optional<QString>(const QString &)> &cleans,
                         bool figures)
{
    if (m_applying)
        return;
    if (cleans) {
        // The field's own rule says what it keeps; what it drops never stays on screen.
        const std::optional<QString> kept = cleans(typed);
        if (kept)
            edit(key, *kept);
        if (!kept || *kept != typed)
            show(key);
        return;
    }
    // A figure keeps every character typed; its check refuses it with the grammar's reason until
    // it reads. Figures show in Latin digits, as every other figure does; typed in Arabic-Indic
    // ones, the field takes them in their Latin form.
    const QString latin = figures ? kit::dashLatinDigits(typed) : typed;
    for (Entry &entry : m_entries)
        if (entry.key == key)
            holdLength(entry.text, m_draft.spec().field(key), typed.size());
    edit(key, latin);
    if (latin != typed)
        show(key);
}

void FormView::show(const QString &key)
{
    const QVariant value = m_draft.value(key);
    m_applying = true;
    for (Entry &entry : m_entries) {
        if (entry.key != key)
            continue;
        if (entry.editor.show) {
            entry.editor.show(value);
        } else if (entry.segments) {
            showSegment(entry.segments, value);
        } else if (entry.text) {
            // Set even when equal: a refused keystroke left other text in the input.
            holdLength(entry.text, m_draft.spec().field(key), value.toString().size());
            if (entry.text->input()->text() != value.toString()
                || entry.text->value() != value.toString())
                entry.text->setValue(value.toString());
        } else if (entry.bilingual) {
            const QStringList parts = value.toStringList();
            if (entry.bilingual->english()->value() != parts.value(0))
                entry.bilingual->english()->setValue(parts.value(0));
            if (entry.bilingual->arabic()->value() != parts.value(1))
                entry.bilingual->arabic()->setValue(parts.value(1));
        } else if (entry.select) {
            // No choice is no value, unless a choice stands for the empty value itself.
            QVariant shown = value;
            if (value.toString().isEmpty()) {
                const auto &options = entry.select->select()->options();
                if (std::none_of(options.begin(), options.end(), [](const kit::DashOption &o) {
                        return o.value.toString().isEmpty();
                    }))
                    shown = QVariant();
            }
            if (entry.select->select()->value() != shown)
                entry.select->select()->setValue(shown);
        } else if (entry.toggle) {
            if (entry.toggle->toggle()->value() != value.toBool())
                entry.toggle->toggle()->setValue(value.toBool());
        } else if (entry.date) {
            const QDate day = QDate::fromString(value.toString(), Qt::ISODate);
            entry.date->field()->setValue(day.isValid() ? std::optional<QDate>(day) : std::nullopt);
        } else if (entry.time) {
            if (entry.kind == FieldKind::TimeRange) {
                const QStringList parts = value.toStringList();
                entry.time->field()->setValue(parts.value(0));
                entry.timeEnd->field()->setValue(parts.value(1));
            } else {
                entry.time->field()->setValue(value.toString());
            }
        }
    }
    m_applying = false;
}

void FormView::showSegment(kit::DashSegmentedControl *control, const QVariant &value)
{
    // Set after the event that chose it: a segment's own tap must not pull it from under itself.
    QPointer<kit::DashSegmentedControl> shown(control);
    QMetaObject::invokeMethod(
        control,
        [shown, value] {
            if (shown)
                shown->setValue(value);
        },
        Qt::QueuedConnection);
}

void FormView::showErrors()
{
    for (const Entry &entry : m_entries) {
        const std::optional<QString> error = m_draft.error(entry.key);
        if (entry.editor.showError)
            entry.editor.showError(error);
        else if (entry.message)
            entry.message->setErrorText(error);
    }
}

void FormView::changed(const QString &key)
{
    if (key.isEmpty()) {
        for (const Entry &entry : m_entries)
            show(entry.key);
    } else {
        show(key);
    }
    showErrors();
    showLooks();
    if (m_onChanged)
        m_onChanged(key);
}

bool FormView::submit()
{
    if (m_draft.beginSubmit())
        return true;
    if (!m_draft.submitting())
        focusFirstError();
    return false;
}

std::optional<QString> FormView::failed(const std::exception_ptr &failure)
{
    const std::optional<QString> placed = m_draft.submitFailed(failure);
    if (placed)
        focusField(*placed);
    else
        kit::DashToast::error(this, state::requestErrorText(failure, m_t));
    return placed;
}

void FormView::focusFirstError()
{
    if (const auto key = m_draft.firstError())
        focusField(*key);
}

void FormView::focusField(const QString &key)
{
    if (m_holding && std::any_of(m_entries.begin(), m_entries.end(), [&key](const Entry &entry) {
            return entry.held && entry.key == key;
        }))
        buildHeld();
    for (const Entry &entry : m_entries) {
        if (entry.key != key || !entry.frame)
            continue;
        QScrollArea *scroll = kit::enclosingScrollArea(this);
        if (scroll)
            scroll->ensureWidgetVisible(entry.frame);
        if (entry.focusEntry) {
            if (const auto first = m_draft.firstEntryError(key)) {
                QPointer<QWidget> target = entry.focusEntry(first->first, first->second);
                // A row just rebuilt has its place only once its layout ran.
                QPointer<QScrollArea> area(scroll);
                QTimer::singleShot(0, this, [area, target] {
                    if (area && target)
                        area->ensureWidgetVisible(target);
                });
                continue;
            }
        }
        if (entry.text)
            entry.text->input()->focusEditor(Qt::OtherFocusReason);
        else if (entry.bilingual)
            entry.bilingual->english()->input()->focusEditor(Qt::OtherFocusReason);
        else if (entry.select)
            entry.select->select()->trigger()->setFocus(Qt::OtherFocusReason);
        else if (entry.time)
            entry.time->field()->input()->focusEditor(Qt::OtherFocusReason);
        else if (entry.segments && !entry.segments->segments().empty())
            entry.segments->segments().front()->setFocus(Qt::OtherFocusReason);
        else
            entry.frame->setFocus(Qt::OtherFocusReason);
    }
}

namespace {

// Asked before the page under the dialog goes: leaving drops the dialog with its edits.
// A save on its way is not an edit to drop: leaving now says it is under way and stays.
bool sayingSaveUnderWay(const QPointer<QWidget> &asker, const std::function<bool()> &saving,
                        const state::Translator &t)
{
    if (!asker || !saving || !saving())
        return false;
    kit::DashToast::info(asker, t(QStringLiteral("common.forms.saveUnderWay")));
    return true;
}

QCoro::Task<bool> askLeavingDialog(QPointer<kit::DashOverlayRoute> route, QPointer<QWidget> asker,
                                   std::function<bool()> dirty, std::function<bool()> saving,
                                   state::Translator t)
{
    if (!route || route->isFinished() || !asker)
        co_return true;
    if (sayingSaveUnderWay(asker, saving, t))
        co_return false;
    if (!dirty())
        co_return true;
    const bool leave = co_await confirmLeaving(asker, t(QStringLiteral("common.forms.leaveTitle")),
                                               t(QStringLiteral("common.forms.leaveBody")),
                                               t(QStringLiteral("common.forms.leave")),
                                               t(QStringLiteral("common.forms.keepEditing")));
    if (leave && route)
        route->pop();
    co_return leave;
}

// Navigation away from the page asks the dialog too: a palette pick or a link must not drop it.
void guardNavigationWhile(kit::DashOverlayRoute *route, QWidget *context,
                          const std::function<bool()> &dirty, const std::function<bool()> &saving,
                          const state::Translator &t)
{
    auto *over = qobject_cast<QWidget *>(route->parent());
    if (!over)
        return;
    std::shared_ptr<shell::DashLeaveGuards> guards;
    try {
        guards = platform::widgets::containerOf(over).read(shell::dashLeaveGuardsProvider);
    } catch (const std::logic_error &) {
        return; // not inside the app's widget tree
    }
    QPointer<kit::DashOverlayRoute> guard(route);
    QPointer<QWidget> asker(context);
    guards->putDialog(
        shell::pageKeyOf(over), route,
        std::make_shared<const shell::DashLeaveGuards::Check>([guard, asker, dirty, saving, t] {
            return askLeavingDialog(guard, asker, dirty, saving, t);
        }));
}

} // namespace

void guardLeavingWhile(kit::DashOverlayRoute *route, QWidget *context, std::function<bool()> dirty,
                       state::Translator translator, std::function<bool()> saving, LeaveWords words)
{
    if (!route)
        return;
    guardNavigationWhile(route, context, dirty, saving, translator);
    QPointer<kit::DashOverlayRoute> guard(route);
    QPointer<QWidget> asker(context);
    const auto word = [&translator](const QString &given, const char *key) {
        return given.isEmpty() ? translator(QString::fromLatin1(key)) : given;
    };
    words
        = {word(words.title, "common.forms.leaveTitle"), word(words.body, "common.forms.leaveBody"),
           word(words.leave, "common.forms.leave"), word(words.stay, "common.forms.keepEditing")};
    route->setCloseGuard([guard, asker, dirty = std::move(dirty), saving = std::move(saving),
                          t = std::move(translator), words] {
        if (sayingSaveUnderWay(asker, saving, t))
            return false;
        if (!asker || !dirty())
            return true;
        confirmThen(asker, words.title, words.body, words.leave, words.stay, true, [guard] {
            if (guard)
                guard->pop();
        });
        return false;
    });
}

void FormView::guardLeaving(kit::DashOverlayRoute *route)
{
    state::FormDraft *draft = &m_draft;
    guardLeavingWhile(
        route, this, [draft] { return draft->dirty(); }, m_t);
}

bool FormView::declares(const QString &key) const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&key](const Entry &entry) { return entry.key == key; });
}

QWidget *FormView::fieldWidget(const QString &key) const
{
    const auto *entry = declaredEntry(m_entries, key);
    return entry ? entry->frame : nullptr;
}

kit::DashTextField *FormView::textField(const QString &key) const
{
    const auto *entry = declaredEntry(m_entries, key);
    return entry ? entry->text : nullptr;
}

kit::DashSelectField *FormView::selectField(const QString &key) const
{
    const auto *entry = declaredEntry(m_entries, key);
    return entry ? entry->select : nullptr;
}

kit::DashSegmentedControl *FormView::segments(const QString &key) const
{
    const auto *entry = declaredEntry(m_entries, key);
    return entry ? entry->segments : nullptr;
}

kit::DashSwitchField *FormView::switchField(const QString &key) const
{
    const auto *entry = declaredEntry(m_entries, key);
    return entry ? entry->toggle : nullptr;
}

} // namespace velto::pages
