#include "settings/links_page.h"

#include "settings/handoff/credentials.h"
#include "settings/qr_view.h"

#include "design/theme.h"
#include "design/tokens/typography.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/styled_label.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "platform/future.h"
#include "shell/services.h"
#include "state/data/query_cache.h"
#include "state/errors/request_error.h"
#include "state/forms/social_links.h"
#include "state/i18n/providers.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <boost/json/serialize.hpp>

namespace velto::settings {

namespace {

namespace linkKeys {
inline constexpr state::FormKey<bool> show_cover{"show_cover"};
inline constexpr state::FormKey<bool> show_branches{"show_branches"};
} // namespace linkKeys

const QStringList kTaglines = {QStringLiteral("tagline_en"), QStringLiteral("tagline_ar")};
const QStringList kAboutFields
    = {QStringLiteral("tagline_en"), QStringLiteral("tagline_ar"), QStringLiteral("show_cover")};

QCoro::Task<> runLinksPageSave(QPointer<LinksEditor> editor, platform::ProviderContainer *container,
                               QString orgId, api::LinksPageInput body, int version)
{
    std::exception_ptr failure;
    try {
        (void)co_await saveLinksPage(*container, orgId, std::move(body));
    } catch (...) {
        failure = std::current_exception();
    }
    if (editor)
        editor->saveEnded(failure, version);
}

QCoro::Task<> openAddress(QPointer<QWidget> context, platform::ProviderContainer *container,
                          QString address)
{
    const state::Translator t = container->read(state::tProvider);
    const shell::LinkOpener opener = container->read(shell::linkOpenerProvider);
    try {
        co_await opener(QUrl(address));
    } catch (...) {
        if (context)
            kit::DashToast::error(context, state::requestErrorText(std::current_exception(), t));
    }
}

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
    if (button)
        button->setLoading(false);
}

QString itemKey(const api::LinksPageItem &item)
{
    return QStringLiteral("links-item-") + item.id.value_or(item.kind.value());
}

// A card with an optional title and subtitle over its children.
QWidget *linksCard(const QString &name, const QString &title, const QString &subtitle,
                   QVBoxLayout *&content, QWidget *parent)
{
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

kit::DashTextInput *linkInput(const QString &name, const QString &label, const QString &value,
                              Qt::LayoutDirection direction, QWidget *parent)
{
    auto *input = new kit::DashTextInput(value, parent);
    input->setObjectName(name);
    input->setLabel(label);
    input->setPlaceholder(label);
    input->setTextDirection(direction);
    return input;
}

} // namespace

state::FormSpec linksPageForm()
{
    state::FormSpec spec;
    const auto text = [](const char *key, const char *label) {
        // Cut as typed by the editor rather than checked: a longer text the service sent shows
        // whole (a field limit would cut it on screen while the form held it all).
        return state::textField(QString::fromLatin1(key), QString::fromLatin1(label))
            .untrimmed()
            .notSent()
            .readWith([key](const boost::json::object &record) -> QVariant {
                const boost::json::value *value = record.if_contains(key);
                return value && value->is_string() ? QString::fromUtf8(
                           value->get_string().data(), qsizetype(value->get_string().size()))
                                                   : QString();
            });
    };
    spec.fields = {
        text("tagline_en", "settings.links.editor.taglineEn"),
        text("tagline_ar", "settings.links.editor.taglineAr"),
        state::switchField(linkKeys::show_cover, QStringLiteral("settings.links.editor.cover"))
            .notSent(),
        state::switchField(linkKeys::show_branches, QStringLiteral("settings.links.editor.visit"))
            .notSent(),
    };
    for (state::FormField &field : state::socialLinksForm().fields)
        spec.fields.push_back(std::move(field));
    return spec;
}

LinksEditor::LinksEditor(platform::ProviderContainer &container, QString orgId,
                         api::LinksPageSettings settings, const state::Translator &t, QWidget *host,
                         QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_orgId(std::move(orgId))
    , m_settings(std::move(settings))
    , m_t(t)
    , m_draft(linksPageForm(), t)
{
    setObjectName(QStringLiteral("links-editor-") + m_orgId);
    m_draft.load(m_settings.toJson());
    seedLists(m_settings);
    const design::VeltoColors &c = design::VeltoTheme::of(parent).colors();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    m_form = new pages::FormView(m_draft, t, QStringLiteral("links"));
    for (const QString &key : kTaglines)
        m_taglines[key] = m_draft.text(key);
    m_form->setOnChanged([this](const QString &key) { formChanged(key); });
    m_form->setOnSubmit([this] { save(); });

    column->addWidget(addressCard());

    QVBoxLayout *about = nullptr;
    column->addWidget(linksCard(QStringLiteral("links-about"),
                                t(QStringLiteral("settings.links.editor.about")),
                                t(QStringLiteral("settings.links.editor.aboutHint")), about, this));
    for (const QString &key : kAboutFields)
        about->addWidget(m_form->takeField(key));
    m_form->setDescription(linkKeys::show_cover,
                           t(m_settings.cardImageUrl
                                 ? QStringLiteral("settings.links.editor.coverHint")
                                 : QStringLiteral("settings.links.editor.coverNone")));

    QVBoxLayout *buttons = nullptr;
    column->addWidget(linksCard(
        QStringLiteral("links-buttons"), t(QStringLiteral("settings.links.editor.buttons")),
        t(QStringLiteral("settings.links.editor.buttonsHint")), buttons, this));
    m_itemsBox = new QVBoxLayout;
    m_itemsBox->setSpacing(8);
    buttons->addLayout(m_itemsBox);
    auto *add = new kit::DashButton(t(QStringLiteral("settings.links.editor.addLink")), this);
    add->setObjectName(QStringLiteral("links-add"));
    add->setIcon(QStringLiteral("plus"));
    add->setAction([this] { addLink(); });
    buttons->addWidget(add, 0, Qt::AlignLeading);

    QVBoxLayout *socials = nullptr;
    column->addWidget(linksCard(QStringLiteral("links-socials"),
                                t(QStringLiteral("orgs.socialLinks")),
                                t(QStringLiteral("orgs.socialLinksHint")), socials, this));
    const auto &platforms = state::socialPlatforms();
    for (std::size_t i = 0; i < platforms.size(); i += 2)
        m_form->placeSideBySide(
            {QString::fromLatin1(platforms[i].key), QString::fromLatin1(platforms[i + 1].key)},
            600);
    for (const auto &platform : platforms)
        m_form->setPlaceholder(QString::fromLatin1(platform.key),
                               QString::fromLatin1(platform.example));
    socials->addWidget(m_form);

    QVBoxLayout *visit = nullptr;
    column->addWidget(linksCard(QStringLiteral("links-visit"), {}, {}, visit, this));
    QWidget *showBranches = m_form->takeField(linkKeys::show_branches);
    showBranches->setObjectName(QStringLiteral("links-show-branches"));
    m_form->setDescription(linkKeys::show_branches,
                           t(QStringLiteral("settings.links.editor.visitHint")));
    visit->addWidget(showBranches);
    m_branchesFrame = new QWidget(this);
    m_branchesBox = new QVBoxLayout(m_branchesFrame);
    m_branchesBox->setContentsMargins(0, 0, 0, 0);
    m_branchesBox->setSpacing(10);
    visit->addWidget(m_branchesFrame);
    (void)c;

    buildItems();
    buildBranches();
    m_bar = new kit::DashSaveBar(
        host,
        {t(QStringLiteral("common.forms.unsaved")), t(QStringLiteral("common.forms.notSavedYet")),
         t(QStringLiteral("common.forms.allSaved")), t(QStringLiteral("common.forms.discard")),
         t(QStringLiteral("common.save"))},
        [this] { discard(); }, [this] { save(); });
    m_bar->setObjectName(QStringLiteral("links-save"));
    refreshBar();
}

// The bar floats over the page, not the editor: it goes with the editor.
LinksEditor::~LinksEditor()
{
    delete m_bar;
}

void LinksEditor::formChanged(const QString &key)
{
    for (const QString &tagline : kTaglines) {
        const QString now = m_draft.text(tagline);
        QString &before = m_taglines[tagline];
        if (key.isEmpty()) {
            before = now;
            continue;
        }
        if (key != tagline || before == now)
            continue;
        const QString kept = typedLimit(before, now, kTaglineMax);
        before = kept;
        // The form takes the cut text, and the field shows what the form holds.
        if (kept != now)
            return (void)m_draft.setValue(tagline, kept);
    }
    refreshBar();
}

void LinksEditor::seedLists(const api::LinksPageSettings &settings)
{
    m_items = settings.items;
    m_branches.clear();
    for (const auto &branch : settings.branches)
        m_branches.push_back(LinksBranchDraft::of(branch));
    m_listsDirty = false;
}

void LinksEditor::load(const api::LinksPageSettings &settings)
{
    if (boost::json::serialize(settings.toJson()) == boost::json::serialize(m_settings.toJson()))
        return;
    const api::LinksPageSettings previous = std::exchange(m_settings, settings);
    m_draft.load(settings.toJson());
    if (!m_listsDirty) {
        seedLists(settings);
    } else {
        boost::json::array before;
        boost::json::array after;
        for (const auto &item : previous.items)
            before.push_back(item.toJson());
        for (const auto &item : settings.items)
            after.push_back(item.toJson());
        if (before == after)
            return refreshBar();
        m_items = settings.items;
    }
    buildItems();
    buildBranches();
    refreshBar();
}

void LinksEditor::takeEdits(const LinksEditor &from)
{
    if (from.m_orgId != m_orgId)
        return;
    for (const state::FormField &field : linksPageForm().fields)
        if (from.m_draft.dirty(field.key))
            m_draft.setValue(field.key, from.m_draft.value(field.key));
    if (from.m_listsDirty) {
        m_items = from.m_items;
        m_branches = from.m_branches;
        m_listsDirty = true;
        m_editVersion = from.m_editVersion;
        buildItems();
        buildBranches();
    }
    refreshBar();
}

bool LinksEditor::dirty() const
{
    return m_draft.dirty() || m_listsDirty;
}

void LinksEditor::edited()
{
    m_listsDirty = true;
    ++m_editVersion;
    refreshBar();
}

void LinksEditor::refreshBar()
{
    if (m_bar)
        m_bar->setState(false, m_editable && dirty(), m_saving);
    if (m_branchesFrame)
        m_branchesFrame->setVisible(m_draft.value(linkKeys::show_branches) && !m_branches.empty());
}

void LinksEditor::discard()
{
    m_draft.reset();
    seedLists(m_settings);
    m_showRules = false;
    buildItems();
    buildBranches();
    refreshBar();
}

void LinksEditor::addLink()
{
    const auto random = m_container.read(handoff::secureRandomProvider);
    auto link = newCustomLink(random);
    if (!link) {
        kit::DashToast::error(this, m_t(QStringLiteral("settings.links.editor.noRandom")));
        return;
    }
    m_items.append(std::move(*link));
    edited();
    buildItems();
}

void LinksEditor::moveItem(int index, int delta)
{
    const int target = index + delta;
    if (index >= 0 && index < m_items.size() && target >= 0 && target < m_items.size())
        m_items.swapItemsAt(index, target);
    edited();
    buildItems();
}

void LinksEditor::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    edited();
    buildItems();
}

void LinksEditor::patchItem(int index, api::LinksPageItem item)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items[index] = std::move(item);
    edited();
    const api::LinksPageItem &now = m_items[index];
    const QString key = itemKey(now);
    if (auto *title = findChild<QLabel *>(key + QStringLiteral("-title")))
        title->setText(linksRowTitle(now, m_t));
    if (auto *subtitle = findChild<QLabel *>(key + QStringLiteral("-subtitle")))
        subtitle->setText(
            linksRowSubtitle(now, moduleStatusOf(m_settings.modules, now.kind.value()), m_t));
    if (auto *url = findChild<kit::DashTextInput *>(key + QStringLiteral("-url")))
        url->setInvalid(linkUrlInvalid(now.url.value_or(QString()))
                        || (m_showRules && linksCustomProblem({now})));
}

void LinksEditor::setBranch(int index, LinksBranchDraft branch)
{
    if (index < 0 || index >= int(m_branches.size()))
        return;
    m_branches[std::size_t(index)] = std::move(branch);
    edited();
    const LinksBranchDraft &now = m_branches[std::size_t(index)];
    if (auto *maps = findChild<kit::DashTextInput *>(QStringLiteral("links-maps-") + now.id)) {
        maps->setInputEnabled(now.visible);
        maps->setInvalid(linkUrlInvalid(now.mapsUrl));
    }
}

void LinksEditor::setEditable(bool editable)
{
    m_editable = editable;
    setEnabled(editable);
    refreshBar();
}

void LinksEditor::save()
{
    if (m_saving || !m_editable)
        return;
    if (!m_draft.valid()) {
        (void)m_form->submit();
        return;
    }
    if (linksCustomProblem(m_items) || linksMapsProblem(m_branches)) {
        m_showRules = true;
        buildItems();
        kit::DashToast::error(this, m_t(QStringLiteral("settings.links.editor.fixLinks")));
        return;
    }
    if (!m_form->submit())
        return;
    state::SocialForm social;
    for (const auto &platform : state::socialPlatforms()) {
        const QString key = QString::fromLatin1(platform.key);
        social[key] = m_draft.text(key);
    }
    api::LinksPageInput body = linksSaveBody(
        m_branches, m_items, m_settings.socialLinks, m_draft.value(linkKeys::show_branches),
        m_draft.value(linkKeys::show_cover), social, m_draft.text(QStringLiteral("tagline_ar")),
        m_draft.text(QStringLiteral("tagline_en")));
    m_saving = true;
    refreshBar();
    platform::runDetached(
        runLinksPageSave(this, &m_container, m_orgId, std::move(body), m_editVersion),
        "save the links page");
}

void LinksEditor::saveEnded(const std::exception_ptr &failure, int version)
{
    m_saving = false;
    if (failure) {
        if (!m_form->failed(failure))
            kit::DashToast::error(this, state::requestErrorText(failure, m_t));
        refreshBar();
        return;
    }
    m_draft.submitSucceeded();
    if (version == m_editVersion)
        m_listsDirty = false;
    m_showRules = false;
    kit::DashToast::success(this, m_t(QStringLiteral("settings.links.editor.saved")));
    refreshBar();
}

QWidget *LinksEditor::addressCard()
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    QVBoxLayout *content = nullptr;
    QWidget *card = linksCard(
        QStringLiteral("links-address"), m_t(QStringLiteral("settings.links.editor.address")),
        m_t(QStringLiteral("settings.links.editor.addressHint")), content, this);
    if (!m_settings.publicUrl) {
        QLabel *none = kit::plainTextLabel(m_t(QStringLiteral("settings.links.editor.noAddress")),
                                           design::DashType::body(), c.textMuted, card);
        none->setObjectName(QStringLiteral("links-no-address"));
        content->addWidget(none);
        return card;
    }
    const QString address = *m_settings.publicUrl;
    QLabel *shown = kit::plainTextLabel(address, design::DashType::mono(), c.text, card);
    shown->setLayoutDirection(Qt::LeftToRight);
    shown->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    shown->setObjectName(QStringLiteral("links-public-url"));
    content->addWidget(shown);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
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
    QPointer<kit::DashButton> qrButton(qr);
    qr->setAction([this, qrButton] {
        if (qrButton && !qrButton->loading())
            platform::runDetached(showLinksQr(this, &m_container, m_orgId, qrButton),
                                  "show the links page's QR code");
    });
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
    row->addStretch(1);
    content->addLayout(row);
    return card;
}

void LinksEditor::buildItems()
{
    // Later: the press that asked for the rebuild may come from a row being replaced.
    while (QLayoutItem *old = m_itemsBox->takeAt(0)) {
        if (QWidget *row = old->widget()) {
            row->hide();
            row->setObjectName(QString());
            row->deleteLater();
        }
        delete old;
    }
    for (int i = 0; i < m_items.size(); ++i)
        m_itemsBox->addWidget(itemRow(i));
}

QWidget *LinksEditor::itemRow(int index)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const api::LinksPageItem &item = m_items[index];
    const QString key = itemKey(item);
    const auto status = moduleStatusOf(m_settings.modules, item.kind.value());
    const bool off = status && !status->available;
    const bool custom = isCustomLink(item);
    auto *block = new QWidget(this);
    block->setObjectName(key);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    auto *up = new kit::DashIconButton(QStringLiteral("arrow-up"),
                                       m_t(QStringLiteral("settings.links.editor.up")), block);
    up->setObjectName(key + QStringLiteral("-up"));
    up->setVariant(kit::DashButtonVariant::Ghost);
    up->setPressEnabled(index > 0);
    up->setAction([this, index] { moveItem(index, -1); });
    auto *down = new kit::DashIconButton(QStringLiteral("arrow-down"),
                                         m_t(QStringLiteral("settings.links.editor.down")), block);
    down->setObjectName(key + QStringLiteral("-down"));
    down->setVariant(kit::DashButtonVariant::Ghost);
    down->setPressEnabled(index + 1 < m_items.size());
    down->setAction([this, index] { moveItem(index, 1); });
    arrows->addWidget(up);
    arrows->addWidget(down);
    row->addLayout(arrows);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    const QString title = linksRowTitle(item, m_t);
    QLabel *titleLabel = kit::plainTextLabel(title, design::DashType::bodyMedium(), c.text, block);
    titleLabel->setObjectName(key + QStringLiteral("-title"));
    QLabel *subtitle = kit::plainTextLabel(linksRowSubtitle(item, status, m_t),
                                           design::DashType::small(), c.textMuted, block);
    subtitle->setObjectName(key + QStringLiteral("-subtitle"));
    words->addStretch(1);
    words->addWidget(titleLabel);
    words->addWidget(subtitle);
    words->addStretch(1);
    row->addLayout(words, 1);
    if (custom) {
        auto *remove = new kit::DashIconButton(
            QStringLiteral("trash-2"), m_t(QStringLiteral("settings.links.editor.remove")), block);
        remove->setObjectName(key + QStringLiteral("-remove"));
        remove->setVariant(kit::DashButtonVariant::Ghost);
        remove->setAction([this, index] { removeItem(index); });
        row->addWidget(remove);
    }
    auto *shown = new kit::DashSwitch(block);
    shown->setObjectName(key + QStringLiteral("-visible"));
    shown->setValue(item.visible != false && !off);
    shown->setControlEnabled(!off);
    shown->setLabel(textWith(m_t, QStringLiteral("settings.links.editor.show"), "name", title));
    shown->setOnChanged([this, index](bool on) {
        api::LinksPageItem next = m_items[index];
        next.visible = on;
        patchItem(index, std::move(next));
    });
    row->addWidget(shown);
    column->addLayout(row);
    if (!custom)
        return block;
    const bool showRule = m_showRules && linksCustomProblem({item});
    auto *titles = new QHBoxLayout;
    titles->setSpacing(8);
    const auto titleInput = [&](bool arabic) {
        const std::optional<QString> &value = arabic ? item.titleAr : item.titleEn;
        auto *input = linkInput(
            key + (arabic ? QStringLiteral("-title-ar") : QStringLiteral("-title-en")),
            m_t(arabic ? QStringLiteral("settings.links.editor.titleAr")
                       : QStringLiteral("settings.links.editor.titleEn")),
            value.value_or(QString()), arabic ? Qt::RightToLeft : Qt::LeftToRight, block);
        input->setInvalid(showRule && !arabic
                          && item.titleEn.value_or(QString()).trimmed().isEmpty());
        input->setOnChanged([this, index, arabic, input](const QString &typed) {
            api::LinksPageItem next = m_items[index];
            std::optional<QString> &field = arabic ? next.titleAr : next.titleEn;
            const QString kept = typedLimit(field.value_or(QString()), typed, kLinkTitleMax);
            if (kept != typed)
                input->setValue(kept);
            field = kept;
            patchItem(index, std::move(next));
        });
        input->setOnSubmitted([this](const QString &) { save(); });
        return input;
    };
    titles->addWidget(titleInput(false), 1);
    titles->addWidget(titleInput(true), 1);
    column->addLayout(titles);
    auto *url = linkInput(key + QStringLiteral("-url"), QStringLiteral("https://"),
                          item.url.value_or(QString()), Qt::LeftToRight, block);
    url->setInvalid(linkUrlInvalid(item.url.value_or(QString()))
                    || (showRule && !state::isHttpsUrl(item.url.value_or(QString()).trimmed())));
    url->setOnChanged([this, index](const QString &typed) {
        api::LinksPageItem next = m_items[index];
        next.url = typed;
        patchItem(index, std::move(next));
    });
    url->setOnSubmitted([this](const QString &) { save(); });
    column->addWidget(url);
    return block;
}

void LinksEditor::buildBranches()
{
    // Later: the press that asked for the rebuild may come from a row being replaced.
    while (QLayoutItem *old = m_branchesBox->takeAt(0)) {
        if (QWidget *row = old->widget()) {
            row->hide();
            row->setObjectName(QString());
            row->deleteLater();
        }
        delete old;
    }
    for (int i = 0; i < int(m_branches.size()); ++i)
        m_branchesBox->addWidget(branchRow(i));
    refreshBar();
}

QWidget *LinksEditor::branchRow(int index)
{
    const design::VeltoColors &c = design::VeltoTheme::of(this).colors();
    const LinksBranchDraft &branch = m_branches[std::size_t(index)];
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("links-branch-") + branch.id);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(
        kit::plainTextLabel(branch.name, design::DashType::bodyMedium(), c.text, block));
    if (!branch.address.value_or(QString()).isEmpty())
        words->addWidget(
            kit::plainTextLabel(*branch.address, design::DashType::small(), c.textMuted, block));
    row->addLayout(words, 1);
    auto *shown = new kit::DashSwitch(block);
    shown->setObjectName(QStringLiteral("links-branch-visible-") + branch.id);
    shown->setValue(branch.visible);
    shown->setLabel(
        textWith(m_t, QStringLiteral("settings.links.editor.show"), "name", branch.name));
    shown->setOnChanged([this, index](bool on) {
        LinksBranchDraft next = m_branches[std::size_t(index)];
        next.visible = on;
        setBranch(index, std::move(next));
    });
    row->addWidget(shown);
    column->addLayout(row);
    auto *maps = linkInput(QStringLiteral("links-maps-") + branch.id,
                           m_t(QStringLiteral("settings.links.editor.maps")), branch.mapsUrl,
                           Qt::LeftToRight, block);
    maps->setInputEnabled(branch.visible);
    maps->setInvalid(linkUrlInvalid(branch.mapsUrl));
    maps->setOnChanged([this, index](const QString &typed) {
        LinksBranchDraft next = m_branches[std::size_t(index)];
        next.mapsUrl = typed;
        setBranch(index, std::move(next));
    });
    maps->setOnSubmitted([this](const QString &) { save(); });
    column->addWidget(maps);
    return block;
}

} // namespace velto::settings
