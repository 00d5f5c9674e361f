/*
 * Builds the brand page: two image uploads, the shop's addresses, the social links form and a
 * preview of the card. BrandPage::update() is the single driver; it runs whenever a watched
 * provider changes and either shows a skeleton, rebuilds the whole content or only hands the new
 * record on. build() makes the widgets, and apply() must follow it, since it fills in the
 * addresses and refreshes the form and the preview. BrandForm owns the draft, but its fields are
 * spread over several sections of the page. Images are written one by one when picked, while the
 * links go together with the save bar.
 */
#include "settings/brand_page.h"

#include "settings/card_face.h"
#include "settings/page_scroll.h"
#include "settings/setup_note.h"

#include "api/client/facade.h"
#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/form_fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/tinted_box.h"
#include "kit/toast.h"
#include "kit/uploader.h"
#include "pages/first_frame.h"
#include "pages/form_image.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/session/org_selection.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QUrl>

namespace velto::settings {

namespace {

constexpr int kBrandSectionGap = 32;

// The spec below and BrandForm's constructor both use these keys, the one to declare the fields
// and the other to lift them out of the form. Each image goes by three names that must not be
// mixed: the card image has the form key "card_image", the wire name "brand_card_image" and the
// upload part "image".
const state::FormKey<QString> kLogo{"logo"};
const state::FormKey<QString> kCardImage{"card_image"};

// The links, and the two images each uploaded the moment it is picked (not sent with the save).
state::FormSpec brandForm()
{
    // The shared links spec comes first and the images are appended, so the links keep the order
    // and rules they have wherever else that spec is used.
    state::FormSpec spec = state::socialLinksForm();
    spec.fields.push_back(state::imageField(kLogo, QStringLiteral("settings.logo"))
                              .wireName(QStringLiteral("logo_url"))
                              .hint(QStringLiteral("settings.logoHint"))
                              .notSent());
    spec.fields.push_back(state::imageField(kCardImage, QStringLiteral("settings.cardImage"))
                              .wireName(QStringLiteral("brand_card_image"))
                              .notSent());
    return spec;
}

// The parameters are taken by value on purpose of lifetime: a coroutine keeps its own copies
// across co_await, where a reference to a caller's temporary could dangle. The service answers
// with the whole organization, and its JSON becomes the saved record.
QCoro::Task<pages::FormSaved> sendBrandImage(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                             api::ApiFilePart part, QString toast)
{
    const api::Org saved = co_await uploadBrandImage(std::move(api), orgId, std::move(part));
    pages::FormSaved done;
    done.record = saved.toJson();
    done.toast = std::move(toast);
    co_return done;
}

// An upload is a field write of its own: "logo" or "image" is the part the service reads.
pages::FormImageWrites imageWrites(const QString &orgId, const QString &part, QString toast)
{
    pages::FormImageWrites writes;
    // Runs once for each picked file and describes the write without starting it.
    writes.upload = [orgId, part, toast = std::move(toast)](const kit::DashPickedFile &file) {
        pages::FieldWrite write;
        write.sent = pages::pickedFileSent(file);
        // The same stale value as brandHost() gives for the links, so an upload and a links save
        // mark the same reads as out of date.
        write.stale = stale::orgBrand(orgId);
        // The closure holds the file's name, bytes and type itself, because the picked file is
        // only a reference for the length of the upload call. It passes copies on and keeps its
        // own, so it can be run more than once. The JSON body is ignored: the part carries
        // everything the upload sends.
        write.send = [orgId, toast,
                      filePart = api::ApiFilePart{part, file.name, file.bytes, file.mimeType}](
                         std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendBrandImage(std::move(api), orgId, filePart, toast);
        };
        return write;
    };
    return writes;
}

// Sets no toast of its own, unlike the image upload: the text for a saved links form is the host's
// successText from brandHost().
QCoro::Task<pages::FormSaved> sendSocialLinks(std::shared_ptr<api::DashboardApi> api, QString orgId,
                                              api::UpdateOrgRequest request)
{
    const api::Org saved = co_await api->orgs().updateOrg(orgId, std::move(request));
    pages::FormSaved done;
    done.record = saved.toJson();
    co_return done;
}

pages::FormHostSpec brandHost(const QString &orgId, const state::Translator &t)
{
    pages::FormHostSpec spec;
    spec.name = QStringLiteral("brand-form");
    spec.fieldPrefix = QStringLiteral("brand-social");
    spec.stale = stale::orgBrand(orgId);
    spec.successText = t(QStringLiteral("settings.socialSaved"));
    return spec;
}

// Stacks a header over the content and takes the content over: it is re-parented to the box and is
// deleted with it. This is how widgets made without a parent, such as the links card, get their
// owner. An empty subtitle leaves the header with its title alone.
QWidget *brandSection(const QString &title, QWidget *content, QWidget *parent,
                      const QString &subtitle = {})
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new kit::DashSectionHeader(title, box);
    if (!subtitle.isEmpty())
        header->setSubtitle(subtitle);
    column->addWidget(header);
    content->setParent(box);
    column->addWidget(content);
    return box;
}

// Stands in for the page while the first read is under way; its accessible name lets a screen
// reader announce the loading that the grey shapes only show.
QWidget *skeleton(const state::Translator &t, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("brand-loading"));
    box->setAccessibleName(t(QStringLiteral("common.loading")));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    // The alignment keeps this bar at its own width at the reading start, on the right in Arabic;
    // without it the layout would be free to stretch it across the column.
    column->addWidget(kit::dashSkeleton(192, 32, 8, box), 0, Qt::AlignLeading);
    column->addWidget(kit::dashSkeleton(std::nullopt, 160, 16, box));
    column->addWidget(kit::dashSkeleton(std::nullopt, 160, 16, box));
    column->addStretch(1);
    return box;
}

} // namespace

// Builds one row for each address the slug yields, with a copy and an open button. The rows are
// fixed once built, so a changed slug needs a new card, which BrandPage::apply() makes.
ShopAddressCard::ShopAddressCard(platform::ProviderContainer &container, QString slug,
                                 const state::Translator &t, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_t(t)
{
    setObjectName(QStringLiteral("brand-address"));
    // A single shot ends the "copied" mark once kCopiedMs has passed; a repeating timer would keep
    // repainting the buttons for nothing.
    m_clear.setSingleShot(true);
    m_clear.setInterval(kCopiedMs);
    connect(&m_clear, &QTimer::timeout, this, [this] {
        m_copied.reset();
        showMarks();
    });
    // The colours come from the parent's theme, since this widget is still under construction, so
    // the caller has to pass a parent.
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    // Made without a parent, filled first and handed to the card at the end of the constructor.
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(10);
    auto *globe = new design::VeltoIcon(QStringLiteral("globe"), 16);
    globe->setColor(c.textFaint);
    heading->addWidget(globe, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->addWidget(kit::styledLabel(t(QStringLiteral("settings.address.title")),
                                       design::DashType::sectionTitle(), c.text, inner));
    QLabel *hint = kit::styledLabel(t(QStringLiteral("settings.address.hint")),
                                    design::DashType::body(), c.textMuted, inner);
    hint->setWordWrap(true);
    titles->addWidget(hint);
    heading->addLayout(titles, 1);
    column->addLayout(heading);
    column->addSpacing(8);
    for (const auto &[key, address] : shopAddresses(slug, publicRootDomain())) {
        // One shop address in its own box: rounded, bordered, on the surface at 40 %.
        auto *row = new kit::DashPaintedBox(
            [](const design::VeltoColors &c) { return design::withAlpha(c.surface, 0.4); },
            [](const design::VeltoColors &c) { return c.border; }, 12, inner);
        row->setObjectName(QStringLiteral("brand-address-") + key);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(12, 12, 12, 12);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Each address key needs two texts: for a key "x" they are "settings.address.x" for the
        // name and "settings.address.xHint" for the line under the address.
        const QString name = QStringLiteral("settings.address.") + key;
        texts->addWidget(kit::styledLabel(t(name), design::DashType::small(), c.textMuted, row));
        QLabel *shown = kit::elidedStyledLabel(address, design::DashType::mono(), c.text, row);
        shown->setObjectName(QStringLiteral("brand-address-text"));
        // The label cuts a long address short, so the tooltip is where the full one can be read.
        shown->setToolTip(address);
        // Read left to right, it stands under its name at the row's start in Arabic too.
        kit::dashKeepAtStart(shown);
        texts->addWidget(shown);
        texts->addWidget(kit::styledLabel(t(name + QStringLiteral("Hint")),
                                          design::DashType::small(), c.textMuted, row));
        line->addLayout(texts, 1);
        auto *copyButton = new kit::DashIconButton(QStringLiteral("copy"),
                                                   t(QStringLiteral("common.copy")), row);
        copyButton->setObjectName(QStringLiteral("brand-copy-") + key);
        // This property is what marks a button as a copy button. The open button beside it has
        // none, and showMarks() passes over it for that reason.
        copyButton->setProperty("addressKey", key);
        copyButton->setVariant(kit::DashButtonVariant::Ghost);
        copyButton->setButtonSize(kit::DashButtonSize::Compact);
        // Key and address are copied into the action, because the loop's own bindings are gone by
        // the time the button is pressed.
        copyButton->setAction([this, key = key, address = address] { copy(key, address); });
        auto *openButton = new kit::DashIconButton(QStringLiteral("external-link"),
                                                   t(QStringLiteral("common.open")), row);
        openButton->setObjectName(QStringLiteral("brand-open-") + key);
        openButton->setVariant(kit::DashButtonVariant::Ghost);
        openButton->setButtonSize(kit::DashButtonSize::Compact);
        openButton->setAction(
            [this, address = address] { shell::openLink(m_container, QUrl(address)); });
        line->addWidget(copyButton);
        line->addSpacing(12);
        line->addWidget(openButton);
        column->addWidget(row);
    }
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new kit::DashCard(inner, this));
}

// Only one key is remembered, so at most one row shows a check. Copying row A and then row B turns
// A back into a copy icon at once.
void ShopAddressCard::copy(const QString &key, const QString &address)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // On failure the toast is all that happens: an earlier mark and its timer stay as they were,
    // and no row claims a copy that was not made.
    if (!clipboard) {
        kit::DashToast::error(this, m_t(QStringLiteral("common.copyFailed")));
        return;
    }
    clipboard->setText(address);
    m_copied = key;
    // Starting a running timer begins its interval again, so a second copy keeps its mark for the
    // full time.
    m_clear.start();
    showMarks();
}

// Recomputes the icon of each copy button from m_copied and keeps no state in the buttons, so the
// same function serves both for setting a mark and for clearing it.
void ShopAddressCard::showMarks()
{
    for (auto *button : findChildren<kit::DashIconButton *>()) {
        const QVariant key = button->property("addressKey");
        if (!key.isValid())
            continue;
        // An empty optional equals no string, so after the timer's reset each copy button gets its
        // plain icon and std::nullopt as colour.
        const bool copied = m_copied == key.toString();
        button->setIcon(copied ? QStringLiteral("check") : QStringLiteral("copy"));
        button->setIconColor(copied ? std::optional(design::VeltoTheme::of(this).colors().success)
                                    : std::nullopt);
    }
}

// Lets FormPage create the whole form, then takes it apart: the link fields move into a card and
// each image field is taken out on its own. BrandPage asks for these pieces through linksCard(),
// logoField() and cardField() and places them in its sections.
BrandForm::BrandForm(platform::ProviderContainer &container, const api::Org &org,
                     const state::Translator &t, bool editable, QWidget *parent)
    : FormPage(container, brandForm(), brandHost(org.id, t), {}, parent)
    , m_orgId(org.id)
    , m_stored(org.socialLinks)
    , m_editable(editable)
{
    auto *inner = new QWidget;
    auto *cardColumn = new QVBoxLayout(inner);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(12);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    cardColumn->addWidget(kit::styledLabel(t(QStringLiteral("orgs.socialLinks")),
                                           design::DashType::bodyMedium(), c.text, inner));
    QLabel *hint = kit::styledLabel(t(QStringLiteral("orgs.socialLinksHint")),
                                    design::DashType::small(), c.textMuted, inner);
    hint->setWordWrap(true);
    cardColumn->addWidget(hint);
    // The fields stand in the links card; the page's other sections go around it.
    column()->removeWidget(form());
    cardColumn->addWidget(form());
    // The fields are laid out two by two: i = 0 pairs entries 0 and 1, i = 2 pairs entries 2 and
    // 3. Because entry i + 1 is read without a check, the list of platforms must have an even
    // length.
    const auto &platforms = state::socialPlatforms();
    for (std::size_t i = 0; i < platforms.size(); i += 2)
        form()->placeSideBySide(state::FieldRow{
            {QString::fromLatin1(platforms[i].key), QString::fromLatin1(platforms[i + 1].key)},
            state::kSocialPairsWidth,
            true});
    // Without the right to edit, the links stay visible with their stored values but cannot be
    // changed.
    for (const auto &platform : platforms)
        form()->setFieldEnabled(QString::fromLatin1(platform.key), editable);
    // Has no parent yet; BrandPage::build() passes it to brandSection(), which gives it one.
    m_linksCard = new QWidget;
    m_linksCard->setObjectName(QStringLiteral("brand-links-") + org.id);
    auto *outer = new QVBoxLayout(m_linksCard);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new kit::DashCard(inner, m_linksCard));
    saveBar()->setObjectName(QStringLiteral("brand-links-save"));
    // Connects one image field to its own upload and then removes the field from the form's
    // layout. What comes back is the uploader, for direct access, and the framed field, which is
    // the widget to place on the page.
    const auto image = [&](const state::FormKey<QString> &key, const char *part, const char *saved,
                           const char *name) {
        auto *editor = new pages::FormImage(
            *this, container, key,
            imageWrites(org.id, QString::fromLatin1(part), t(QString::fromLatin1(saved))));
        kit::DashImageUploader *uploader = editor->uploader();
        uploader->setUploaderEnabled(editable);
        uploader->setObjectName(QString::fromLatin1(name));
        QWidget *field = form()->takeField(key);
        if (auto *frame = qobject_cast<kit::DashFormField *>(field)) {
            frame->setBare(true); // the section's header names it
            // As wide as the uploader would stand alone, its hint wrapping as it would there.
            frame->setMinimumWidth(uploader->sizeHint().width());
        }
        return std::pair(uploader, field);
    };
    std::tie(m_logo, m_logoField) = image(kLogo, "logo", "settings.logoSaved", "brand-logo");
    std::tie(m_card, m_cardField)
        = image(kCardImage, "image", "settings.cardImageSaved", "brand-card-image");
    // The record is loaded last, when the link fields are in place and both uploaders exist.
    load(org.toJson());
}

// Called with each answer that BrandPage receives, also while the user is typing.
void BrandForm::take(const api::Org &org)
{
    // m_stored is what saving() compares against, so it stays fixed while there are unsaved edits.
    // If the stored link is A, the user has typed B and a refresh brings C, then m_stored remains
    // A and the save still compares B with A. The test stands before load() because load() brings
    // the new record into the form.
    if (!draft().dirty())
        m_stored = org.socialLinks;
    load(org.toJson());
}

bool BrandForm::prepare()
{
    // The service refuses the links of one without the right to change the settings.
    return m_editable;
}

// Builds the links request at the moment of saving: the typed text of each platform is compared
// with m_stored by socialLinksPatch(). The images are not collected here, as they were written
// when picked.
std::optional<pages::FormSave> BrandForm::saving()
{
    state::SocialForm typed;
    for (const auto &platform : state::socialPlatforms()) {
        const QString key = QString::fromLatin1(platform.key);
        typed[key] = draft().text(key);
    }
    // Id and finished request are held in the closure, so typing after the save has begun does not
    // alter what is sent. The JSON object the form offers is ignored in favour of this request.
    return pages::FormSave(
        [id = m_orgId, request = socialLinksRequest(state::socialLinksPatch(typed, m_stored))](
            std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return sendSocialLinks(std::move(api), id, request);
        });
}

BrandPage::BrandPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("brand-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Both m_outer and m_frame must exist before the first update(), which adds to the one and
    // asks the other. The frame calls update() again later, and that is what replaces a skeleton
    // shown only because the first frame had not passed.
    m_frame = new pages::FirstFrame(this, [this] { update(); });
    update();
}

// Watches its providers before the early return for the skeleton, so a change of language,
// organization, record or rights brings it back here even while the page is loading.
void BrandPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    const api::Org *org = nullptr;
    bool waiting = false;
    // Declared outside the if because org may point into it; it has to live until build() and
    // apply() are done with the pointer.
    platform::AsyncValue<api::Org> value;
    if (orgId) {
        value = m_watcher.watch(orgBrandProvider(*orgId));
        org = value.value();
        // Only a read without a value counts as waiting. A refresh over a known record keeps the
        // page as it is, and a first read that failed is no longer loading, so the page is built
        // with org as nullptr.
        waiting = value.isLoading() && !value.hasValue();
    }
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    // The service refuses uploads and link changes without this right (a branch manager).
    const bool editable = !authz.loaded() || authz.can(QStringLiteral("org.settings.edit"));
    setLayoutDirection(t.textDirection());
    if (waiting || !m_frame->passed()) {
        // The flag keeps one skeleton through repeated updates, so that it is not torn down and
        // made again at each call.
        if (!m_builtSkeleton) {
            delete m_content;
            m_content = skeleton(t, this);
            m_outer->addWidget(m_content);
            m_builtSkeleton = true;
            m_builtLanguage.reset();
        }
        return;
    }
    // These are the changes that need new widgets. A new record for the same organization is not
    // among them: it goes through apply() alone, which leaves the fields, the focus and the scroll
    // position in place. A record that arrives after a failed read does count, since m_builtRecord
    // goes from false to true.
    if (m_builtSkeleton || m_builtLanguage != t.language() || m_builtOrg != orgId
        || m_builtEditable != editable || m_builtRecord != (org != nullptr))
        build(t, orgId, org, editable);
    apply(org, t);
}

// Returns a card for one of the two images and notes its uploader in m_logo or m_card. It depends
// on m_form, so build() has to set that first.
QWidget *BrandPage::uploaderCard(bool logo, const state::Translator &t)
{
    QWidget *shown = nullptr;
    if (m_form) {
        shown = logo ? m_form->logoField() : m_form->cardField();
        (logo ? m_logo : m_card) = logo ? m_form->logo() : m_form->card();
    } else {
        // Without the record nothing can be uploaded: the uploader stands greyed.
        auto *uploader = new kit::DashImageUploader;
        uploader->setObjectName(logo ? QStringLiteral("brand-logo")
                                     : QStringLiteral("brand-card-image"));
        // Only the logo carries a hint in its uploader. The card image has its hint as the
        // section's subtitle, in build().
        if (logo)
            uploader->setHint(t(QStringLiteral("settings.logoHint")));
        uploader->setUploaderEnabled(false);
        (logo ? m_logo : m_card) = uploader;
        shown = uploader;
    }
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // Leading alignment and the stretch after it keep the field at its own width at the start of
    // the card.
    row->addWidget(shown, 0, Qt::AlignLeading);
    row->addStretch(1);
    return new kit::DashCard(holder);
}

// Replaces the whole content. What has to survive is gathered first, the scroll offset and the
// typed values; then the old widgets go, the new ones are made, and both are put back.
void BrandPage::build(const state::Translator &t, const std::optional<QString> &orgId,
                      const api::Org *org, bool editable)
{
    // Read before the delete below, because it comes from the scaffold that is about to go.
    const int offset = scrollOffsetOf(m_scaffold);
    // A language switch makes the form again: what the user typed goes over to the new one.
    QHash<QString, QVariant> typed;
    // Edits are carried over only within one organization; after a switch to another the ids
    // differ and typed stays empty. Only dirty fields are taken: with one link edited, that text
    // moves over and the others come from the record just read.
    if (m_form && org && m_form->orgId() == org->id)
        for (const state::FormField &field : m_form->draft().spec().fields)
            if (m_form->draft().dirty(field.key))
                typed.insert(field.key, m_form->draft().value(field.key));
    // Cleared before the delete, which takes the form away together with the content it stands in.
    m_form = nullptr;
    delete m_content;
    m_builtSkeleton = false;
    m_builtLanguage = t.language();
    m_builtOrg = orgId;
    m_builtEditable = editable;
    // The address card went with the old content. Forgetting its slug makes apply() see a
    // difference and build the card again for a record that has one.
    m_builtSlug.reset();
    m_builtRecord = org != nullptr;
    if (org) {
        m_form = new BrandForm(m_watcher.container(), *org, t, editable);
        // Has to follow the constructor, which loads the record: the typed values are laid over
        // the stored ones and count as edits again.
        for (auto at = typed.cbegin(); at != typed.cend(); ++at)
            m_form->draft().setValue(at.key(), at.value());
    }
    // The form page is the scrolling body and its save bar floats over what is seen; without the
    // record the sections stand in a plain one.
    QWidget *body = m_form;
    QVBoxLayout *column = m_form ? m_form->body() : nullptr;
    // The plain body imitates the form page: it leaves the save bar's height free at the bottom
    // and ends in a stretch, which the insert position below relies on.
    if (!m_form) {
        body = new QWidget;
        column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, kit::DashSaveBar::reservedHeight());
        column->addStretch(1);
    }
    column->setSpacing(kBrandSectionGap);
    // The sections go before the column's closing stretch.
    int at = column->count() - 1;
    // Inserting at a growing index keeps the call order and pushes the stretch along. In a body
    // that holds only the stretch, at starts at 0; the first section takes index 0, the second
    // index 1, and the stretch stays last.
    const auto place = [&](QWidget *widget) { column->insertWidget(at++, widget); };
    const auto placeLayout = [&](QLayout *layout) { column->insertLayout(at++, layout); };
    // Over the sections, which keep the record of an earlier answer when a read fails.
    place(new pages::ReadMarkLine(
        m_watcher.container(),
        [container = &m_watcher.container()]() -> std::vector<pages::ShownRead> {
            // The organization is looked up on each call and not captured, so the line follows the
            // current one. With none chosen there are no reads to report on.
            const std::optional<QString> id = container->read(state::orgIdProvider);
            if (!id)
                return {};
            return {orgBrandProvider(*id)};
        },
        body));
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    if (!editable) {
        auto *note = new SetupNote(t(QStringLiteral("settings.brandReadOnly")), body);
        note->setObjectName(QStringLiteral("brand-read-only"));
        place(note);
    }
    place(brandSection(t(QStringLiteral("settings.logo")), uploaderCard(true, t), body));
    place(brandSection(t(QStringLiteral("settings.cardImage")), uploaderCard(false, t), body,
                       t(QStringLiteral("settings.cardImageHint"))));
    // An empty layout holds the place between the card image and the links. apply() puts the
    // address card in it, because the slug can change without a rebuild.
    m_addressBox = new QVBoxLayout;
    m_addressBox->setContentsMargins(0, 0, 0, 0);
    placeLayout(m_addressBox);
    // The links page's texts stand where the links section's key would, so its title is a key
    // of its own.
    if (m_form)
        place(brandSection(t(QStringLiteral("settings.socialLinksTitle")), m_form->linksCard(),
                           body));
    auto *preview = new QWidget;
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(12);
    // The preview is there without a record too, in which case resolveCardBrand() gets nullopt.
    // apply() sets the brand again with the same arguments whenever a new record comes.
    m_face = new BrandCardFace(resolveCardBrand(org ? std::optional(*org) : std::nullopt,
                                                t(QStringLiteral("nav.loyalty"))),
                               3, 5, 2, t(QStringLiteral("settings.previewMember")), preview);
    previewColumn->addWidget(m_face, 0, Qt::AlignLeading);
    QLabel *derived = kit::styledLabel(t(QStringLiteral("settings.brandDerived")),
                                       design::DashType::small(), c.textMuted, preview);
    derived->setWordWrap(true);
    previewColumn->addWidget(derived);
    place(brandSection(t(QStringLiteral("settings.cardPreview")), preview, body));
    // The title and description are the route's own keys ("nav.*"), so the rail, the palette and
    // the page name it with one text.
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("nav.brand"));
    header.subtitle = t(QStringLiteral("nav.brandDesc"));
    auto *scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading,
                                               false, this);
    m_scaffold = scaffold;
    m_content = scaffold;
    m_outer->addWidget(m_content);
    // Puts the new scaffold at the offset read at the start, so a language switch does not throw
    // the reader back to the top.
    keepScrollOffset(scaffold, offset);
}

// The light path of update(): brings a record into widgets that already exist. It runs after each
// update that does not end in the skeleton, directly behind build() when there was one.
void BrandPage::apply(const api::Org *org, const state::Translator &t)
{
    // Done before the test for a missing record, so the preview is also right when there is none.
    if (m_face)
        m_face->setBrand(resolveCardBrand(org ? std::optional(*org) : std::nullopt,
                                          t(QStringLiteral("nav.loyalty"))));
    if (!org)
        return;
    if (m_form)
        m_form->take(*org);
    const std::optional<QString> slug = org->slug;
    // The card is replaced when the slug differs, or when none stands although there are addresses
    // to show. For an unchanged slug with its card in place nothing happens, so a refresh does not
    // wipe out a "copied" mark. When the new slug yields no addresses, the old card is deleted and
    // the box stays empty.
    if (m_builtSlug != slug || (!m_addresses && !shopAddresses(slug, publicRootDomain()).empty())) {
        delete m_addresses;
        m_builtSlug = slug;
        if (!shopAddresses(slug, publicRootDomain()).empty()) {
            // m_content is passed as parent because the card's constructor reads its colours
            // through the parent; adding it to the box then settles its place in the layout.
            m_addresses = new ShopAddressCard(m_watcher.container(), slug.value_or(QString()), t,
                                              m_content);
            m_addressBox->addWidget(m_addresses);
        }
    }
}

} // namespace velto::settings
