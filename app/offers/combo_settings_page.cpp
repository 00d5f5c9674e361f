/*
 * Shows the combo settings of the chosen organisation: a form, and under it a card where each
 * selling branch can depart from the channels set for all. The page boils access rights,
 * organisation and load state down to a shape text and rebuilds its content when that text
 * changes; the branch card does the same with a shape of its own. The form's fields go out
 * together through its save, while a branch's choice is written at once by a request of its own.
 * That branch's selects then stay disabled until a reload of the settings has been seen to begin
 * and end.
 */
#include "offers/combo_settings_page.h"

#include "design/clipped_text.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/first_frame.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "shell/access_panels.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace velto::offers {

namespace {

// Below this the branch table keeps its width inside a horizontal scroll.
constexpr int kWideTableWidth = 576;
constexpr int kChoiceCellWidth = 112;
// On a phone a cell stands beside its channel's name, with room for the longer "follow" label.
constexpr int kPhoneCellWidth = 144;

// Decides whether the form can be changed. It also opens the page to someone who lacks the right
// to read the settings.
const QString kEditCapability = QStringLiteral("menu.combos.edit");

// Why the page is read-only, on a tinted, rounded box.
class ReadOnlyNote : public QWidget
{
public:
    ReadOnlyNote(const QString &text, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        QLabel *label = kit::styledLabel(text, design::DashType::body(),
                                         design::VeltoTheme::of(parent).colors().textMuted, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        column->addWidget(label);
    }

protected:
    // Draws its own background, since a plain QWidget has none of this shape. The box follows
    // rect(), so it grows with the wrapped text.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(shape,
                         design::withAlpha(design::VeltoTheme::of(this).colors().surface, 0.6));
    }
};

// The body is taken by value and lives in the coroutine's frame during the request. The record
// handed back is the service's answer, not what was sent, so the form goes on from what was really
// stored. A failure leaves as an exception for the form's host.
QCoro::Task<pages::FormSaved> saveComboSettings(std::shared_ptr<api::DashboardApi> api,
                                                boost::json::object body)
{
    const api::ComboSettings saved = co_await api->menu().putSettings(comboSettingsWrite(body));
    pages::FormSaved done;
    done.record = saved.toJson();
    co_return done;
}

// Called while the base class is being set up, so it works from the container alone and touches
// nothing of the form. The stale paths are the same ones writeBranchChannels() marks: both ways of
// saving lead to the same reload.
pages::FormHostSpec comboHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("cmb-form");
    host.fieldPrefix = QStringLiteral("cmb");
    host.stale = stale::comboSettings();
    host.successText = container.read(state::tProvider)(QStringLiteral("combos.settings.saved"));
    host.save = saveComboSettings;
    return host;
}

// Sends a branch's new exceptions, or their removal once none is left, then marks what depends
// on them stale.
QCoro::Task<> writeBranchChannels(QPointer<ComboSettingsForm> form,
                                  platform::ProviderContainer *container, QString branchId,
                                  api::ChannelOverride sell, std::function<void(bool taken)> done)
{
    const state::StaleMarker marked(*container, stale::comboSettings());
    const state::Translator t = container->read(state::tProvider);
    const auto api = container->read(state::apiProvider);
    try {
        // Once the last exception is set back to follow, nothing is left to store and the branch's
        // record is deleted instead of written empty.
        if (overrideSetsAny(sell))
            co_await api->menu().putBranchChannels(std::move(sell), branchId);
        else
            co_await api->menu().deleteBranchChannels(branchId);
    } catch (...) {
        // The callback holds a plain pointer to the form, so it may run only while the guarded
        // pointer is still set. After a failure nothing is marked stale, as nothing was stored.
        if (form) {
            kit::DashToast::error(form, state::requestErrorText(std::current_exception(), t));
            done(false);
        }
        co_return;
    }
    // Runs even when the form has gone, because the write took place and other readers of the
    // settings have to hear of it.
    marked();
    if (form) {
        kit::DashToast::success(form, t(QStringLiteral("combos.settings.branchSaved")));
        done(true);
    }
}

// Plain text matters here, as branch names pass through: a name with angle brackets or an
// ampersand shows as typed instead of being read as markup.
QLabel *sectionHeading(const QString &text, const design::VeltoTextStyle &style, QWidget *parent)
{
    QLabel *label = kit::styledLabel(text, style, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Builds the card's frame and headings; its rows come from showBranches(). The right to edit is
// fixed for the life of the form: the page makes a new one when it changes.
ComboSettingsForm::ComboSettingsForm(platform::ProviderContainer &container, QString orgId,
                                     bool canEdit, QWidget *parent)
    : FormPage(container, comboSettingsForm(), comboHost(container), {}, parent)
    , m_orgId(std::move(orgId))
    , m_canEdit(canEdit)
{
    setObjectName(QStringLiteral("cmb-form-") + m_orgId);
    const state::Translator t = container.read(state::tProvider);
    // Without the right to edit, the fields stay readable but are disabled.
    for (const state::FormField &field : draft().spec().fields)
        form()->setFieldEnabled(field.key, m_canEdit);
    // The margin's input carries the page's short name for it, as its element does.
    if (kit::DashTextField *margin = form()->textField(QStringLiteral("min_margin")))
        margin->input()->setObjectName(QStringLiteral("cmb-margin"));
    // The note goes in at the top, above the fields, and the save bar is hidden because there is
    // nothing to send.
    if (!m_canEdit) {
        auto *note = new ReadOnlyNote(t(QStringLiteral("combos.settings.readOnly")), this);
        note->setObjectName(QStringLiteral("cmb-ro"));
        column()->insertWidget(0, note);
        saveBar()->hide();
    }
    auto *card = new kit::DashCard(nullptr, this, kit::DashBreakpoints::isPhone(this) ? 16 : 20);
    card->setObjectName(QStringLiteral("cmb-branches"));
    auto *inside = new QWidget;
    m_branchBox = new QVBoxLayout(inside);
    m_branchBox->setContentsMargins(0, 0, 0, 0);
    m_branchBox->setSpacing(8);
    m_branchBox->addWidget(sectionHeading(t(QStringLiteral("combos.settings.branchesTitle")),
                                          design::DashType::sectionTitle(), inside));
    m_branchBox->addWidget(sectionHeading(t(QStringLiteral("combos.settings.branchesHint")),
                                          design::DashType::small(), inside));
    card->setChild(inside);
    // Goes in before the last item of the column, which stays last.
    column()->insertWidget(column()->count() - 1, card);
    // The branches' selects come after the page's first frame: made with the form, they kept the
    // open past a frame. Until then their card shows its loading lines.
    m_firstFrame = new pages::FirstFrame(this, [this] { showBranches(); });
    // Named with its class because a virtual call in a constructor reaches no further than this
    // class. It comes after the card's column and the first-frame watcher, since showBranches()
    // uses both.
    ComboSettingsForm::follow();
}

// Finds the select by the object name showBranches() gives it, so the two patterns have to change
// together. The result is null for a channel not in the list and while the rows are not built.
kit::DashSelect *ComboSettingsForm::cell(const QString &branchId, ComboChannel channel) const
{
    for (const ComboChannelInfo &info : comboChannels())
        if (info.channel == channel)
            return findChild<kit::DashSelect *>(
                QStringLiteral("cmb-cell-%1-%2").arg(branchId, QString::fromLatin1(info.wire)));
    return nullptr;
}

// Covers both halves of a write: the request under way, and the time after it until the reloaded
// settings arrive. Without the second half the selects could be used while they still show the old
// choice.
bool ComboSettingsForm::branchSaving(const QString &branchId) const
{
    return m_saving.contains(branchId) || m_awaitingReload.contains(branchId);
}

// Takes in new settings and branches and redraws the card. The latest settings are kept in
// m_settings, so a run in which the provider has no value does not empty them.
void ComboSettingsForm::follow()
{
    const auto settings = m_watcher.watch(comboSettingsProvider(m_orgId));
    if (const api::ComboSettings *value = settings.value()) {
        m_settings = *value;
        // The record the form compares with; what the user typed stays.
        load(value->toJson());
    }
    // A written branch's selects wait for the reload its stale mark started.
    if (settings.isLoading())
        m_reloadSeen = true;
    else if (m_reloadSeen) {
        // A reload that was seen loading has now ended. Without the flag, a run caused by the
        // branch list between the write and the start of the reload would free the selects too
        // early.
        m_reloadSeen = false;
        m_awaitingReload.clear();
    }
    // Kept as a member because showBranches() also runs after a resize, a choice or the first
    // frame, when nothing is being watched.
    m_branchList = m_watcher.watch(state::branchesProvider);
    showBranches();
}

// Looks at the draft alone. The branch choices do not count, as each has been sent on its own by
// then.
bool ComboSettingsForm::prepare()
{
    return draft().dirty();
}

void ComboSettingsForm::resizeEvent(QResizeEvent *event)
{
    FormPage::resizeEvent(event);
    const bool narrow = width() < kWideTableWidth;
    // Only crossing the limit drops the shape: going from 600 to 560 wide changes the layout,
    // going from 560 to 500 does not. showBranches() is called in either case, because it tests
    // for a phone width itself.
    if (narrow != m_narrow) {
        m_narrow = narrow;
        m_branchShape.reset();
    }
    showBranches();
}

void ComboSettingsForm::chooseBranch(const QString &branchId, ComboChannel channel, ComboTri choice)
{
    // A branch takes one write at a time. A second choice would start from settings that lack the
    // first one, and sending it would undo that.
    if (!m_settings || !m_canEdit || branchSaving(branchId))
        return;
    const api::ChannelOverride current = overrideOf(*m_settings, branchId);
    // Picking the value already in force ends here and sends no request.
    if (triOf(channelValue(current, channel)) == choice)
        return;
    // Three choices fold into an optional: follow gives no value, on gives true, off gives false.
    const std::optional<bool> value
        = choice == ComboTri::Inherit ? std::nullopt : std::optional<bool>(choice == ComboTri::On);
    m_saving.insert(branchId);
    m_branchShape.reset();
    showBranches();
    // The request carries the branch's whole set of exceptions, so overrideWith() starts from the
    // current one and changes a single channel. The others keep their values.
    platform::runDetached(
        writeBranchChannels(QPointer<ComboSettingsForm>(this), &m_container, branchId,
                            overrideWith(current, channel, value),
                            [this, branchId](bool taken) { branchWritten(branchId, taken); }),
        "save the branch's channels");
}

// After a failure the branch is free at once and shows its old choice again, as m_settings was not
// touched. After a success it passes from one set to the other and stays disabled until follow()
// sees the reload end.
void ComboSettingsForm::branchWritten(const QString &branchId, bool taken)
{
    m_saving.remove(branchId);
    // Its selects come back with the reload the stale mark started.
    if (taken)
        m_awaitingReload.insert(branchId);
    // On success the branch only changes sets, which leaves the shape text as it was, so the shape
    // is dropped to force the redraw.
    m_branchShape.reset();
    showBranches();
}

// Shows one of four bodies: loading lines, a failure with retry, a note that there are no
// branches, or the grid of selects. It reads stored state and watches nothing, so it may be called
// at any time once the card exists.
void ComboSettingsForm::showBranches()
{
    if (!m_branchBox)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const platform::AsyncValue<state::BranchList> &branches = m_branchList;
    // The watcher for the first frame is null for part of the constructor; that counts as not yet
    // passed.
    const bool framed = m_firstFrame && m_firstFrame->passed();
    const bool phone = kit::DashBreakpoints::isPhone(this);
    QStringList saving(m_saving.cbegin(), m_saving.cend());
    saving << QStringList(m_awaitingReload.cbegin(), m_awaitingReload.cend());
    // Sorted so that the same busy branches give the same text, whatever order the two sets list
    // them in.
    saving.sort();
    // The redraw hangs on this text. It takes in the language, the layout and the busy branches,
    // and further down the settings and the branch list. A value newly shown in the rows has to be
    // added, or a change to it would not appear.
    QString shape = t.language() + (phone ? QStringLiteral("|phone|") : QStringLiteral("|wide|"))
                    + (m_narrow ? QStringLiteral("narrow|") : QString())
                    + saving.join(QLatin1Char(','));
    if (!framed)
        shape += QStringLiteral("|first-frame");
    // Serialised whole, so a change to the general channels redraws the rows as well; their
    // "follow" labels depend on it.
    if (m_settings)
        shape += QString::fromStdString(boost::json::serialize(m_settings->toJson()));
    if (const state::BranchList *list = branches.value())
        for (const api::Branch &branch : **list)
            shape += QLatin1Char('|') + branch.id + branch.name;
    else
        // A reload after a failed first list keeps the failure, its retry busy.
        shape += state::failedFirst(branches)
                     ? QStringLiteral("|failed") + QString::number(branches.isLoading())
                     : QStringLiteral("|loading");
    if (m_branchShape == shape)
        return;
    m_branchShape = shape;
    // Takes the old grid and its selects along, as they are children of the body. On the first run
    // there is none, and deleting null does nothing.
    delete m_branchBody.data();
    auto *body = new QWidget;
    m_branchBody = body;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_branchBox->addWidget(body);
    const state::BranchList *list = branches.value();
    if (!framed || !list || !m_settings) {
        // The failure shows only when the first frame has passed, there is no list and its first
        // load failed. A list without settings still counts as loading, since the rows need both.
        if (!framed || list || !state::failedFirst(branches)) {
            QWidget *loading = kit::dashSkeleton(std::nullopt, 56, 12, body);
            loading->setObjectName(QStringLiteral("cmb-branches-loading"));
            rows->addWidget(loading);
            return;
        }
        // Retry drops the branch list so that it is read anew. The loading state is passed on to
        // keep the pane in place, with its button busy, during that read.
        auto *failed = new kit::DashErrorState(
            state::requestErrorText(branches.error(), t),
            [this] { m_container.invalidate(state::branchesProvider); }, branches.isLoading(),
            false, nullptr, {}, t(QStringLiteral("common.retry")));
        failed->setObjectName(QStringLiteral("cmb-branches-failed"));
        rows->addWidget(failed);
        return;
    }
    QList<api::Branch> selling;
    // A closed branch sells nothing: it has no exceptions to set.
    for (const api::Branch &branch : **list)
        if (state::isSelling(branch) && branch.isActive)
            selling << branch;
    // Also reached when the organisation has branches but none of them is both selling and active.
    if (selling.isEmpty()) {
        QLabel *none = sectionHeading(t(QStringLiteral("combos.settings.noBranches")),
                                      design::DashType::body(), body);
        none->setObjectName(QStringLiteral("cmb-no-branches"));
        rows->addWidget(none);
        return;
    }
    auto *grid = new QWidget;
    grid->setObjectName(phone ? QStringLiteral("cmb-branch-list")
                              : QStringLiteral("cmb-branch-table"));
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setHorizontalSpacing(12);
    cells->setVerticalSpacing(10);
    const auto channels = comboChannels();
    if (!phone) {
        // The name column stretches 14 to a channel's 10, so a long branch name gets more of the
        // spare width than a select.
        cells->setColumnStretch(0, 14);
        cells->addWidget(sectionHeading(t(QStringLiteral("combos.settings.branch")).toUpper(),
                                        design::DashType::tableHeader(), grid),
                         0, 0);
        for (std::size_t c = 0; c < channels.size(); ++c) {
            cells->setColumnStretch(int(c) + 1, 10);
            cells->addWidget(sectionHeading(t(QString::fromLatin1(channels[c].labelKey)).toUpper(),
                                            design::DashType::tableHeader(), grid),
                             0, int(c) + 1);
        }
    }
    // Row 0 of the table holds the column headings, so its branches start at 1; the phone list has
    // no headings. A line spans both columns on a phone, and the name plus one column for each
    // channel in the table.
    int row = phone ? 0 : 1;
    const int span = phone ? 2 : int(channels.size()) + 1;
    for (const api::Branch &branch : selling) {
        // A line between the table's rows, and above every block of the list but the first.
        if (!phone || row > 0) {
            // In the table the first line takes row 1 and its branch row 2, the next line row 3.
            // On a phone with two channels the first name takes row 0, its selects rows 1 and 2,
            // and the next block's line row 3.
            auto *line = new design::VeltoHairline(true, grid);
            line->setObjectName(QStringLiteral("cmb-line-") + branch.id);
            cells->addWidget(line, row++, 0, 1, span);
        }
        QLabel *name = sectionHeading(branch.name, design::DashType::bodyStrong(), grid);
        // sectionHeading() turns wrapping on; a branch name is kept on one line.
        name->setWordWrap(false);
        name->setObjectName(QStringLiteral("cmb-row-") + branch.id);
        cells->addWidget(name, row, 0, 1, phone ? 2 : 1);
        if (phone)
            ++row;
        const api::ChannelOverride sell = overrideOf(*m_settings, branch.id);
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const ComboChannelInfo &info = channels[c];
            const QString label = t(QString::fromLatin1(info.labelKey));
            // What the organisation has set for this channel. The "follow" option names it, so the
            // reader sees what following means without looking it up.
            const bool sold = channelSold(m_settings->channels, info.channel);
            std::vector<kit::DashOption> options{
                kit::dashOption(int(ComboTri::Inherit),
                                t(sold ? QStringLiteral("combos.settings.followOn")
                                       : QStringLiteral("combos.settings.followOff"))),
                kit::dashOption(int(ComboTri::On), t(QStringLiteral("combos.settings.on"))),
                kit::dashOption(int(ComboTri::Off), t(QStringLiteral("combos.settings.off")))};
            state::TranslateOptions args;
            args.args["branch"] = branch.name.toStdString();
            args.args["channel"] = label.toStdString();
            auto *select = new kit::DashSelect(
                std::move(options), t(QStringLiteral("combos.settings.branchChannel"), args), grid);
            select->setObjectName(
                QStringLiteral("cmb-cell-%1-%2").arg(branch.id, QString::fromLatin1(info.wire)));
            // Set before the change handler is attached, so filling in the stored choice cannot be
            // taken for a choice by the user and sent.
            select->setValue(int(triOf(channelValue(sell, info.channel))));
            select->setTriggerWidth(phone ? kPhoneCellWidth : kChoiceCellWidth);
            select->setSelectEnabled(m_canEdit && !branchSaving(branch.id));
            // The id and the channel are copied, because the loop's references are gone by the
            // time the user picks something.
            select->setOnChanged([this, id = branch.id, channel = info.channel](const QVariant &v) {
                chooseBranch(id, channel, ComboTri(v.toInt()));
            });
            // On a phone each channel takes a row of its own, label beside select. In the table
            // they share the branch's row, so the counter moves on once, after the loop.
            if (phone) {
                cells->addWidget(sectionHeading(label, design::DashType::body(), grid), row, 0);
                cells->addWidget(select, row++, 1);
            } else {
                cells->addWidget(select, row, int(c) + 1);
            }
        }
        if (!phone)
            ++row;
    }
    if (phone || !m_narrow) {
        rows->addWidget(grid);
        return;
    }
    // Holds the table at 576 wide while the view is narrower, which is what makes it scroll
    // sideways. The scroll area's resizing still lets it fill any greater width.
    grid->setMinimumWidth(kWideTableWidth);
    auto *scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(grid);
    rows->addWidget(scroll);
}

ComboSettingsPage::ComboSettingsPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("cmb-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the page: the settings and the branches kept from an earlier answer once read again
    // in vain.
    platform::ProviderContainer &container = m_watcher.container();
    m_outer->addWidget(
        new pages::ReadMarkLine(container, [&container]() -> std::vector<pages::ShownRead> {
            // The organisation is looked up on each call, so the mark follows a switch to another
            // one. Capturing the local reference is sound: it refers to the container itself, not
            // to the variable.
            if (const std::optional<QString> org = container.read(state::orgIdProvider))
                return {comboSettingsProvider(*org), state::branchesProvider};
            return {};
        }));
    update();
}

// Works out the shape first and stops if it is the one already built. A reload that leaves the
// shape alone therefore keeps the form, which takes in the new settings through its own follow().
void ComboSettingsPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    setLayoutDirection(t.textDirection());
    // Rights count only once they are loaded; until then the page does not offer editing.
    const bool canEdit = authz.loaded() && authz.can(kEditCapability);
    QString shape = t.language() + QLatin1Char('|');
    platform::AsyncValue<api::ComboSettings> settings;
    const state::GateView gate
        = state::gateView(authz, authz.can(QStringLiteral("org.settings.read")) || canEdit);
    if (gate == state::GateView::LoadError) {
        shape += QStringLiteral("access-error");
    } else if (!authz.loaded()) {
        shape += QStringLiteral("loading");
    } else if (!authz.can(QStringLiteral("org.settings.read")) && !canEdit) {
        shape += QStringLiteral("restricted");
    } else if (!orgId) {
        shape += QStringLiteral("failed");
    } else {
        // Watched only in this branch, with the rights loaded, access given and an organisation
        // known.
        settings = m_watcher.watch(comboSettingsProvider(*orgId));
        // A value wins over an error, so a failed reload leaves the form in place. After a failed
        // first load the text ends in "0failed" at rest and "1failed" while loading: the digit
        // forces a redraw of the retry button, and the ending still matches the test below.
        shape += *orgId + (canEdit ? QStringLiteral("|edit") : QStringLiteral("|read"))
                 + (settings.hasValue() ? QStringLiteral("|form")
                    // A reload after a failed first load keeps the failure, its retry busy.
                    : settings.hasError() && !settings.isRetrying()
                        ? QStringLiteral("|") + QString::number(settings.isLoading())
                              + QStringLiteral("failed")
                        : QStringLiteral("|loading"));
    }
    if (m_built == shape)
        return;
    m_built = shape;
    // A language switch makes the form again: what the user typed goes over to the new one.
    QHash<QString, QVariant> typed;
    // Only changed fields are carried over, so untouched ones take the loaded values. A form for
    // another organisation gives nothing, as its input does not belong to the new one.
    if (m_form && orgId && m_form->orgId() == *orgId)
        for (const state::FormField &field : m_form->draft().spec().fields)
            if (m_form->draft().dirty(field.key))
                typed.insert(field.key, m_form->draft().value(field.key));
    // The old form goes with the content that holds it, so the typed values had to be collected
    // first and the pointer is cleared after.
    delete m_content.data();
    m_form = nullptr;
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("combos.settings.title"));
    header.subtitle = t(QStringLiteral("combos.settings.subtitle"));
    QWidget *body = nullptr;
    // The state is read back from the end of the shape, since the language and the organisation's
    // id stand in front. A new state needs an ending that none of these tests matches by chance.
    if (shape.endsWith(QLatin1String("access-error"))) {
        body = shell::createAuthzLoadError(authz, t, [container = &m_watcher.container()] {
            platform::runDetached(container->notifier(state::authzProvider).refresh(),
                                  "refresh the access rights");
        });
        body->setObjectName(QStringLiteral("cmb-access-error"));
    } else if (shape.endsWith(QLatin1String("restricted"))) {
        // The settings area's refusal pane as it stands, built here: this area lies under that
        // one and cannot use it. The title alone, over the empty state.
        header.subtitle.clear();
        body = new kit::DashEmptyState(t(QStringLiteral("common.restrictedTitle")),
                                       t(QStringLiteral("combos.settings.noAccess")),
                                       QStringLiteral("lock"));
        body->setObjectName(QStringLiteral("cmb-restricted"));
    } else if (shape.endsWith(QLatin1String("failed"))) {
        // Without an organisation there is no read to repeat, so the retry stays empty. The failed
        // pane serves that case and a failed load alike.
        std::function<void()> retry;
        if (orgId)
            retry = [this, org = *orgId] {
                m_watcher.container().invalidate(comboSettingsProvider(org));
            };
        auto *failed = new kit::DashErrorState(
            settings.hasError() ? state::requestErrorText(settings.error(), t) : QString(),
            std::move(retry), settings.isLoading(), false, nullptr,
            t(QStringLiteral("combos.settings.loadFailed")), t(QStringLiteral("common.retry")));
        // The pane may come without a button, so it is tested before it is named.
        if (failed->retryButton())
            failed->retryButton()->setObjectName(QStringLiteral("cmb-retry"));
        failed->setObjectName(QStringLiteral("cmb-failed"));
        body = failed;
    } else if (shape.endsWith(QLatin1String("loading"))) {
        body = new QWidget;
        body->setObjectName(QStringLiteral("cmb-loading"));
        body->setAccessibleName(t(QStringLiteral("common.loading")));
        auto *blocks = new QVBoxLayout(body);
        blocks->setContentsMargins(0, 0, 0, 0);
        blocks->setSpacing(12);
        blocks->addWidget(kit::dashSkeleton(std::nullopt, 160, 12, body));
        blocks->addWidget(kit::dashSkeleton(std::nullopt, 112, 12, body));
        blocks->addStretch(1);
    } else {
        // The organisation is set here: its absence ends in the failed state above.
        m_form = new ComboSettingsForm(m_watcher.container(), *orgId, canEdit);
        // The constructor has already loaded the stored record where there is one, so the typed
        // values go on top of it and count as changes again.
        for (auto at = typed.cbegin(); at != typed.cend(); ++at)
            m_form->draft().setValue(at.key(), at.value());
        body = m_form;
    }
    m_content = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                          false, this);
    m_outer->addWidget(m_content);
}

} // namespace velto::offers
