/*
 * Shows the sale windows held in the form draft as cards and turns what the user changes into a
 * new list. Data runs in a loop: refresh() reads the draft, copies its list to m_windows and
 * builds the cards; a control's callback copies m_windows, alters it and passes the result to
 * change(), which writes it to the draft a little later; the form's view then calls back into
 * refresh(). The indexes captured by the callbacks point into m_windows, so the cards and
 * m_windows have to be replaced together. m_controls is filled while the cards are built and read
 * when a field must take the focus.
 */
#include "offers/windows_editor.h"

#include "offers/data/offers_format.h"
#include "offers/data/sale_windows.h"
#include "offers/error_label.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/foundation/styled_label.h"
#include "kit/select.h"
#include "kit/time.h"
#include "platform/clock.h"
#include "platform/widgets/providers.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <boost/json/serialize.hpp>

#include <chrono>

namespace velto::offers {

namespace {

// Accepts a full year-month-day text for a day that exists. 2024-02-30 fits the pattern but fails
// isValid(), so it gives nullopt, as empty text does.
std::optional<QDate> dayOf(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(),
                     match.captured(3).toInt());
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// Today on the app's clock in the branch's zone, not the machine's: the pickers mark it.
QDate appToday(platform::ProviderContainer &container)
{
    QTimeZone zone(container.read(state::activeTimezoneProvider).toUtf8());
    // An unknown zone name gives an invalid QTimeZone, which could not tell the local day, so a
    // fixed zone takes its place.
    if (!zone.isValid())
        zone = QTimeZone(QByteArrayLiteral("Africa/Cairo"));
    const auto now = container.read(platform::clockProvider)->now();
    const qint64 epochMs
        = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // The zone decides the day: 22:30 UTC on 1 March is already 2 March in a zone two hours ahead.
    return QDateTime::fromMSecsSinceEpoch(epochMs, zone).date();
}

// A key the window lacks reads as empty text, the same as a field left blank.
QString textOf(const QVariantMap &window, const state::AnyFormKey &key)
{
    return window.value(key.name()).toString();
}

} // namespace

// Builds no cards yet; they appear with the first refresh(). The container and the draft are kept
// by reference, so both must outlive this widget.
WindowsEditor::WindowsEditor(platform::ProviderContainer &container, state::FormDraft &draft,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_draft(draft)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

// Both callbacks ignore their argument and run refresh(), which reads values and errors from the
// draft itself. They hold a QPointer because the form may keep them longer than this widget lives;
// after that they do nothing.
pages::FormEditor WindowsEditor::formEditor()
{
    QPointer<WindowsEditor> self(this);
    return {this,
            [self](const QVariant &) {
                if (self)
                    self->refresh();
            },
            // Each window's errors show under its own fields.
            [self](const std::optional<QString> &) {
                if (self)
                    self->refresh();
            }};
}

// Gives nullptr once the editor is gone, the same answer as for a field that has no control.
pages::FocusEntry WindowsEditor::entryFocus()
{
    QPointer<WindowsEditor> self(this);
    return [self](int index, const QString &key) -> QWidget * {
        return self ? self->focusEntry(index, key) : nullptr;
    };
}

void WindowsEditor::setBranches(QList<std::pair<QString, QString>> branches)
{
    m_branches = std::move(branches);
    refresh();
}

void WindowsEditor::setEditable(bool editable)
{
    m_enabled = editable;
    refresh();
}

void WindowsEditor::change(QVariantList windows)
{
    // The view hands the list back, which rebuilds this editor: not from inside a control's own
    // callback.
    QPointer<WindowsEditor> self(this);
    // The zero timer runs once control is back in the event loop, when the callback that asked for
    // the change has returned. With this as its context, the timer is dropped if the editor is
    // destroyed first.
    QTimer::singleShot(0, this, [self, windows = std::move(windows)] {
        if (self)
            self->m_draft.setValue(saleWindowsKeys::windows, windows);
    });
}

// Replaces one value in a copy of the whole list, since the draft takes the windows as a single
// value. An index outside the list is ignored.
void WindowsEditor::edit(int index, const state::AnyFormKey &key, const QVariant &value)
{
    QVariantList next = m_windows;
    if (index < 0 || index >= next.size())
        return;
    QVariantMap window = next[index].toMap();
    window.insert(key.name(), value);
    next[index] = window;
    change(std::move(next));
}

// Rebuilds the cards only when what they show changed: the windows, their errors, the branches,
// the language or the editable state.
void WindowsEditor::refresh()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QVariantList windows = m_draft.value(saleWindowsKeys::windows);
    // The signature is a flat text of all that the cards depend on. Anything new that a card shows
    // must be added here too, or a change in it will not reach the screen.
    QStringList parts{t.language(), QString::number(m_enabled)};
    for (const auto &[id, name] : m_branches)
        parts << id << name;
    for (int i = 0; i < windows.size(); ++i) {
        parts << QString::fromStdString(boost::json::serialize(
            state::FormDraft::entryBody(*saleWindowForm(), windows[i].toMap())));
        // A field without an error still adds an empty part, so an error that moves from one field
        // to another changes the signature.
        for (const state::FormField &field : saleWindowForm()->fields)
            parts << m_draft.entryError(saleWindowsKeys::windows.name(), i, field.key)
                         .value_or(QString());
    }
    const QString signature = parts.join(QChar(0x1f));
    // Leaving early keeps the present controls alive, and with them the focus and any half-typed
    // text. The first call gets past this, as m_signature starts empty and a signature holds at
    // least the editable flag.
    if (signature == m_signature)
        return;
    m_signature = signature;
    m_windows = windows;
    m_controls.clear();
    while (QLayoutItem *item = m_column->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both need disposing of. The
        // widget is hidden now, to keep it from showing beside the new cards, and deleted later,
        // as one of its own handlers may still be running.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    if (windows.isEmpty()) {
        auto *always = new kit::DashEmptyState(t(QStringLiteral("combos.windows.always")),
                                               t(QStringLiteral("combos.windows.alwaysHint")),
                                               QStringLiteral("calendar-clock"));
        always->setObjectName(QStringLiteral("windows-always"));
        m_column->addWidget(always);
    }
    for (int i = 0; i < windows.size(); ++i)
        m_column->addWidget(card(i));
    if (m_enabled) {
        auto *add = new kit::DashButton(t(QStringLiteral("combos.windows.add")));
        add->setObjectName(QStringLiteral("windows-add"));
        add->setVariant(kit::DashButtonVariant::Outline);
        add->setIcon(QStringLiteral("plus"));
        add->setAction([this] {
            QVariantList next = m_windows;
            next.push_back(newSaleWindow());
            change(std::move(next));
        });
        m_column->addWidget(add, 0, Qt::AlignLeading);
    }
}

// Adds nothing when the field has no error, so no empty row is left in the card.
void WindowsEditor::errorLine(QVBoxLayout *column, int index, const state::AnyFormKey &key)
{
    if (const auto error = m_draft.entryError(saleWindowsKeys::windows, index, key))
        column->addWidget(offersErrorLabel(this, *error));
}

// Finds the control that keepControl() stored for this window and field. The result is nullptr
// when there is none or when it has been deleted, as the QPointer then reads null.
QWidget *WindowsEditor::focusEntry(int index, const QString &key)
{
    QWidget *control = m_controls.value(QString::number(index) + u'/' + key);
    if (!control)
        return nullptr;
    // The time, date and select fields are composites, so the focus goes to the part inside them
    // that takes keys. Other controls, such as a day chip, take it themselves.
    if (auto *time = qobject_cast<kit::DashTimeField *>(control))
        time->input()->focusEditor(Qt::OtherFocusReason);
    else if (auto *date = qobject_cast<kit::DashDateField *>(control))
        date->trigger()->setFocus(Qt::OtherFocusReason);
    else if (auto *select = qobject_cast<kit::DashSelect *>(control))
        select->trigger()->setFocus(Qt::OtherFocusReason);
    else
        control->setFocus(Qt::OtherFocusReason);
    return control;
}

// Builds the card of one window from m_windows, so refresh() has to set that list first. The index
// must be within it.
QWidget *WindowsEditor::card(int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QVariantMap window = m_windows[index].toMap();
    const QString name = QString::number(index);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *card = new kit::DashCard(inner, nullptr, 16);
    card->setObjectName(QStringLiteral("window-") + name);
    column->setSpacing(10);

    state::TranslateOptions numbered;
    // Indexes start at 0 but people count from 1: the window at index 0 is headed with number 1.
    numbered.args["n"] = index + 1;
    const QString heading = t(QStringLiteral("combos.windows.windowN"), numbered);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(heading);
    title->setFont(design::DashType::bodyStrong().font());
    head->addWidget(title, 1);
    card->setAccessibleName(heading);
    if (m_enabled) {
        auto *remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                               t(QStringLiteral("combos.windows.remove")));
        remove->setObjectName(QStringLiteral("window-remove-") + name);
        // The index stays right for the life of the button: removing a window shifts the later
        // ones down, and the rebuild that follows gives their cards new indexes.
        remove->setAction([this, index] {
            QVariantList next = m_windows;
            next.removeAt(index);
            change(std::move(next));
        });
        head->addWidget(remove);
    }
    column->addLayout(head);
    addDays(column, index);
    addHours(column, index);
    addDates(column, index);
    addBranch(column, index);
    return card;
}

// The days are one number kept as text, with a bit for each day from Sunday (bit 0) to Saturday
// (bit 6). Monday to Friday is 2+4+8+16+32 = 62.
void WindowsEditor::addDays(QVBoxLayout *column, int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QVariantMap window = m_windows[index].toMap();
    const QString name = QString::number(index);
    column->addWidget(
        kit::styledLabel(t(QStringLiteral("combos.windows.days")), design::DashType::small()));
    auto *days = new QHBoxLayout;
    days->setSpacing(6);
    static const char *const names[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    // Empty or non-numeric text converts to 0, which shows no day as chosen.
    const qint64 weekdays = textOf(window, windowKeys::weekdays).toLongLong();
    for (int bit = 0; bit < 7; ++bit) {
        const bool set = (weekdays & (qint64{1} << bit)) != 0;
        auto *chip = new kit::DashChoiceChip(
            t(QStringLiteral("combos.windows.day.") + QLatin1String(names[bit])), set);
        chip->setObjectName(QStringLiteral("window-day-%1-%2").arg(name).arg(bit));
        chip->setMinimumSize(44, 44);
        chip->setPressEnabled(m_enabled);
        // XOR flips the one day and leaves the others alone: with 62 stored, tapping Saturday (64)
        // gives 126, and tapping it again gives 62.
        chip->setOnTap([this, index, weekdays, bit] {
            edit(index, windowKeys::weekdays, QString::number(weekdays ^ (qint64{1} << bit)));
        });
        // The seven chips share one form field, so the first of them stands for it when the field
        // must take the focus.
        if (bit == 0)
            keepControl(index, windowKeys::weekdays, chip);
        days->addWidget(chip);
    }
    // 127 is all seven day bits. The mask leaves higher bits out of the test, and the button then
    // writes exactly 0 or 127.
    const bool everyDay = (weekdays & 127) == 127;
    auto *allDays = new kit::DashButton(t(everyDay ? QStringLiteral("combos.windows.clearDays")
                                                   : QStringLiteral("combos.windows.everyDay")));
    allDays->setVariant(kit::DashButtonVariant::Ghost);
    allDays->setEnabled(m_enabled);
    allDays->setAction([this, index, everyDay] {
        edit(index, windowKeys::weekdays, QString::number(everyDay ? 0 : 127));
    });
    days->addWidget(allDays);
    days->addStretch(1);
    column->addLayout(days);
    errorLine(column, index, windowKeys::weekdays);
}

// Both ends live under a single key as a list of two texts, start first, so either field has to
// write the pair.
void WindowsEditor::addHours(QVBoxLayout *column, int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QVariantMap window = m_windows[index].toMap();
    const QString name = QString::number(index);
    column->addWidget(
        kit::styledLabel(t(QStringLiteral("combos.windows.hours")), design::DashType::small()));
    auto *hours = new QHBoxLayout;
    const QStringList range = window.value(windowKeys::hours.name()).toStringList();
    for (const bool start : {true, false}) {
        auto *field = new kit::DashTimeField;
        field->setObjectName(QStringLiteral("window-%1-%2")
                                 .arg(start ? QStringLiteral("from") : QStringLiteral("to"), name));
        field->setLabel(
            t(start ? QStringLiteral("combos.windows.from") : QStringLiteral("combos.windows.to")));
        // value() gives empty text past the end, so a missing or short list shows as unset ends.
        const QString value = range.value(start ? 0 : 1);
        field->setValue(value.isEmpty() ? std::nullopt : std::optional(value));
        field->setClearable(true);
        field->setFieldEnabled(m_enabled);
        // The pair has one error between them; the end field carries the mark and takes the focus
        // for both.
        if (!start) {
            field->setInvalid(entryInvalid(index, windowKeys::hours));
            keepControl(index, windowKeys::hours, field);
        }
        field->setOnChanged([this, index, range, start](const QString &typed) {
            // Starts from the pair as it was when the card was built, which keeps the other end.
            // Text that hhmm() gives no time for is stored as empty, which clears this end.
            QStringList next{range.value(0), range.value(1)};
            next[start ? 0 : 1] = hhmm(typed).value_or(QString());
            edit(index, windowKeys::hours, next);
        });
        hours->addWidget(field, 1);
    }
    column->addLayout(hours);
    if (entryInvalid(index, windowKeys::hours)) {
        // An end before the start is not an error here but a window that runs into the next day,
        // such as 22:00 to 02:00. The comparison is between texts, so it follows the clock only
        // while hours have two digits. Equal ends get no note.
        errorLine(column, index, windowKeys::hours);
    } else if (!range.value(0).isEmpty() && !range.value(1).isEmpty()
               && range.value(1) < range.value(0)) {
        column->addWidget(kit::styledLabel(t(QStringLiteral("combos.windows.crossesMidnight")),
                                           design::DashType::small()));
    }
}

void WindowsEditor::addDates(QVBoxLayout *column, int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QVariantMap window = m_windows[index].toMap();
    column->addWidget(
        kit::styledLabel(t(QStringLiteral("combos.windows.dates")), design::DashType::small()));
    auto *dates = new QHBoxLayout;
    const QDate today = appToday(m_container);
    for (const bool from : {true, false}) {
        const state::AnyFormKey key = from ? state::AnyFormKey(windowKeys::valid_from)
                                           : state::AnyFormKey(windowKeys::valid_to);
        auto *field = new kit::DashDateField;
        field->setLabel(t(from ? QStringLiteral("combos.windows.fromDate")
                               : QStringLiteral("combos.windows.toDate")));
        // Text that is no real day shows as an unset field, while the draft keeps it until the
        // user changes it.
        field->setValue(dayOf(textOf(window, key)));
        field->setToday(today);
        field->setFieldEnabled(m_enabled);
        field->setInvalid(entryInvalid(index, key));
        keepControl(index, key, field);
        field->setOnChanged([this, index, key](const QDate &date) {
            // The format must match what dayOf() reads. An invalid QDate formats as empty text, so
            // a cleared field is stored as blank.
            edit(index, key, date.toString(QStringLiteral("yyyy-MM-dd")));
        });
        dates->addWidget(field, 1);
    }
    // Tests the stored text and not the parsed day, so a value the field could not show can still
    // be cleared.
    if (m_enabled
        && (!textOf(window, windowKeys::valid_from).isEmpty()
            || !textOf(window, windowKeys::valid_to).isEmpty())) {
        auto *clear = new kit::DashButton(t(QStringLiteral("combos.windows.clearDates")));
        clear->setVariant(kit::DashButtonVariant::Ghost);
        clear->setAction([this, index] {
            // Both dates are blanked in one new list. Two calls to edit() would each start from
            // the same m_windows, and the second would bring back the date the first had cleared.
            QVariantList next = m_windows;
            QVariantMap cleared = next[index].toMap();
            cleared.insert(windowKeys::valid_from.name(), QString());
            cleared.insert(windowKeys::valid_to.name(), QString());
            next[index] = cleared;
            change(std::move(next));
        });
        dates->addWidget(clear);
    }
    column->addLayout(dates);
    errorLine(column, index, windowKeys::valid_from);
    errorLine(column, index, windowKeys::valid_to);
}

void WindowsEditor::addBranch(QVBoxLayout *column, int index)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QVariantMap window = m_windows[index].toMap();
    const QString name = QString::number(index);
    // The choice for all branches has an empty value, so a window with no branch stored selects
    // it.
    std::vector<kit::DashOption> branchOptions{
        kit::dashOption(QString(), t(QStringLiteral("combos.windows.allBranches")))};
    for (const auto &[id, branchName] : m_branches)
        branchOptions.push_back(kit::dashOption(id, branchName));
    auto *branch
        = new kit::DashSelect(std::move(branchOptions), t(QStringLiteral("combos.windows.branch")));
    branch->setObjectName(QStringLiteral("window-branch-") + name);
    branch->setValue(textOf(window, windowKeys::branch));
    branch->setSelectEnabled(m_enabled);
    branch->setOnChanged([this, index](const QVariant &value) {
        edit(index, windowKeys::branch, value.toString());
    });
    keepControl(index, windowKeys::branch, branch);
    column->addWidget(
        kit::styledLabel(t(QStringLiteral("combos.windows.branch")), design::DashType::small()));
    column->addWidget(branch);
    errorLine(column, index, windowKeys::branch);
}

// The text built here must match the one focusEntry() looks up. A second control stored for the
// same window and field replaces the first.
void WindowsEditor::keepControl(int index, const state::AnyFormKey &key, QWidget *widget)
{
    m_controls.insert(QString::number(index) + u'/' + key.name(), widget);
}

// Reads the draft at the time the card is built; the marks stay current because refresh() has the
// errors in its signature.
bool WindowsEditor::entryInvalid(int index, const state::AnyFormKey &key) const
{
    return m_draft.entryError(saleWindowsKeys::windows, index, key).has_value();
}

} // namespace velto::offers
