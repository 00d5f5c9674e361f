/*
 * Builds the dialog that shows the stored Google object of a member's pass and lets the user
 * refresh it. Two paths feed it: apply() watches a provider and redraws the stored object, while
 * the footer's save button runs refreshPass(), whose report showReport() draws above it. The
 * report crosses from the coroutine to the dialog through a shared slot, which stateChanged()
 * empties once the dialog is no longer busy. A failed refresh comes in by failureTold() instead
 * and takes the report's place. The small builders at the top return widgets without a parent, for
 * the caller to put in a layout.
 */
#include "customers/dialogs.h"
#include "pages/declared_dialogs.h"

#include "customers/data/pretty_json.h"
#include "selling/data/labels.h"

#include "pages/form_dialog.h"
#include "pages/form_rows.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/disclosure.h"
#include "kit/display.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/overlays.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

// Wrapping is on by default, so callers that need one line, such as figure(), turn it off
// afterwards. Without a colour the widget keeps the palette it inherits.
QLabel *label(const QString &text, const design::VeltoTextStyle &style,
              std::optional<QColor> color = std::nullopt)
{
    auto *widget = new QLabel(text);
    widget->setFont(style.font());
    widget->setWordWrap(true);
    if (color) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, *color);
        widget->setPalette(palette);
    }
    return widget;
}

// The object as selectable two-space JSON, left to right, on a tint in a rounded border, at most
// `maxHeight` high.
QWidget *jsonBlock(const api::JsonObject &object, int maxHeight)
{
    auto *box = new pages::FormLineBox;
    box->setObjectName(QStringLiteral("wallet-json"));
    box->setTinted(true);
    auto *inside = new QVBoxLayout(box);
    // Clear of the rounded corners, the text showing the box's tint through it.
    inside->setContentsMargins(4, 4, 4, 4);
    auto *text = new QPlainTextEdit(prettyJson(object));
    QPalette clear = text->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    text->setPalette(clear);
    text->setObjectName(QStringLiteral("wallet-json-text"));
    text->setFrameShape(QFrame::NoFrame);
    text->setReadOnly(true);
    // Has to follow setReadOnly(), which sets the interaction flags itself and would drop
    // selection by keyboard.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLayoutDirection(Qt::LeftToRight);
    text->setFont(design::DashType::mono().withSize(12).font());
    inside->addWidget(text);
    box->setMaximumHeight(maxHeight);
    return box;
}

// A hairline between a box's header and its body.
QWidget *rule(const design::VeltoColors &colors)
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain child QWidget doesn't paint its palette's Window colour unless auto-fill is on;
    // without this the line would be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colors.border);
    line->setPalette(palette);
    return line;
}

// One figure: the label, ": " and the number in strong monospace; a coloured one all in its
// colour, a flagged one's label also at weight 500.
QWidget *figure(const QString &name, qint64 value, std::optional<QColor> color,
                const QColor &primary, bool flagged = false)
{
    auto *pair = new QWidget;
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Label and number share this colour, so a figure without one falls back to the primary text
    // colour for both.
    const QColor shown = color.value_or(primary);
    auto *words = label(
        name + QStringLiteral(": "),
        flagged ? design::DashType::body().withWeight(500) : design::DashType::body(), shown);
    // label() turned wrapping on; a figure stays on one line, and figures() wraps whole pairs
    // instead.
    words->setWordWrap(false);
    auto *number = label(state::ltr(QString::number(value)),
                         design::DashType::monoStrong().withSize(14), shown);
    number->setObjectName(QStringLiteral("wallet-figure-number"));
    number->setWordWrap(false);
    row->addWidget(words);
    row->addWidget(number);
    return pair;
}

// The figures on a full-width tinted panel, wrapping 16 apart.
QWidget *figures(const std::vector<QWidget *> &items)
{
    auto *panel = new pages::FormPanel;
    panel->setObjectName(QStringLiteral("wallet-figures"));
    auto *flow = new kit::DashWrapLayout(panel, 16, 4);
    flow->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::md, design::VeltoSpace::md,
                             design::VeltoSpace::md);
    for (QWidget *item : items)
        flow->addWidget(item);
    return panel;
}

// A step of the refresh: its name and status over a rule, its raw answer under it.
QWidget *stepCard(const api::WalletStep &step, const design::VeltoColors &colors)
{
    auto *card = new pages::FormLineBox;
    card->setObjectName(QStringLiteral("wallet-step"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(design::VeltoSpace::md, design::VeltoSpace::sm, design::VeltoSpace::md,
                             design::VeltoSpace::sm);
    // The stretch of 1 gives the name all spare width, so a long name wraps while the status keeps
    // its single line at the far end.
    head->addWidget(label(step.step, design::DashType::smallMedium()), 1);
    // Only 2xx counts as success: 204 is shown muted at normal weight, 404 in the error colour at
    // weight 600. A status of 0 is shown as a dash and, being outside the range, is also styled as
    // an error.
    const bool ok = step.status >= 200 && step.status <= 299;
    auto *status = label(step.status == 0 ? QStringLiteral("—") : QString::number(step.status),
                         ok ? design::DashType::mono().withSize(12)
                            : design::DashType::mono().withSize(12).withWeight(600),
                         ok ? colors.textMuted : colors.errorText());
    status->setObjectName(QStringLiteral("wallet-step-status"));
    status->setWordWrap(false);
    head->addWidget(status);
    column->addLayout(head);
    column->addWidget(rule(colors));
    auto *body = new QPlainTextEdit(step.body);
    body->setFrameShape(QFrame::NoFrame);
    body->setReadOnly(true);
    // The raw answer reads left to right even when the interface runs right to left.
    body->setLayoutDirection(Qt::LeftToRight);
    body->setFont(design::DashType::mono().withSize(11).font());
    // A long answer scrolls inside its card instead of pushing the later steps far down.
    body->setMaximumHeight(192);
    column->addWidget(body);
    return card;
}

using ReportSlot = std::shared_ptr<std::optional<api::GoogleRefreshReport>>;

// The refresh as the host's save that stays: the report it answers is shown in the dialog.
QCoro::Task<pages::FormSaved> refreshPass(std::shared_ptr<api::DashboardApi> api, QString memberId,
                                          ReportSlot answered)
{
    *answered = co_await api->loyalty().refreshLoyaltyGooglePass(memberId);
    // Reached only when the report is already in the slot; a request that throws leaves the slot
    // as it was, so stateChanged() finds nothing new to show.
    pages::FormSaved saved;
    saved.stays = true;
    co_return saved;
}

// The slot must be the very one the dialog keeps as m_answered, since it is the only way the
// report gets from the save to the dialog.
pages::FormHostSpec walletHost(const QString &memberId, const ReportSlot &answered)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("wallet-dialog");
    // Copies the id and the slot's shared pointer, so neither depends on the dialog's members
    // being alive. The JSON argument goes unused because the form has no fields.
    host.save = [memberId, answered](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return refreshPass(std::move(api), memberId, answered);
    };
    return host;
}

// The refresh is the host's save that stays, its button and hint in the dialog's footer beside
// Close, where a compact button stood in the body of a dialog of no actions: one way for a
// dialog's write, its busy state and its failure.
pages::FormDialogSpec walletFrame(const state::Translator &t, const QString &name)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("loyalty.googleObject"));
    frame.description
        = selling::translateWith(t, QStringLiteral("loyalty.googleObjectFor"), {{"name", name}});
    frame.saveLabel = t(QStringLiteral("loyalty.refreshFromGoogle"));
    frame.saveKey = QStringLiteral("wallet-refresh");
    frame.cancelLabel = t(QStringLiteral("common.close"));
    frame.hint = t(QStringLiteral("loyalty.refreshHint"));
    return frame;
}

// What Google holds of a member's pass, and a refresh that sends the pass again and shows each
// step's answer.
class GoogleObjectDialog : public pages::FormDialog
{
public:
    // Creates the empty slot first and delegates, because the base class needs it inside the host
    // spec before any member of this class exists.
    GoogleObjectDialog(platform::ProviderContainer &container, QString memberId, QString name,
                       kit::DashOverlayRoute *route)
        : GoogleObjectDialog(container, std::move(memberId), std::move(name), route,
                             std::make_shared<std::optional<api::GoogleRefreshReport>>())
    {}

    // The base is initialised before the members, so walletHost() and walletFrame() read memberId,
    // answered and name while they are still intact; the moves into the members come after. The
    // empty FormSpec leaves the dialog without input fields.
    GoogleObjectDialog(platform::ProviderContainer &container, QString memberId, QString name,
                       kit::DashOverlayRoute *route, ReportSlot answered)
        : pages::FormDialog(container, route, state::FormSpec{}, walletHost(memberId, answered),
                            walletFrame(container.read(state::tProvider), name))
        , m_memberId(std::move(memberId))
        , m_answered(std::move(answered))
    {
        // Report and stored object get a holder each, so either can be cleared and rebuilt without
        // touching the other. The report's holder is added first and stays empty until a refresh
        // ends.
        m_report = new QWidget;
        new QVBoxLayout(m_report);
        m_report->layout()->setContentsMargins(0, 0, 0, 0);
        m_report->layout()->setSpacing(12);
        column()->addWidget(m_report);
        m_stored = new QWidget;
        new QVBoxLayout(m_stored);
        m_stored->layout()->setContentsMargins(0, 0, 0, 0);
        m_stored->layout()->setSpacing(12);
        column()->addWidget(m_stored);
        // Must come after both holders exist, as apply() clears and fills m_stored. The qualified
        // name spells out which override runs, since virtual calls in a constructor don't reach
        // further derived classes.
        GoogleObjectDialog::follow();
    }

protected:
    // Redraws only the stored object; a report or failure already on screen stays.
    void follow() override { apply(); }

    // May run many times during one refresh; the report is drawn once, on the first call that
    // finds the dialog idle and the slot filled.
    void stateChanged() override
    {
        pages::FormDialog::stateChanged();
        // A refresh that went through answers its report.
        if (!busy() && *m_answered) {
            // Clears an earlier failure, or showReport() would take its failure branch and throw
            // the new report away.
            m_failure = nullptr;
            m_lastReport = std::move(*m_answered);
            // A moved-from optional still counts as filled, so without the reset each later state
            // change would draw the report again from emptied data.
            m_answered->reset();
            showReport();
        }
    }

    // A refresh that failed says why in the dialog, where its report would stand.
    void failureTold(const QString &text) override
    {
        m_failureText = text;
        // Serves only as a mark that the last refresh failed; the user sees m_failureText, never
        // this message.
        m_failure = std::make_exception_ptr(std::runtime_error("refresh failed"));
        showReport();
    }

private:
    const design::VeltoColors &colors() const { return design::VeltoTheme::of(this).colors(); }

    // Takes direct child widgets only: deeper ones go with their parents, and the holder's layout,
    // not being a widget, survives for reuse. deleteLater() defers the deletion until control is
    // back in the event loop, so new widgets are added before the old ones are gone.
    static void clear(QWidget *holder)
    {
        for (QWidget *child :
             holder->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->deleteLater();
    }

    // Rebuilds the upper part from m_failure and m_lastReport, so both must be set before the
    // call. The translator is read rather than watched, as this runs on events of the refresh and
    // not from follow().
    void showReport()
    {
        const state::Translator t = m_container.read(state::tProvider);
        clear(m_report);
        auto *layout = m_report->layout();
        if (m_failure) {
            // Drops the report of an earlier success, so the check below returns and old figures
            // never stand under a new failure.
            m_lastReport.reset();
            auto *error = label(m_failureText, design::DashType::body(), colors().errorText());
            error->setObjectName(QStringLiteral("wallet-refresh-failed"));
            layout->addWidget(error);
        }
        if (!m_lastReport)
            return;
        const api::GoogleRefreshReport &report = *m_lastReport;
        const QColor danger
            = design::DashToneColors::foreground(design::DashTone::Danger, colors());
        // Measures a count against the number sent and colours it only when they differ. With 5
        // sent, 5 on the class and 3 on the object, the class figure stays plain while the object
        // figure turns red with a heavier label.
        const auto marked = [&](qint64 value) -> std::optional<QColor> {
            return value != report.sentLocations ? std::optional<QColor>(danger) : std::nullopt;
        };
        const QColor primary = colors().text;
        // The yardstick for the other two, hence never coloured or flagged.
        auto *sent = figure(t(QStringLiteral("loyalty.branchesSent")), report.sentLocations,
                            std::nullopt, primary);
        sent->setObjectName(QStringLiteral("wallet-sent-locations"));
        auto *onClass = figure(t(QStringLiteral("loyalty.branchesOnClass")), report.classLocations,
                               marked(report.classLocations), primary,
                               report.classLocations != report.sentLocations);
        onClass->setObjectName(QStringLiteral("wallet-class-locations"));
        auto *onObject = figure(t(QStringLiteral("loyalty.branchesOnObject")),
                                report.objectLocations, marked(report.objectLocations), primary,
                                report.objectLocations != report.sentLocations);
        onObject->setObjectName(QStringLiteral("wallet-object-locations"));
        layout->addWidget(figures({sent, onClass, onObject}));
        // An error inside the report is not a failed refresh: the figures above and the steps
        // below are still shown with it.
        if (report.error)
            layout->addWidget(label(*report.error, design::DashType::body(), colors().errorText()));
        for (const api::WalletStep &step : report.steps)
            layout->addWidget(stepCard(step, colors()));
        if (report.passClass) {
            auto *passClass = new kit::DashDisclosure(t(QStringLiteral("loyalty.classNow")),
                                                      jsonBlock(*report.passClass, 288));
            passClass->setObjectName(QStringLiteral("wallet-class"));
            layout->addWidget(passClass);
        }
    }

    // Picks one of three views: the data, an error, or a placeholder while there is neither.
    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        // The provider is keyed by member id, so the dialog follows this member's object alone.
        const auto dump = m_watcher.watch(googleObjectProvider(m_memberId));
        clear(m_stored);
        auto *layout = m_stored->layout();
        // Tested first, so data already loaded stays visible even if the same state also carries
        // an error or is loading again.
        if (const auto *value = dump.value()) {
            // Equal counts are not enough: 0 expected and 0 stored without an object still gives
            // the danger colour, as does 4 expected against 3 stored.
            const bool matches
                = value->object && value->expectedLocations == value->storedLocations;
            const QColor primary = colors().text;
            auto *stored = figure(
                t(QStringLiteral("loyalty.branchesStored")), value->storedLocations,
                design::DashToneColors::foreground(
                    matches ? design::DashTone::Success : design::DashTone::Danger, colors()),
                primary);
            stored->setObjectName(QStringLiteral("wallet-stored-locations"));
            layout->addWidget(figures({figure(t(QStringLiteral("loyalty.branchesExpected")),
                                              value->expectedLocations, std::nullopt, primary),
                                       stored}));
            if (value->error)
                layout->addWidget(
                    label(*value->error, design::DashType::body(), colors().errorText()));
            if (value->object)
                layout->addWidget(jsonBlock(*value->object, 384));
        } else if (dump.hasError() && !dump.isLoading()) {
            layout->addWidget(label(state::requestErrorText(dump.error(), t),
                                    design::DashType::body(), colors().errorText()));
        } else {
            // Covers the first load and also a retry after an error, since the error branch
            // requires that nothing is loading.
            layout->addWidget(kit::dashSkeleton(std::nullopt, 192, 10));
        }
    }

    QString m_memberId;
    // Null unless the latest finished refresh failed; set in failureTold() and cleared when a
    // report arrives.
    std::exception_ptr m_failure;
    QString m_failureText;
    // Shared with the save callback and its coroutine, which may still hold it after the dialog is
    // gone. Filled there, emptied in stateChanged().
    ReportSlot m_answered;
    std::optional<api::GoogleRefreshReport> m_lastReport;
    QWidget *m_report = nullptr;
    QWidget *m_stored = nullptr;
};

} // namespace

kit::DashOverlayRoute *showGoogleObjectDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              const QString &memberId, const QString &name)
{
    // The id and name are copied into the builder, but the container is held by reference and must
    // outlive the builder and the dialog it creates.
    return pages::showFormDialog(
        context,
        [&container, memberId, name](kit::DashOverlayRoute *route) {
            return new GoogleObjectDialog(container, memberId, name, route);
        },
        672);
}

} // namespace velto::customers

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kWalletOpens("wallet-dialog", "/customers", "customer-wallet-*",
                                                "platform-org:Oakrun");

} // namespace
