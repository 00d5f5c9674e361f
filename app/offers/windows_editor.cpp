#include "offers/windows_editor.h"

#include "offers/data/offers_format.h"
#include "offers/error_text.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/dates.h"
#include "kit/display.h"
#include "kit/misc.h"
#include "kit/select.h"
#include "kit/time.h"
#include "platform/clock.h"
#include "platform/widgets/providers.h"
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

#include <chrono>

namespace velto::offers {

namespace {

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
    if (!zone.isValid())
        zone = QTimeZone(QByteArrayLiteral("Africa/Cairo"));
    const auto now = container.read(platform::clockProvider)->now();
    const qint64 epochMs
        = std::chrono::floor<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(epochMs, zone).date();
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(design::DashType::small().font());
    return label;
}

} // namespace

WindowsEditor::WindowsEditor(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

void WindowsEditor::change(QList<WindowDraft> windows)
{
    // The owner hands the list back, which rebuilds this editor: not from inside a control's
    // own callback.
    QTimer::singleShot(0, this, [this, windows = std::move(windows)] {
        if (m_onChanged)
            m_onChanged(windows);
    });
}

void WindowsEditor::show(const QList<WindowDraft> &windows,
                         const QList<std::pair<QString, QString>> &branches,
                         const QList<std::optional<WindowErrors>> &errors, bool enabled)
{
    m_windows = windows;
    m_branches = branches;
    m_enabled = enabled;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const state::Translator t = m_container.read(state::tProvider);
    if (windows.isEmpty()) {
        auto *always = new kit::DashEmptyState(t(QStringLiteral("combos.windows.always")),
                                               t(QStringLiteral("combos.windows.alwaysHint")),
                                               QStringLiteral("calendar-clock"));
        always->setObjectName(QStringLiteral("windows-always"));
        m_column->addWidget(always);
    }
    for (int i = 0; i < windows.size(); ++i)
        m_column->addWidget(card(i, i < errors.size() ? errors[i] : std::nullopt));
    if (enabled) {
        auto *add = new kit::DashButton(t(QStringLiteral("combos.windows.add")));
        add->setObjectName(QStringLiteral("windows-add"));
        add->setVariant(kit::DashButtonVariant::Outline);
        add->setIcon(QStringLiteral("plus"));
        add->setAction([this] {
            QList<WindowDraft> next = m_windows;
            next.push_back(WindowDraft::empty());
            change(next);
        });
        m_column->addWidget(add, 0, Qt::AlignLeading);
    }
}

QWidget *WindowsEditor::card(int index, const std::optional<WindowErrors> &errors)
{
    const state::Translator t = m_container.read(state::tProvider);
    const WindowDraft window = m_windows[index];
    const auto edit = [this, index](std::function<void(WindowDraft &)> apply) {
        QList<WindowDraft> next = m_windows;
        apply(next[index]);
        change(next);
    };
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto *card = new kit::DashCard(inner, nullptr, 16);
    card->setObjectName(QStringLiteral("window-") + window.key);
    column->setSpacing(10);

    state::TranslateOptions numbered;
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
        remove->setObjectName(QStringLiteral("window-remove-") + window.key);
        remove->setAction([this, index] {
            QList<WindowDraft> next = m_windows;
            next.removeAt(index);
            change(next);
        });
        head->addWidget(remove);
    }
    column->addLayout(head);

    column->addWidget(caption(t(QStringLiteral("combos.windows.days"))));
    auto *days = new QHBoxLayout;
    days->setSpacing(6);
    static const char *const names[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int bit = 0; bit < 7; ++bit) {
        const bool set = (window.weekdays & (qint64{1} << bit)) != 0;
        auto *chip = new kit::DashChoiceChip(
            t(QStringLiteral("combos.windows.day.") + QLatin1String(names[bit])), set);
        chip->setObjectName(QStringLiteral("window-day-%1-%2").arg(window.key).arg(bit));
        chip->setMinimumSize(44, 44);
        chip->setPressEnabled(m_enabled);
        chip->setOnTap(
            [edit, bit] { edit([bit](WindowDraft &w) { w.weekdays ^= qint64{1} << bit; }); });
        days->addWidget(chip);
    }
    const bool everyDay = (window.weekdays & 127) == 127;
    auto *allDays = new kit::DashButton(t(everyDay ? QStringLiteral("combos.windows.clearDays")
                                                   : QStringLiteral("combos.windows.everyDay")));
    allDays->setVariant(kit::DashButtonVariant::Ghost);
    allDays->setEnabled(m_enabled);
    allDays->setAction([edit, everyDay] {
        edit([everyDay](WindowDraft &w) { w.weekdays = everyDay ? 0 : 127; });
    });
    days->addWidget(allDays);
    days->addStretch(1);
    column->addLayout(days);
    if (errors && errors->days)
        column->addWidget(offersErrorText(this, t(*errors->days)));

    column->addWidget(caption(t(QStringLiteral("combos.windows.hours"))));
    auto *hours = new QHBoxLayout;
    for (const bool start : {true, false}) {
        auto *field = new kit::DashTimeField;
        field->setObjectName(
            QStringLiteral("window-%1-%2")
                .arg(start ? QStringLiteral("from") : QStringLiteral("to"), window.key));
        field->setLabel(
            t(start ? QStringLiteral("combos.windows.from") : QStringLiteral("combos.windows.to")));
        const QString value = start ? window.startsAt : window.endsAt;
        field->setValue(value.isEmpty() ? std::nullopt : std::optional(value));
        field->setClearable(true);
        field->setFieldEnabled(m_enabled);
        if (!start)
            field->setInvalid(errors && errors->hours);
        field->setOnChanged([edit, start](const QString &typed) {
            const QString kept = hhmm(typed).value_or(QString());
            edit([start, kept](WindowDraft &w) { (start ? w.startsAt : w.endsAt) = kept; });
        });
        hours->addWidget(field, 1);
    }
    column->addLayout(hours);
    if (errors && errors->hours) {
        column->addWidget(offersErrorText(this, t(*errors->hours)));
    } else if (!window.startsAt.isEmpty() && !window.endsAt.isEmpty()
               && window.endsAt < window.startsAt) {
        column->addWidget(caption(t(QStringLiteral("combos.windows.crossesMidnight"))));
    }

    column->addWidget(caption(t(QStringLiteral("combos.windows.dates"))));
    auto *dates = new QHBoxLayout;
    const QDate today = appToday(m_container);
    for (const bool from : {true, false}) {
        auto *field = new kit::DashDateField;
        field->setLabel(t(from ? QStringLiteral("combos.windows.fromDate")
                               : QStringLiteral("combos.windows.toDate")));
        field->setValue(dayOf(from ? window.validFrom : window.validTo));
        field->setToday(today);
        field->setFieldEnabled(m_enabled);
        if (!from)
            field->setInvalid(errors && errors->dates);
        field->setOnChanged([edit, from](const QDate &date) {
            const QString text = date.toString(QStringLiteral("yyyy-MM-dd"));
            edit([from, text](WindowDraft &w) { (from ? w.validFrom : w.validTo) = text; });
        });
        dates->addWidget(field, 1);
    }
    if (m_enabled && (!window.validFrom.isEmpty() || !window.validTo.isEmpty())) {
        auto *clear = new kit::DashButton(t(QStringLiteral("combos.windows.clearDates")));
        clear->setVariant(kit::DashButtonVariant::Ghost);
        clear->setAction([edit] {
            edit([](WindowDraft &w) {
                w.validFrom.clear();
                w.validTo.clear();
            });
        });
        dates->addWidget(clear);
    }
    column->addLayout(dates);
    if (errors && errors->dates)
        column->addWidget(offersErrorText(this, t(*errors->dates)));

    std::vector<kit::DashOption> branchOptions{
        kit::dashOption(QString(), t(QStringLiteral("combos.windows.allBranches")))};
    for (const auto &[id, name] : m_branches)
        branchOptions.push_back(kit::dashOption(id, name));
    auto *branch
        = new kit::DashSelect(std::move(branchOptions), t(QStringLiteral("combos.windows.branch")));
    branch->setObjectName(QStringLiteral("window-branch-") + window.key);
    branch->setValue(window.branchId);
    branch->setSelectEnabled(m_enabled);
    branch->setOnChanged([edit](const QVariant &value) {
        edit([id = value.toString()](WindowDraft &w) { w.branchId = id; });
    });
    column->addWidget(caption(t(QStringLiteral("combos.windows.branch"))));
    column->addWidget(branch);
    return card;
}

} // namespace velto::offers
