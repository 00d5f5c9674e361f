/*
 * Lets the user place each branch on the map, one expandable row per branch, and saves the point
 * and radius through the branches API. SetupBranchesStep takes the branch list, rebuilds its rows
 * when the set of ids changes, and keeps at most one row open. A SetupBranchPin holds the edit
 * twice, as m_pin for display and as m_draft for checking and sending, so code that changes the
 * point must update both. Input handlers change that state and then call refresh, which derives
 * the visible widgets from it. A successful save invalidates the branch list, and the step then
 * opens the next branch without a pin.
 */
#include "team/setup_branches.h"

#include "team/data/team_format.h"
#include "team/rules_cards.h"
#include "team/setup_steps.h"

#include "pages/form_view.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/live_region.h"
#include "kit/number_input.h"
#include "kit/toast.h"
#include "shell/services.h"
#include "state/data/core_api.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/errors/request_error.h"
#include "state/format/number_kinds.h"
#include "state/format/typed_number.h"
#include "state/forms/form_body.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "api/client/facade.h"
#include "platform/future.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

// Reads a form value through its text, and gives nothing when the text is not a number. The radius
// writer uses it as well as the two coordinates.
std::optional<double> coordinateOf(const QVariant &value)
{
    return state::readNumber(value.toString()).value;
}

// Makes a message label that starts hidden and without text; refresh decides when it shows. The
// colour is read from the theme once, when the label is made.
QLabel *pinAlert(const QString &name, bool warning = false)
{
    QLabel *label = rulesText({}, false, true);
    label->setObjectName(name);
    QPalette palette = label->palette();
    const design::VeltoColors &c = design::VeltoTheme::of(label).colors();
    palette.setColor(QPalette::WindowText, warning ? c.warning : c.danger);
    label->setPalette(palette);
    label->setAccessibleDescription(QStringLiteral("live"));
    label->hide();
    return label;
}

// Runs detached, so the row may be destroyed while the request is in flight. The body is passed by
// value and the row through a QPointer, but the container is a raw pointer used again after the
// await, so it must outlive the request.
QCoro::Task<> sendBranchPin(QPointer<SetupBranchPin> row, platform::ProviderContainer *container,
                            QString id, json::object body,
                            std::function<void(std::exception_ptr)> done)
{
    const state::StaleMarker branchesStale(*container, {QStringLiteral("/branches")});
    std::exception_ptr failure;
    try {
        auto request = state::requestOf<api::UpdateBranchRequest>(body);
        const auto api = container->read(state::apiProvider);
        (void)co_await api->branches().patchBranch(id, std::move(request));
    } catch (...) {
        // Keeps the exception instead of letting it leave the coroutine. An error while building
        // the request and one from the call itself then reach the callback the same way, and a
        // null pointer means success.
        failure = std::current_exception();
    }
    if (!failure) {
        // The reload is the wizard's progress: it runs whether or not the row still stands.
        branchesStale();
        container->invalidate(state::branchesProvider);
    }
    // The callback captures the row as a bare this, so it may run only while the row still exists.
    if (row)
        done(failure);
}

// The coroutine holds its own shared_ptr to the locator, which keeps the locator alive across the
// await even if the row goes away. The callback is skipped in that case, because it captures the
// row.
QCoro::Task<> locateBranch(QPointer<SetupBranchPin> row, std::shared_ptr<SetupLocator> locator,
                           std::function<void(LocationResult)> done)
{
    LocationResult result = co_await locator->locate();
    if (row)
        done(result);
}

} // namespace

QCoro::Task<LocationResult> UnsupportedLocator::locate()
{
    co_return LocationResult{std::nullopt, LocationFailure::Unsupported};
}

// The default locator answers at once with Unsupported and no point, so a container that does not
// replace this provider gets that failure on each locate press.
const platform::Provider<std::shared_ptr<SetupLocator>> setupLocatorProvider{
    "setupLocatorProvider", [](const platform::Ref &) -> std::shared_ptr<SetupLocator> {
        return std::make_shared<UnsupportedLocator>();
    }};

// The spec is built on the first call and shared by the drafts of all rows. It is static and
// const, so references to it stay valid until the program ends.
const state::FormSpec &branchPinForm()
{
    static const state::FormSpec spec = [] {
        state::FormSpec out;
        // The key is captured as a plain pointer, which holds because both callers pass string
        // literals. When the value cannot be read as a number, the key is left out of the body
        // instead of being written as null.
        const auto coordinate = [](const char *key) {
            return state::numberField(QString::fromLatin1(key), QStringLiteral("setup.pinAt"))
                .required()
                .range(-180, 180)
                .writeWith([key](json::object &body, const QVariant &value) {
                    if (const auto number = coordinateOf(value))
                        body[key] = *number;
                });
        };
        // The pasted text is a field of the form but is not sent; paste turns it into the two
        // coordinates, and those are what the request carries.
        out.fields = {
            state::textField(QStringLiteral("paste"), QStringLiteral("setup.pastePin"))
                .notSent()
                .leftToRight()
                .placeholderAsIs(QStringLiteral("https://maps.google.com/… · 30.0444, 31.2357")),
            state::numberField(QStringLiteral("radius"), QStringLiteral("setup.radius"))
                .required()
                .range(10, 5000)
                .wireName(QStringLiteral("geo_radius_meters"))
                .writeWith([](json::object &body, const QVariant &value) {
                    // The wire value is a whole number of metres, so a fraction is rounded to the
                    // nearest: 249.6 is sent as 250.
                    if (const auto number = coordinateOf(value))
                        body["geo_radius_meters"] = std::int64_t(std::llround(*number));
                }),
            coordinate("latitude"),
            coordinate("longitude"),
        };
        return out;
    }();
    return spec;
}

// ---- One branch --------------------------------------------------------------------------

SetupBranchPin::SetupBranchPin(platform::ProviderContainer &container, api::Branch branch,
                               bool mayEdit, std::function<void()> toggle,
                               std::function<void()> saved, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_branch(std::move(branch))
    , m_mayEdit(mayEdit)
    , m_toggle(std::move(toggle))
    , m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("setup-pin-") + m_branch.id);
    const state::Translator t = m_container.read(state::tProvider);
    // The draft must exist before seed runs, since seed reads the paste text from it and loads the
    // saved record into it.
    m_draft = std::make_unique<state::FormDraft>(branchPinForm(), t);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new kit::DashListRow(m_branch.name);
    m_header->setObjectName(QStringLiteral("setup-pin-toggle-") + m_branch.id);
    m_header->setAction([this] {
        if (m_toggle)
            m_toggle();
    });
    column->addWidget(m_header);
    // The editor is made the first time the row opens: most rows of a long list stay closed.
    m_editor = new QWidget;
    m_editor->hide();
    column->addWidget(m_editor);
    seed();
    refresh();
}

SetupBranchPin::~SetupBranchPin() = default;

// A pin counts as saved only when both coordinates are present; one alone is treated as no pin.
std::optional<LatLng> SetupBranchPin::savedPin() const
{
    if (m_branch.latitude && m_branch.longitude)
        return LatLng{*m_branch.latitude, *m_branch.longitude};
    return std::nullopt;
}

// Radius to show for the saved branch. A missing, zero or negative radius becomes 200, while a
// stored 5 is shown as 5, which canSave then refuses until the user raises it to at least 10.
double SetupBranchPin::savedRadius() const
{
    const qint64 stored = m_branch.geoRadiusMeters.value_or(0);
    return stored >= 1 ? double(stored) : 200.0;
}

// Resets the point and the draft to the saved branch and drops unsaved edits to them, so callers
// must check m_touched first. The paste text is copied through the new record so that loading does
// not clear it. Without a saved pin the coordinate keys are left out.
void SetupBranchPin::seed()
{
    m_pin = savedPin();
    json::object record;
    record["paste"] = m_draft->text(QStringLiteral("paste")).toStdString();
    record["geo_radius_meters"] = savedRadius();
    if (m_pin) {
        record["latitude"] = m_pin->latitude;
        record["longitude"] = m_pin->longitude;
    }
    m_draft->load(record);
    // The constructor calls seed before the radius input exists. In that case buildEditor copies
    // the radius from the draft later.
    if (m_radius)
        m_radius->setValue(savedRadius());
}

// Creates the editor's widgets once; m_form being set marks it as built. m_saveButton is created
// near the end and is what refresh tests, so a refresh triggered halfway through stops before it
// touches widgets that are still null.
void SetupBranchPin::buildEditor()
{
    if (m_form)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    auto *column = new QVBoxLayout(m_editor);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(16);
    QWidget *divider = setupDivider();
    column->addWidget(divider);

    m_form = new pages::FormView(*m_draft, t, QStringLiteral("setup-pin-") + m_branch.id);
    // The coordinates remain fields of the form so that they are checked and sent with it, but
    // they are filled in by paste and not typed by hand.
    m_form->setFieldVisible(QStringLiteral("latitude"), false);
    m_form->setFieldVisible(QStringLiteral("longitude"), false);
    m_radius = new kit::DashNumberInput;
    m_radius->setObjectName(QStringLiteral("setup-radius-") + m_branch.id);
    m_radius->setRange(10, 5000);
    m_radius->setStep(50);
    m_radius->setDecimals(0);
    m_radius->setSuffix(t(QStringLiteral("setup.metres")));
    m_radius->setAccessibleName(t(QStringLiteral("setup.radius")));
    m_radius->setAllowEmpty(false);
    m_radius->setMaximumWidth(320);
    m_radius->setPresets({100, 200, 300, 500}, [t](double value) {
        return state::jsNumberString(value) + u' ' + t(QStringLiteral("setup.metres"));
    });
    m_radius->setOnChanged([this](std::optional<double> value) { setRadius(value); });
    // The presets wrap under the input: the height they need at the field's width is asked
    // here, as the page's layouts would otherwise squeeze the input.
    if (const int height = m_radius->heightForWidth(320); height > 0)
        m_radius->setMinimumHeight(height + 8);
    // The form keeps the radius and checks it; the kit's number field with its presets edits it.
    m_form->setFieldVisible(QStringLiteral("radius"), false);
    // Editing the paste field lands here. Comparing with m_lastPaste keeps a change that paste
    // itself wrote to the draft from being parsed a second time.
    m_form->setOnChanged([this](const QString &key) {
        if (key == u"paste" && m_draft->text(key) != m_lastPaste)
            paste(m_draft->text(key));
        refresh();
    });

    auto *entry = new QWidget;
    auto *entryLine = new QBoxLayout(QBoxLayout::LeftToRight, entry);
    m_entryLine = entryLine;
    entryLine->setContentsMargins(0, 0, 0, 0);
    entryLine->setSpacing(16);
    auto *locateGroup = new QWidget;
    locateGroup->setObjectName(QStringLiteral("setup-locate-group"));
    auto *locateColumn = new QVBoxLayout(locateGroup);
    locateColumn->setContentsMargins(0, 0, 0, 0);
    locateColumn->setSpacing(6);
    locateColumn->addWidget(rulesText(t(QStringLiteral("setup.pinHere")), true, true));
    m_locate = new kit::DashButton(t(QStringLiteral("setup.useMyLocation")));
    m_locate->setObjectName(QStringLiteral("setup-locate-") + m_branch.id);
    m_locate->setIcon(QStringLiteral("locate-fixed"));
    m_locate->setAction([this] { locate(); });
    locateColumn->addWidget(m_locate);
    locateColumn->addStretch(1);
    entryLine->addWidget(locateGroup);
    auto *pasteGroup = new QWidget;
    pasteGroup->setObjectName(QStringLiteral("setup-paste-group"));
    auto *pasteColumn = new QVBoxLayout(pasteGroup);
    pasteColumn->setContentsMargins(0, 0, 0, 0);
    pasteColumn->setSpacing(4);
    // The field is moved out of the form's own layout to sit beside the locate button. refresh
    // still reaches it through m_form.
    pasteColumn->addWidget(m_form->takeField(QStringLiteral("paste")));
    m_pasteError = pinAlert(QStringLiteral("setup-paste-error-") + m_branch.id);
    pasteColumn->addWidget(m_pasteError);
    entryLine->addWidget(pasteGroup, 1);
    column->addWidget(entry);

    m_locateError = pinAlert(QStringLiteral("setup-locate-error-") + m_branch.id);
    column->addWidget(m_locateError);
    column->addWidget(m_form);
    auto *radiusGroup = new QWidget;
    auto *radiusColumn = new QVBoxLayout(radiusGroup);
    radiusColumn->setContentsMargins(0, 0, 0, 0);
    radiusColumn->setSpacing(6);
    QLabel *radiusLabel = rulesText(t(QStringLiteral("setup.radius")), false, false);
    radiusLabel->setFont(design::DashType::bodyStrong().font());
    radiusColumn->addWidget(radiusLabel);
    radiusColumn->addWidget(m_radius);
    radiusColumn->addWidget(rulesText(t(QStringLiteral("setup.radiusHint")), true, true));
    m_radiusError = pinAlert(QStringLiteral("setup-radius-error-") + m_branch.id);
    radiusColumn->addWidget(m_radiusError);
    column->addWidget(radiusGroup);

    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("setup-pin-bar"));
    auto *barLine = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    m_barLine = barLine;
    barLine->setContentsMargins(12, 10, 12, 10);
    barLine->setSpacing(12);
    auto *summary = new QWidget;
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(4);
    m_summary = rulesText(t(QStringLiteral("setup.pinNone2")), true, false);
    m_summary->setObjectName(QStringLiteral("setup-pin-none"));
    summaryColumn->addWidget(m_summary);
    m_pinLine = new QWidget;
    auto *pinLine = new QHBoxLayout(m_pinLine);
    pinLine->setContentsMargins(0, 0, 0, 0);
    pinLine->setSpacing(6);
    pinLine->addWidget(rulesText(t(QStringLiteral("setup.pinAt")), false, false));
    m_pinAt = rulesText({}, false, false);
    m_pinAt->setObjectName(QStringLiteral("setup-pin-at"));
    m_pinAt->setFont(design::DashType::mono().font());
    // Keeps the coordinates reading left to right when the interface language runs right to left,
    // so latitude and longitude do not swap places on screen.
    m_pinAt->setLayoutDirection(Qt::LeftToRight);
    m_pinAt->setWordWrap(false);
    pinLine->addWidget(m_pinAt);
    pinLine->addWidget(rulesText(QStringLiteral("·"), true, false));
    auto *maps = new kit::DashButton(t(QStringLiteral("setup.checkOnMaps")));
    maps->setObjectName(QStringLiteral("setup-check-maps"));
    maps->setVariant(kit::DashButtonVariant::Link);
    maps->setButtonSize(kit::DashButtonSize::Compact);
    maps->setIcon(QStringLiteral("external-link"));
    // The point is read at the moment of the press, so the link follows the point being edited,
    // saved or not. Nothing happens without a point or when no opener is provided.
    maps->setAction([this] {
        if (!m_pin)
            return;
        const shell::LinkOpener opener = m_container.read(shell::linkOpenerProvider);
        if (opener)
            platform::runDetached(opener(mapsLink(*m_pin)), "open the map");
    });
    pinLine->addWidget(maps);
    pinLine->addStretch(1);
    summaryColumn->addWidget(m_pinLine);
    m_notEgypt = pinAlert(QStringLiteral("setup-pin-not-egypt"), true);
    m_notEgypt->setText(t(QStringLiteral("setup.pinNotEgypt")));
    summaryColumn->addWidget(m_notEgypt);
    barLine->addWidget(summary, 1);
    m_saveButton = new kit::DashButton;
    m_saveButton->setObjectName(QStringLiteral("setup-save-pin-") + m_branch.id);
    m_saveButton->setVariant(kit::DashButtonVariant::Primary);
    m_saveButton->setAction([this] { save(); });
    barLine->addWidget(m_saveButton, 0, Qt::AlignBottom | Qt::AlignTrailing);
    column->addWidget(bar);
    // seed ran before this input was made, so the value waiting in the draft is copied over here.
    if (const auto radius = m_draft->number(QStringLiteral("radius")))
        m_radius->setValue(*radius);
}

void SetupBranchPin::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void SetupBranchPin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrange();
}

// Picks the direction of the two lines from the current width. It does nothing before the editor
// is built, which is why setOpen calls it again after building. A row 599 wide that is not phone
// sized keeps the locate and paste groups side by side but puts the save button below the summary.
void SetupBranchPin::arrange()
{
    // Phone widths stack the locate group above the paste group.
    const auto direction
        = kit::DashBreakpoints::isPhone(this) ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The direction is set only when it differs, because this runs on every resize and a change
    // makes the layout start over.
    if (m_entryLine && m_entryLine->direction() != direction)
        m_entryLine->setDirection(direction);
    // The save button goes under the point once the row cannot hold both side by side.
    const auto bar = direction == QBoxLayout::TopToBottom || width() < 600
                         ? QBoxLayout::TopToBottom
                         : QBoxLayout::LeftToRight;
    if (m_barLine && m_barLine->direction() != bar)
        m_barLine->setDirection(bar);
}

// Takes fresh data for the same branch. The comparison has to come before m_branch is overwritten.
// The draft is seeded again only when the saved location changed and the user has not touched the
// row, so a reload does not wipe out an edit in progress.
void SetupBranchPin::setBranch(const api::Branch &branch, bool mayEdit)
{
    const bool moved = branch.latitude != m_branch.latitude
                       || branch.longitude != m_branch.longitude
                       || branch.geoRadiusMeters != m_branch.geoRadiusMeters;
    m_branch = branch;
    m_mayEdit = mayEdit;
    if (moved && !m_touched)
        seed();
    refresh();
}

// Closing hides the editor but keeps its widgets and the draft, so unsaved input is still there
// when the row opens again. A row that has not been opened does not build its editor here.
void SetupBranchPin::setOpen(bool open)
{
    m_open = open;
    if (open)
        buildEditor();
    m_editor->setVisible(open);
    arrange();
    refresh();
}

std::optional<double> SetupBranchPin::radius() const
{
    return m_draft->number(QStringLiteral("radius"));
}

// Returns a translation key, not the text itself. An empty field is no error, since the branch may
// already have a point. Text that gives no point and has no specific problem gets the general
// message at the end.
std::optional<QString> SetupBranchPin::pasteError() const
{
    const QString text = m_draft->text(QStringLiteral("paste")).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const PinParse parsed = parsePin(text);
    if (parsed.point)
        return std::nullopt;
    switch (parsed.problem) {
    case PinProblem::ShortLink:
        return QStringLiteral("setup.pinShortLink");
    case PinProblem::OutOfRange:
        return QStringLiteral("setup.pinOutOfRange");
    case PinProblem::None:
        break;
    }
    return QStringLiteral("setup.pinNone");
}

// Saving needs edit rights, a point and a radius from 10 to 5000 inclusive, plus something that
// differs from the saved branch. refresh uses the result to enable the button, and save tests it
// again.
bool SetupBranchPin::canSave() const
{
    const auto r = radius();
    const bool radiusOk = r && std::isfinite(*r) && *r >= 10 && *r <= 5000;
    if (!m_mayEdit || !m_pin || !radiusOk)
        return false;
    const auto saved = savedPin();
    if (!saved || saved->latitude != m_pin->latitude || saved->longitude != m_pin->longitude)
        return true;
    // The point is unchanged here, so the radius decides. A branch with coordinates but no stored
    // radius shows 200 and can be saved as it stands, while a stored 300 needs another number
    // first.
    return !m_branch.geoRadiusMeters || *r != double(*m_branch.geoRadiusMeters);
}

// Text that does not parse, or an emptied field, leaves the earlier point in place; pasteError
// reports the unreadable text separately. For "30.0444, 31.2357" the point goes into both m_pin
// and the draft's coordinate fields.
void SetupBranchPin::paste(const QString &text)
{
    m_touched = true;
    // Recorded before the draft is written, so that a change notice from that write finds the same
    // text and does not call back into this method.
    m_lastPaste = text;
    if (m_draft->text(QStringLiteral("paste")) != text)
        m_draft->setValue(QStringLiteral("paste"), text);
    if (!text.trimmed().isEmpty()) {
        if (const PinParse parsed = parsePin(text); parsed.point) {
            // canSave and the display read m_pin, but the request body comes from the draft, so
            // the two must change together.
            m_pin = parsed.point;
            m_draft->assign(QStringLiteral("latitude"), state::jsNumberString(m_pin->latitude));
            m_draft->assign(QStringLiteral("longitude"), state::jsNumberString(m_pin->longitude));
        }
    }
    refresh();
}

// An emptied input clears the draft's radius. A value that is not finite is stored as the text the
// user typed, or as "NaN" if there is none, so that the form's check sees bad input and not an
// empty field.
void SetupBranchPin::setRadius(std::optional<double> radius)
{
    m_touched = true;
    QString text;
    if (radius && std::isfinite(*radius))
        text = state::jsNumberString(*radius);
    else if (radius)
        text = (m_radius ? m_radius->typed() : std::nullopt).value_or(QStringLiteral("NaN"));
    m_draft->setValue(QStringLiteral("radius"), text);
    refresh();
}

// Ignores presses without edit rights or while a search is running. m_locating is set before the
// task starts and cleared by its callback, and a failure is kept in m_failure for refresh to show.
void SetupBranchPin::locate()
{
    if (!m_mayEdit || m_locating)
        return;
    m_touched = true;
    m_locating = true;
    refresh();
    platform::runDetached(locateBranch(QPointer<SetupBranchPin>(this),
                                       m_container.read(setupLocatorProvider),
                                       [this](LocationResult result) {
                                           m_locating = false;
                                           m_failure = result.failure;
                                           refresh();
                                       }),
                          "locate the branch");
}

// Sends the draft once the form's own check passes. The button's enabled state follows canSave and
// not m_saving, so the second test here is what stops a repeated press from sending twice.
void SetupBranchPin::save()
{
    if (!canSave() || m_saving)
        return;
    // The form is needed for submit and for showing a failure, so it is built here if the row has
    // not been opened yet.
    buildEditor();
    if (!m_form->submit())
        return;
    m_saving = true;
    refresh();
    platform::runDetached(
        sendBranchPin(QPointer<SetupBranchPin>(this), &m_container, m_branch.id, m_draft->body(),
                      [this, name = m_branch.name](std::exception_ptr failure) {
                          m_saving = false;
                          if (failure) {
                              // The form shows the failure. m_touched stays true, so a later
                              // reload does not overwrite the values the user may want to send
                              // again.
                              m_form->failed(failure);
                              refresh();
                              return;
                          }
                          m_draft->submitSucceeded();
                          // Cleared so that the reloaded branch can seed the draft again when it
                          // arrives through setBranch.
                          m_touched = false;
                          refresh();
                          const state::Translator t = m_container.read(state::tProvider);
                          kit::DashToast::success(this, t(QStringLiteral("setup.pinSaved"),
                                                          textArgs({{"name", name}})));
                          // Runs last because the step reacts by closing this row and opening
                          // another, so the row's own state has to be settled first.
                          if (m_saved)
                              m_saved();
                      }),
        "save the branch's location");
}

// Brings the widgets in line with the current state and may be called at any time. The header
// describes the saved branch, while the editor below shows the point being edited, so the two can
// differ until a save has been reloaded.
void SetupBranchPin::refresh()
{
    if (!m_header)
        return; // still building
    const state::Translator t = m_container.read(state::tProvider);
    const bool pinned = state::branchPinned(m_branch);
    const QString summary
        = pinned ? t(QStringLiteral("setup.pinnedSummary"),
                     textArgs({{"radius", QString::number(m_branch.geoRadiusMeters.value_or(0))}}))
                 : t(QStringLiteral("setup.notPinned"));
    const QString action
        = m_open ? t(QStringLiteral("common.close"))
                 : t(pinned ? QStringLiteral("common.edit") : QStringLiteral("setup.pinIt"));
    m_header->setSubtitle(summary);
    m_header->setIcon(pinned ? QStringLiteral("check-circle-2") : QStringLiteral("map-pin"));
    m_header->setValue(action, false);
    m_header->setExpanded(m_open);
    m_header->setSemanticLabel(m_branch.name + QStringLiteral(", ") + summary + QStringLiteral(", ")
                               + action);
    if (!m_saveButton)
        return; // the editor is not made until the row first opens

    const auto error = pasteError();
    m_pasteError->setText(error ? t(*error) : QString());
    m_pasteError->setVisible(error.has_value());
    // The message is shown in m_pasteError, so the field's own error text is cleared to avoid
    // showing a second one.
    if (auto *field = m_form->textField(QStringLiteral("paste")))
        field->setErrorText(std::nullopt);
    m_form->setFieldEnabled(QStringLiteral("paste"), m_mayEdit);
    m_radius->setInputEnabled(m_mayEdit);
    m_locate->setPressEnabled(m_mayEdit);
    m_locate->setLoading(m_locating);
    if (m_failure) {
        const char *keys[3] = {"setup.pinNoGeo", "setup.pinDenied", "setup.pinUnavailable"};
        // The failure's number picks the key, and values above 2 share the last one, which keeps
        // the index inside the array.
        m_locateError->setText(t(QString::fromLatin1(keys[std::min(int(*m_failure), 2)])));
    }
    m_locateError->setVisible(m_failure.has_value());
    const auto radiusMessage = m_draft->checkMessage(QStringLiteral("radius"));
    m_radiusError->setText(radiusMessage.value_or(QString()));
    // An untouched row does not show a radius message, even when the stored radius is out of
    // range.
    m_radiusError->setVisible(radiusMessage.has_value() && m_touched);

    m_summary->setVisible(!m_pin);
    m_pinLine->setVisible(m_pin.has_value());
    const bool notEgypt = m_pin && !inEgypt(*m_pin);
    // A live region: told as a pin outside Egypt brings it up.
    if (notEgypt && m_notEgypt->isHidden())
        kit::dashAnnounce(m_notEgypt);
    m_notEgypt->setVisible(notEgypt);
    if (m_pin)
        m_pinAt->setText(fmtLatLng(*m_pin));
    m_saveButton->setLabel(
        pinned ? t(QStringLiteral("setup.savePin"))
               : t(QStringLiteral("setup.pinBranch"), textArgs({{"name", m_branch.name}})));
    m_saveButton->setLoading(m_saving);
    m_saveButton->setPressEnabled(canSave());
}

// ---- The step ----------------------------------------------------------------------------

SetupBranchesStep::SetupBranchesStep(platform::ProviderContainer &container,
                                     std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                     QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
}

// Gives null for an unknown id and also for a row whose widget has been destroyed, so callers must
// test the result.
SetupBranchPin *SetupBranchesStep::row(const QString &id) const
{
    const auto found = m_rows.find(id);
    return found == m_rows.end() ? nullptr : found->second.data();
}

// Entry point for new data. Existing rows are updated in place where possible, because a rebuild
// discards their drafts.
void SetupBranchesStep::setBranches(const QList<api::Branch> &branches, bool mayEdit)
{
    m_branches = branches;
    m_mayEdit = mayEdit;
    // The first branch without a pin is opened on the first call only, so later reloads respect
    // what the user has opened or closed since.
    if (!m_seeded) {
        m_seeded = true;
        for (const api::Branch &branch : branches) {
            if (!state::branchPinned(branch)) {
                m_open = branch.id;
                break;
            }
        }
    }
    const state::Translator t = m_container.read(state::tProvider);
    // Fingerprint of what requires new rows: language, edit right, and the ids in order. With
    // language "en", edit rights and ids a and b it is "en1" followed by a and b, each ended by
    // the separator. The separator keeps ids "ab", "c" from matching "a", "bc".
    QString structure = t.language() + (mayEdit ? u'1' : u'0');
    for (const api::Branch &branch : branches)
        structure += branch.id + u'\x1e';
    if (structure != m_structure) {
        m_structure = structure;
        rebuild();
    }
    for (const api::Branch &branch : branches) {
        if (SetupBranchPin *pin = row(branch.id))
            pin->setBranch(branch, mayEdit);
    }
    showOpen();
}

void SetupBranchesStep::rebuild()
{
    // takeAt hands over the layout item but not its widget, so both are released here. The widgets
    // go through deleteLater because a rebuild may be reached from one of their own handlers.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    // The old rows live on until the event loop deletes them; clearing the map keeps later updates
    // from reaching them.
    m_rows.clear();
    const state::Translator t = m_container.read(state::tProvider);
    if (m_branches.isEmpty()) {
        auto *add = new kit::DashButton(t(QStringLiteral("setup.addBranch")));
        add->setVariant(kit::DashButtonVariant::Primary);
        add->setIcon(QStringLiteral("plus"));
        add->setObjectName(QStringLiteral("setup-add-branch"));
        add->setAction(
            [navigator = m_navigator] { navigator->go(QStringLiteral("/branches?edit=new")); });
        add->setOnIntent([container = &m_container] {
            shell::prefetchRoute(*container, QStringLiteral("/branches?edit=new"));
        });
        auto *empty = new kit::DashEmptyState(t(QStringLiteral("setup.noBranches")),
                                              t(QStringLiteral("setup.noBranchesHint")),
                                              QStringLiteral("map-pin"), add);
        empty->setObjectName(QStringLiteral("setup-no-branches"));
        m_column->addWidget(empty);
        return;
    }
    if (!m_mayEdit)
        m_column->addWidget(rulesNote(QStringLiteral("triangle-alert"),
                                      t(QStringLiteral("setup.pinNoAccess")), true,
                                      QStringLiteral("setup-pin-no-access")));
    for (const api::Branch &branch : m_branches) {
        // The id is copied into both callbacks, since the loop's reference to the branch does not
        // last beyond this pass or a later change of m_branches.
        const QString id = branch.id;
        auto *pin = new SetupBranchPin(
            m_container, branch, m_mayEdit, [this, id] { toggle(id); }, [this, id] { saved(id); });
        QWidget *card = setupBox();
        card->setObjectName(QStringLiteral("setup-pin-card-") + id);
        auto *inside = new QVBoxLayout(card);
        inside->setContentsMargins(1, 1, 1, 1);
        inside->addWidget(pin);
        m_rows[id] = pin;
        m_column->addWidget(card);
    }
}

// Applies m_open to every row, which closes the others when one opens. With m_open empty, all rows
// are closed.
void SetupBranchesStep::showOpen()
{
    for (auto &[id, pin] : m_rows) {
        if (pin)
            pin->setOpen(m_open && *m_open == id);
    }
}

// Pressing the open row closes it; pressing another moves the single open place to that one.
void SetupBranchesStep::toggle(const QString &id)
{
    m_open = m_open && *m_open == id ? std::nullopt : std::optional(id);
    showOpen();
}

// Searches from the top of the list, not from the saved row. m_branches may still hold the data
// from before the save, so the saved id is skipped explicitly. With A just saved, B pinned and C
// not, C opens; if none is left, all rows close.
void SetupBranchesStep::saved(const QString &id)
{
    m_open.reset();
    for (const api::Branch &branch : m_branches) {
        if (branch.id != id && !state::branchPinned(branch)) {
            m_open = branch.id;
            break;
        }
    }
    showOpen();
}

} // namespace velto::team
