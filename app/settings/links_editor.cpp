/*
 * Builds a links page editor as a column of cards around one form draft. The constructor loads the
 * record, moves fields out of the form into their cards, and leaves the slower parts to
 * buildLines(), which adds one part a frame. Edits reach changed(), which holds texts to their
 * limits against the remembered texts and shows or hides the branch list. Saving goes through
 * prepare() and then the save function set in the constructor, which sends the draft with the
 * loaded social links. loadSettings() later merges a fresh record under the user's edits.
 */
#include "settings/links_page.h"

#include "settings/handoff/credentials.h"
#include "settings/qr_view.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/toast.h"
#include "pages/first_frame.h"
#include "pages/form_rows.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/forms/social_links.h"
#include "state/i18n/providers.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <boost/json/serialize.hpp>

namespace velto::settings {

namespace {

// The texts held to a length while typing. A tagline is a draft field of its own, while a title
// sits inside each line of the items list, so rememberTexts() and keepLimits() handle the two
// lists differently.
const QStringList kTaglines = {linksKeys::taglineEn.name(), linksKeys::taglineAr.name()};
const QStringList kTitles = {linksItemKeys::titleEn.name(), linksItemKeys::titleAr.name()};

// The arguments are taken by value because the coroutine outlives its caller's statement: its
// frame must own them while the request is under way. A failed request throws out of the await, so
// FormSaved is returned only after the service has answered.
QCoro::Task<pages::FormSaved> putLinksPage(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                           api::LinksPageInput input)
{
    // The answer is not read: the settings come back through the stale read.
    (void)co_await api->orgs().putLinksPage(orgId, std::move(input));
    co_return pages::FormSaved{};
}

// Called while the base class is being constructed, so it works from the container and the id
// alone and touches no member of the editor.
pages::FormHostSpec linksHost(platform::ProviderContainer &container, const QString &orgId)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("links-editor");
    host.fieldPrefix = QStringLiteral("links");
    host.stale = stale::linksPage(orgId);
    host.successText
        = container.read(state::tProvider)(QStringLiteral("settings.links.editor.saved"));
    // The social fields stand in a card below the fold, made when it opens.
    for (const auto &platform : state::socialPlatforms())
        host.heldFields.append(QString::fromLatin1(platform.key));
    return host;
}

// Wraps one line as a list of one to reuse the list conversion. front() relies on that conversion
// giving an item back for the line.
api::LinksPageItem itemOfLine(const pages::FormLine &line)
{
    return linksItemsOf({line.values()}).front();
}

bool customLine(const pages::FormLine &line)
{
    return line.value(linksItemKeys::kind) == QLatin1String("custom");
}

// A title's place in what is kept: its link, by id (a module has no title to type).
QString titleSlot(const QVariantMap &line, int index, const QString &key)
{
    // Keyed by id, a remembered title follows its link when the lines are reordered. A line with
    // id "a1" gives "a1|" plus the key wherever it stands; a line without an id at index 2 gives
    // "2|" plus the key.
    const QString id = line.value(linksItemKeys::id.name()).toString();
    return (id.isEmpty() ? QString::number(index) : id) + u'|' + key;
}

QCoro::Task<> openAddress(QPointer<QWidget> context, platform::ProviderContainer *container,
                          QString address)
{
    // The translator and the opener are read before the await, so nothing after it needs the
    // container.
    const state::Translator t = container->read(state::tProvider);
    const shell::LinkOpener opener = container->read(shell::linkOpenerProvider);
    try {
        co_await opener(QUrl(address));
    } catch (...) {
        // The page may be closed while the address is being opened; the QPointer is then null and
        // the failure is dropped instead of shown on a deleted widget.
        if (context)
            kit::DashToast::error(context, state::requestErrorText(std::current_exception(), t));
    }
}

// Runs detached from the button press, so both the editor and the button can be gone when the
// answer comes. Each is held by a QPointer and checked again before use.
QCoro::Task<> showLinksQr(QPointer<LinksEditor> editor, platform::ProviderContainer *container,
                          QString orgId, QPointer<kit::DashButton> button)
{
    const state::Translator t = container->read(state::tProvider);
    if (button)
        button->setLoading(true);
    try {
        auto read = platform::readFuture(*container, linksQrProvider(orgId));
        const api::QrResponse answer = co_await std::move(read);
        if (editor)
            (void)showQrPreview(editor, *container, answer,
                                t(QStringLiteral("settings.links.editor.qrTitle")));
    } catch (...) {
        // The next press asks again instead of repeating the failure.
        container->invalidate(linksQrProvider(orgId));
        if (editor)
            kit::DashToast::error(editor, state::requestErrorText(std::current_exception(), t));
    }
    // The catch above swallows the failure, so this is reached on both outcomes and the button
    // does not stay in its loading state after an error.
    if (button)
        button->setLoading(false);
}

// A card with an optional title and subtitle over its children.
QWidget *linksCard(const QString &name, const QString &title, const QString &subtitle,
                   QVBoxLayout *&content, QWidget *parent)
{
    // The content layout is handed back through the reference, so the caller passes a null pointer
    // and fills the layout afterwards. A subtitle is shown only under a title: with an empty title
    // there is no header at all, as in the visit card.
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *inner = new QWidget;
    content = new QVBoxLayout(inner);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    if (!title.isEmpty()) {
        auto *header = new QVBoxLayout;
        header->setSpacing(2);
        header->addWidget(
            kit::plainTextLabel(title, design::DashType::bodyStrong(), c.text, inner));
        if (!subtitle.isEmpty())
            header->addWidget(
                kit::plainTextLabel(subtitle, design::DashType::small(), c.textMuted, inner));
        content->addLayout(header);
    }
    auto *card = new kit::DashCard(inner, parent, 16);
    card->setObjectName(name);
    return card;
}

} // namespace

// The base class is initialised first, so linksHost() still sees orgId before it is moved into
// m_orgId. The social links are copied from m_settings, not from the moved-from parameter, so
// m_settings has to be declared before m_loadedSocial.
LinksEditor::LinksEditor(platform::ProviderContainer &container, QString orgId,
                         api::LinksPageSettings settings, bool editable, QWidget *parent)
    : FormPage(container, linksPageForm(), linksHost(container, orgId), {}, parent)
    , m_orgId(std::move(orgId))
    , m_settings(std::move(settings))
    , m_loadedSocial(std::make_shared<boost::json::object>(m_settings.socialLinks))
    , m_t(container.read(state::tProvider))
    , m_editable(editable)
{
    setObjectName(QStringLiteral("links-editor-") + m_orgId);
    // The save function shares the social object with the editor instead of copying it.
    // loadSettings() overwrites that object in place, so a later save works from the newest loaded
    // links without this function being set again.
    m_spec.save = [org = m_orgId, loaded = m_loadedSocial](std::shared_ptr<api::DashboardApi> api,
                                                           boost::json::object body) {
        return putLinksPage(std::move(api), org, linksInputOf(body, *loaded));
    };
    // While this is set, changed() returns at once, so loading stored texts is not taken for
    // typing and measured against a still empty set of remembered texts.
    m_loading = true;
    load(m_settings.toJson());
    m_loading = false;
    // Has to follow the load: it takes the loaded texts as the starting point for the typing
    // limits.
    rememberTexts();
    const state::Translator &t = m_t;
    QVBoxLayout *page = column();
    // The form leaves the column so that its fields can be spread over the cards. What is not
    // taken out below stays in it, and the form itself then goes into the socials card.
    page->removeWidget(form());
    page->setSpacing(24);
    int at = 0;
    page->insertWidget(at++, addressCard());

    QVBoxLayout *about = nullptr;
    page->insertWidget(at++, linksCard(QStringLiteral("links-about"),
                                       t(QStringLiteral("settings.links.editor.about")),
                                       t(QStringLiteral("settings.links.editor.aboutHint")), about,
                                       this));
    about->addWidget(form()->takeField(linksKeys::taglineEn));
    about->addWidget(form()->takeField(linksKeys::taglineAr));
    // The cover's switch stands apart from the taglines, in a bordered box of its own.
    auto *cover = new pages::FormLineBox;
    cover->setObjectName(QStringLiteral("links-cover"));
    auto *coverColumn = new QVBoxLayout(cover);
    coverColumn->setContentsMargins(12, 12, 12, 12);
    coverColumn->addWidget(form()->takeField(linksKeys::showCover));
    about->addWidget(cover);
    showCoverHint();

    QVBoxLayout *buttons = nullptr;
    page->insertWidget(at++, linksCard(QStringLiteral("links-buttons"),
                                       t(QStringLiteral("settings.links.editor.buttons")),
                                       t(QStringLiteral("settings.links.editor.buttonsHint")),
                                       buttons, this));
    // The lines stand where their fields' frames stand; they are made after the page's first
    // frame, the buttons' first and the branches' after the next.
    QWidget *itemsFrame = form()->takeField(linksKeys::items);
    // Hidden until buildLines() makes the list for it, so no empty frame shows in the card
    // meanwhile. The branches' frame below is treated the same way.
    itemsFrame->hide();
    buttons->addWidget(itemsFrame);

    QVBoxLayout *socials = nullptr;
    m_socialsCard
        = linksCard(QStringLiteral("links-socials"), t(QStringLiteral("orgs.socialLinks")),
                    t(QStringLiteral("orgs.socialLinksHint")), socials, this);
    // Below the fold: shown, its fields made, once the page's first frames are out.
    m_socialsCard->hide();
    page->insertWidget(at++, m_socialsCard);
    socials->addWidget(form());

    QVBoxLayout *visit = nullptr;
    m_visitCard = linksCard(QStringLiteral("links-visit"), {}, {}, visit, this);
    // Stays hidden until the last part of buildLines() has made the branch list, so the card
    // appears complete.
    m_visitCard->hide();
    page->insertWidget(at++, m_visitCard);
    QWidget *showBranchesField = form()->takeField(linksKeys::showBranches);
    showBranchesField->setObjectName(QStringLiteral("links-show-branches"));
    form()
        ->switchField(linksKeys::showBranches)
        ->setHint(t(QStringLiteral("settings.links.editor.visitHint")));
    visit->addWidget(showBranchesField);
    QWidget *branchesFrame = form()->takeField(linksKeys::branches);
    branchesFrame->hide();
    visit->addWidget(branchesFrame);
    showBranches();

    // Without the right to change the organisation's settings nothing here can change.
    if (!m_editable) {
        // This disables the whole page, the address card's buttons included. Hiding the save bar
        // here is not enough by itself, so stateChanged() hides it again after each change of
        // state.
        setEnabled(false);
        saveBar()->hide();
    }
    // Starts the chain: buildLines() runs after the first frame and then books its own next run
    // until the last part is made.
    m_linesLater = new pages::FirstFrame(this, [this] { buildLines(); });
}

// m_parts counts the runs: 0 makes nothing, 1 makes the link list, 2 the social fields and 3 the
// branch list. Runs 0 to 2 fall through to book another frame; the last returns before that, which
// ends the chain. Until run 1 m_items is null, and until run 3 m_branchesBox is null, so other
// methods check them first.
void LinksEditor::buildLines()
{
    // One part a frame: together they would hold the page's first frame back.
    switch (m_parts++) {
    case 0:
        // The preview's page is made after the first frame too: a frame of its own first, or
        // its first paint and the buttons' making stood in one turn.
        break;
    case 1:
        m_items = new pages::FormLines(*form(), linksKeys::items, m_t, itemsSpec());
        m_items->setEditable(m_editable);
        break;
    case 2:
        showSocials();
        break;
    default:
        m_branches = new pages::FormLines(*form(), linksKeys::branches, m_t, branchesSpec());
        m_branches->setEditable(m_editable);
        // Set before showBranches(), which does nothing while there is no box to show or hide.
        m_branchesBox = m_branches;
        showBranches();
        m_visitCard->show();
        return;
    }
    // This code runs inside the callback of the very object being replaced, so it is released with
    // deleteLater() and not deleted on the spot.
    m_linesLater->deleteLater();
    m_linesLater = new pages::FirstFrame(this, [this] { buildLines(); });
}

void LinksEditor::showSocials()
{
    // The held fields must be built before they can be placed in pairs. The loop takes platforms
    // two at a time and stops when no partner is left: five platforms give the pairs 0 with 1 and
    // 2 with 3, and the fifth is left unpaired. Writing the test as i + 1 < size also keeps an
    // empty list from wrapping below zero.
    pages::FormView *view = form();
    view->buildHeld();
    const auto &platforms = state::socialPlatforms();
    for (std::size_t i = 0; i + 1 < platforms.size(); i += 2)
        view->placeSideBySide(state::FieldRow{
            {QString::fromLatin1(platforms[i].key), QString::fromLatin1(platforms[i + 1].key)},
            state::kSocialPairsWidth,
            true});
    m_socialsCard->show();
}

// The functions stored in the spec run later, whenever a line is drawn or edited. Those that
// capture this read m_settings at that moment, so after loadSettings() a refresh of the lines is
// enough to show new module states.
pages::FormLinesSpec LinksEditor::itemsSpec()
{
    pages::FormLinesSpec spec;
    spec.heading = false; // the card's title names the list
    spec.boxed = true;
    spec.reorderable = true;
    spec.addLabel = m_t(QStringLiteral("settings.links.editor.addLink"));
    spec.rows = {{linksItemKeys::visible.name()},
                 {linksItemKeys::titleEn.name(), linksItemKeys::titleAr.name()},
                 {linksItemKeys::url.name()}};
    spec.narrowBelow = 360;
    spec.narrowRows = {{linksItemKeys::visible.name()},
                       {linksItemKeys::titleEn.name()},
                       {linksItemKeys::titleAr.name()},
                       {linksItemKeys::url.name()}};
    spec.newLine = [this](const QVariantList &) { return newLink(); };
    // The modules stay: only the shop's own links are removed.
    spec.removable = customLine;
    // A custom link shows its switch, both titles and its address; a module's line shows only the
    // switch.
    spec.visible = [](const pages::FormLine &line, const QString &key) {
        return customLine(line) || key == linksItemKeys::visible;
    };
    // A module the service says is off shows off and cannot be switched on.
    spec.enabled = [this](const pages::FormLine &line, const QString &key) {
        return key != linksItemKeys::visible
               || !linksModuleOff(m_settings.modules, line.value(linksItemKeys::kind));
    };
    spec.label = [this](const pages::FormLine &line, const QString &) {
        return linksRowTitle(itemOfLine(line), m_t);
    };
    spec.hint = [this](const pages::FormLine &line, const QString &) {
        const api::LinksPageItem item = itemOfLine(line);
        return linksRowSubtitle(item, moduleStatusOf(m_settings.modules, item.kind.value()), m_t);
    };
    // The stored flag goes back as it was until the switch is flipped.
    spec.derive = [](pages::FormLine &line, const QString &changed) {
        // Editing a title leaves the stored flag alone; flipping the switch off writes the text
        // "false", and on writes "true".
        if (changed == linksItemKeys::visible)
            line.set(linksItemKeys::sentVisible, line.value(linksItemKeys::visible)
                                                     ? QStringLiteral("true")
                                                     : QStringLiteral("false"));
    };
    return spec;
}

// The branch lines use a fixed list: unlike the links, they get no add label, no new-line function
// and no reordering. Each line's label and hint are the branch's own name and address.
pages::FormLinesSpec LinksEditor::branchesSpec()
{
    pages::FormLinesSpec spec;
    spec.heading = false;
    spec.boxed = true;
    spec.fixed = true;
    spec.rows = {{linksBranchKeys::visible.name()}, {linksBranchKeys::mapsUrl.name()}};
    spec.label = [](const pages::FormLine &line, const QString &) {
        return line.value(linksBranchKeys::name);
    };
    spec.hint = [](const pages::FormLine &line, const QString &) {
        return line.value(linksBranchKeys::address);
    };
    // A hidden branch's maps link waits until the branch shows again.
    spec.enabled = [](const pages::FormLine &line, const QString &key) {
        return key != linksBranchKeys::mapsUrl || line.value(linksBranchKeys::visible);
    };
    return spec;
}

// Making a link can fail when the random source gives nothing. The user then gets an error toast
// and the caller an empty map instead of a line.
QVariantMap LinksEditor::newLink()
{
    const auto random = m_container.read(handoff::secureRandomProvider);
    const std::optional<api::LinksPageItem> link = newCustomLink(random);
    if (!link) {
        kit::DashToast::error(this, m_t(QStringLiteral("settings.links.editor.noRandom")));
        return {};
    }
    return linksItemLine(*link);
}

void LinksEditor::loadSettings(const api::LinksPageSettings &settings)
{
    // Both records are compared as JSON text, so a repeated read of the same settings leaves the
    // draft, the hints and the lines untouched.
    if (boost::json::serialize(settings.toJson()) == boost::json::serialize(m_settings.toJson()))
        return;
    // Replaced before the draft is merged, because the cover hint and the line functions read
    // m_settings when they are refreshed further down.
    m_settings = settings;
    *m_loadedSocial = m_settings.socialLinks;
    // What the user changed keeps its typing; every other field follows the record, so a change
    // made elsewhere is not sent back.
    m_loading = true;
    (void)draft().loadKeepingEdits(m_settings.toJson());
    // The flag is cleared before stateChanged() and the texts are remembered only after the merge,
    // so the next keystroke is measured against what the fields now hold: the user's own edits
    // where they were kept, the new record elsewhere.
    m_loading = false;
    stateChanged();
    rememberTexts();
    showCoverHint();
    // The modules' states may have changed with the same lines.
    if (m_items)
        m_items->refresh();
}

// The switch's hint follows the record: the card image the cover shows, or where to upload one.
void LinksEditor::showCoverHint()
{
    form()
        ->switchField(linksKeys::showCover)
        ->setHint(m_t(m_settings.cardImageUrl ? QStringLiteral("settings.links.editor.coverHint")
                                              : QStringLiteral("settings.links.editor.coverNone")));
}

// Carries unsaved edits over from another editor of the same organisation; for a different one it
// does nothing. Only dirty fields are copied, so the untouched fields keep the record this editor
// was loaded with.
void LinksEditor::takeEdits(const LinksEditor &from)
{
    if (from.m_orgId != m_orgId)
        return;
    for (const state::FormField &field : from.draft().spec().fields)
        if (from.draft().dirty(field.key))
            (void)draft().setValue(field.key, from.draft().value(field.key));
    // The copied texts become the new starting point, otherwise the next keystroke would be
    // compared with the texts from before the copy.
    rememberTexts();
}

// Converted from the draft on each call, so the result includes edits that are not saved yet.
QList<api::LinksPageItem> LinksEditor::items() const
{
    return linksItemsOf(draft().value(linksKeys::items));
}

std::vector<LinksBranchDraft> LinksEditor::branches() const
{
    return linksBranchesOf(draft().value(linksKeys::branches));
}

void LinksEditor::rememberTexts()
{
    // Cleared first so that links no longer in the list leave no remembered titles behind.
    m_kept.clear();
    for (const QString &key : kTaglines)
        m_kept[key] = draft().text(key);
    const QVariantList lines = draft().value(linksKeys::items);
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap line = lines[i].toMap();
        for (const QString &key : kTitles)
            m_kept[titleSlot(line, i, key)] = line.value(key).toString();
    }
}

// Compares each limited text with the one remembered from the last change, and lets typedLimit()
// decide from both how much of the new text stays. Keys other than the taglines and the items list
// pass through untouched.
void LinksEditor::keepLimits(const QString &key)
{
    if (kTaglines.contains(key)) {
        const QString now = draft().text(key);
        // A reference, so the assignment below updates the remembered text itself. A key not yet
        // remembered starts as an empty text.
        QString &before = m_kept[key];
        if (before == now)
            return;
        const QString kept = typedLimit(before, now, kTaglineMax);
        // Stored before the draft is set. Should setting it lead back here through changed(), the
        // remembered and current texts are already equal and the call returns at once, so the two
        // cannot chase each other.
        before = kept;
        // The form takes the cut text, and the field shows what the form holds.
        if (kept != now)
            (void)draft().setValue(key, kept);
        return;
    }
    if (key != linksKeys::items)
        return;
    // A working copy of the whole list: a change is reported for the list, not for one title, so
    // each title of each line is checked and the unchanged ones are skipped.
    QVariantList lines = draft().value(linksKeys::items);
    bool cut = false;
    for (int i = 0; i < lines.size(); ++i) {
        QVariantMap line = lines[i].toMap();
        for (const QString &title : kTitles) {
            const QString now = line.value(title).toString();
            // A link just added has no entry under its id yet, so its first title is measured from
            // an empty text.
            QString &before = m_kept[titleSlot(line, i, title)];
            if (before == now)
                continue;
            const QString kept = typedLimit(before, now, kLinkTitleMax);
            before = kept;
            if (kept != now) {
                line.insert(title, kept);
                cut = true;
            }
        }
        lines[i] = line;
    }
    // The list is written back once, after all lines are checked, and only if a title was cut;
    // ordinary typing within the limit does not set the field again.
    if (cut)
        (void)draft().setValue(linksKeys::items, lines);
}

void LinksEditor::changed(const QString &key)
{
    if (m_loading)
        return;
    keepLimits(key);
    // An empty key names no single field, so the branch list is checked again to be sure;
    // keepLimits() ignores such a key.
    if (key.isEmpty() || key == linksKeys::showBranches || key == linksKeys::branches)
        showBranches();
}

// Two things must hold for the list to show: the switch is on and there is at least one branch.
// With the switch on and no branches the box stays hidden.
void LinksEditor::showBranches()
{
    if (m_branchesBox)
        m_branchesBox->setVisible(draft().value(linksKeys::showBranches)
                                  && !draft().value(linksKeys::branches).isEmpty());
}

void LinksEditor::stateChanged()
{
    // The base class runs first because it may bring the save bar back; hiding it before that call
    // could be undone.
    FormPage::stateChanged();
    // Nothing here can be saved without the right to change the organisation's settings.
    if (!m_editable && saveBar())
        saveBar()->hide();
}

// Only a read-only page stops the save here. Invalid links still return true, so that the host
// goes on and marks the fields.
bool LinksEditor::prepare()
{
    if (!m_editable)
        return false;
    // A social link that does not read says so under its own field, and only that.
    bool socialsRead = true;
    for (const auto &platform : state::socialPlatforms())
        socialsRead = socialsRead
                      && state::socialLinkValid(draft().text(QString::fromLatin1(platform.key)));
    // The toast speaks only for custom links and maps links, and only when all social links are
    // valid. A bad custom link alone raises it; a bad custom link together with a bad social link
    // does not.
    if (socialsRead && (linksCustomProblem(items()) || linksMapsProblem(branches())))
        kit::DashToast::error(this, m_t(QStringLiteral("settings.links.editor.fixLinks")));
    // The host then shows each refusal under its field.
    return true;
}

QWidget *LinksEditor::addressCard()
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QVBoxLayout *content = nullptr;
    QWidget *card = linksCard(
        QStringLiteral("links-address"), m_t(QStringLiteral("settings.links.editor.address")),
        m_t(QStringLiteral("settings.links.editor.addressHint")), content, this);
    // Without a public address there is nothing to copy, encode or open, so the card ends with a
    // muted line and no buttons are made.
    if (!m_settings.publicUrl) {
        QLabel *none = kit::plainTextLabel(m_t(QStringLiteral("settings.links.editor.noAddress")),
                                           design::DashType::body(), c.textMuted, card);
        none->setObjectName(QStringLiteral("links-no-address"));
        content->addWidget(none);
        return card;
    }
    // A local copy, which the copy and open actions capture by value because they run long after
    // this method has returned.
    const QString address = *m_settings.publicUrl;
    // The address in a tinted, bordered box of its own, always read left to right.
    auto *box = new pages::FormLineBox(card);
    box->setObjectName(QStringLiteral("links-address-box"));
    box->setTinted(true);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 8, 12, 8);
    QLabel *shown = kit::plainTextLabel(address, design::DashType::mono(), c.text, box);
    shown->setLayoutDirection(Qt::LeftToRight);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shown->setObjectName(QStringLiteral("links-public-url"));
    boxRow->addWidget(shown);
    content->addWidget(box);
    auto *buttons = new QWidget(card);
    auto *row = new kit::DashWrapLayout(buttons, 8, 8);
    auto *copy = new kit::DashButton(m_t(QStringLiteral("settings.links.editor.copy")), card);
    copy->setObjectName(QStringLiteral("links-copy"));
    copy->setIcon(QStringLiteral("copy"));
    copy->setAction([this, address] {
        QGuiApplication::clipboard()->setText(address);
        kit::DashToast::success(this, m_t(QStringLiteral("settings.links.editor.copied")));
    });
    auto *qr = new kit::DashButton(m_t(QStringLiteral("settings.links.editor.qr")), card);
    qr->setObjectName(QStringLiteral("links-qr"));
    qr->setIcon(QStringLiteral("qr-code"));
    // The action is stored in the button it refers to, so it holds the button weakly. The loading
    // test ignores further presses while a code is still being fetched.
    QPointer<kit::DashButton> qrButton(qr);
    qr->setAction([this, qrButton] {
        if (qrButton && !qrButton->loading())
            platform::runDetached(showLinksQr(this, &m_container, m_orgId, qrButton),
                                  "show the links page's QR code");
    });
    // Warms the same provider that showLinksQr() reads, so the answer may already be there when
    // the press follows.
    qr->setOnIntent([this] { state::DashPrefetcher(m_container).warm(linksQrProvider(m_orgId)); });
    auto *open = new kit::DashButton(m_t(QStringLiteral("settings.links.editor.open")), card);
    open->setObjectName(QStringLiteral("links-open"));
    open->setIcon(QStringLiteral("external-link"));
    open->setAction([this, address] {
        platform::runDetached(openAddress(this, &m_container, address), "open the address");
    });
    row->addWidget(copy);
    row->addWidget(qr);
    row->addWidget(open);
    content->addWidget(buttons);
    return card;
}

} // namespace velto::settings
