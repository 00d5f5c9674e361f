// The combo's form on the form host: its sections (the general fields and picture, the slots and
// windows editors, the links to branch prices and channels), the marks of its refusals, the live
// price check it feeds, and its save: the combo, then the picture picked for it.
#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/combo_slot_specs.h"
#include "offers/data/combo_economics.h"
#include "offers/data/combo_queries.h"
#include "offers/data/combo_slot_lines.h"
#include "offers/sale_window_lines.h"

#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/icon.h"
#include "kit/select.h"
#include "pages/first_frame.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "pages/image_pick.h"
#include "shell/services.h"
#include "state/authz/state.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::offers {

namespace {

constexpr int kEconomicsWaitMs = 450;

QWidget *comboSection(const QString &title, const QString &description, QWidget *child)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new QLabel(title);
    heading->setFont(design::DashType::sectionTitle().font());
    heading->setAccessibleName(title);
    column->addWidget(heading);
    if (!description.isEmpty()) {
        QLabel *text = hintLine(description);
        text->setFont(design::DashType::body().font());
        text->setMaximumWidth(640);
        column->addWidget(text);
    }
    column->addSpacing(4);
    column->addWidget(child);
    return box;
}

// A titled card with a hint beside a trailing widget (a link's arrow).
QWidget *comboTitledRow(const QString &title, const QString &hint, QWidget *trailing)
{
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    auto *heading = new QLabel(title);
    heading->setFont(design::DashType::bodyMedium().font());
    texts->addWidget(heading);
    texts->addWidget(hintLine(hint));
    row->addLayout(texts, 1);
    row->addWidget(trailing, 0, Qt::AlignVCenter);
    return inner;
}

pages::FormHostSpec comboHost()
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("combo-form");
    host.fieldPrefix = QStringLiteral("combo");
    host.stale = stale::offers();
    return host;
}

pages::FormPageSpec comboPage(const state::Translator &t, bool isNew, bool canEdit)
{
    pages::FormPageSpec page;
    page.texts = {t(QStringLiteral("combos.unsaved")), t(QStringLiteral("combos.notSavedYet")),
                  t(QStringLiteral("combos.allSaved")), t(QStringLiteral("combos.discard")),
                  t(isNew ? QStringLiteral("combos.create") : QStringLiteral("common.save"))};
    // An editor's bar always says where the combo stands; a reader has nothing to save.
    page.style = canEdit ? kit::DashSaveBarStyle::Status : kit::DashSaveBarStyle::WhileDirty;
    return page;
}

} // namespace

ComboForm::ComboForm(platform::ProviderContainer &container,
                     std::shared_ptr<platform::widgets::PageNavigator> navigator, QString comboId,
                     std::shared_ptr<const MenuOptions> menu, bool canEdit, QWidget *parent)
    : FormPage(
        container, comboForm(), comboHost(),
        comboPage(container.read(state::tProvider), comboId == QLatin1String("new"), canEdit),
        parent)
    , m_navigator(std::move(navigator))
    , m_comboId(std::move(comboId))
    , m_menu(std::move(menu))
    , m_canEdit(canEdit)
    , m_econTimer(new QTimer(this))
{
    const state::Translator t = container.read(state::tProvider);
    // A refused slot is named by the form as it stands when the refusal comes.
    m_spec.errorText = [self = QPointer<ComboForm>(this), t](const std::exception_ptr &failure) {
        return comboErrorText(failure, self ? self->slotsDraft() : ComboDraft::empty(), t);
    };
    m_econTimer->setSingleShot(true);
    m_econTimer->setInterval(kEconomicsWaitMs);
    connect(m_econTimer, &QTimer::timeout, this, [this] {
        m_econBody = slotsDraft().economicsBody(draft());
        refreshPriceCheck();
    });
    saveBar()->setObjectName(QStringLiteral("combo-save-bar"));
    QVBoxLayout *sections = column();
    sections->setContentsMargins(0, 0, 8, kit::DashSaveBar::reservedHeight());
    sections->setSpacing(28);
    sections->removeWidget(form());
    QWidget *general = buildGeneral();
    // The slots and the windows stand below the general fields: their lines come once the form's
    // first frame is out, in boxes that hold their place until then.
    m_slotsBox = linesBox();
    m_windowsBox = linesBox();
    // Before the stretch that closes the column.
    int at = sections->count() - 1;
    sections->insertWidget(at++,
                           comboSection(t(QStringLiteral("combos.sections.general")), {}, general));
    sections->insertWidget(at++, comboSection(t(QStringLiteral("combos.sections.slots")),
                                              t(QStringLiteral("combos.sections.slotsDesc")),
                                              m_slotsBox));
    sections->insertWidget(at++, comboSection(t(QStringLiteral("combos.sections.availability")),
                                              t(QStringLiteral("combos.sections.availabilityDesc")),
                                              m_windowsBox));
    sections->insertWidget(
        at, comboSection(t(QStringLiteral("combos.sections.branches")), {}, buildLinks()));
    m_priceCheck = new ComboPriceCheck(container);
    menuChanged();
    m_econBody = slotsDraft().economicsBody(draft());
    m_linesLater = new pages::FirstFrame(this, [this] { buildLines(); });
}

ComboDraft ComboForm::slotsDraft() const
{
    return comboDraftOf(draft());
}

QString ComboForm::title() const
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString name = draft().text(comboKeys::name.name()).trimmed();
    if (!name.isEmpty())
        return name;
    return t(isNew() ? QStringLiteral("combos.new") : QStringLiteral("combos.untitled"));
}

QString ComboForm::currentPath() const
{
    return comboListPath() + QLatin1Char('/') + m_comboId;
}

QWidget *ComboForm::buildGeneral()
{
    const state::Translator t = m_container.read(state::tProvider);
    pages::FormView *view = form();
    const int pairs = FieldGrid::kBreak;
    view->placeSideBySide({QStringLiteral("name"), QStringLiteral("name-ar")}, pairs);
    view->placeSideBySide({QStringLiteral("price"), QStringLiteral("category")}, pairs);
    view->placeSideBySide({QStringLiteral("description"), QStringLiteral("description-ar")}, pairs);
    // The inputs carry the field's name too, for assistive tools and tests that type into them.
    for (const char *key : {"name", "name-ar", "price", "description", "description-ar"}) {
        kit::DashTextInput *input = view->textField(QLatin1String(key))->input();
        input->setObjectName(QStringLiteral("combo-") + QLatin1String(key));
        input->setInputEnabled(m_canEdit);
    }
    for (const char *key : {"description", "description-ar"}) {
        kit::DashTextInput *input = view->textField(QLatin1String(key))->input();
        input->setMaxLines(2);
        input->setMaximumHeight(84);
    }
    // After the lines: more than one makes the input's editor again.
    for (const char *key : {"name-ar", "description-ar"})
        view->textField(QLatin1String(key))->input()->setTextDirection(Qt::RightToLeft);
    view->textField(QStringLiteral("price"))->input()->setMono(true);
    view->setFieldEnabled(QStringLiteral("category"), m_canEdit);
    view->setFieldEnabled(QStringLiteral("active"), m_canEdit);

    auto *fields = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(12);
    fieldColumn->addWidget(view);
    // The active switch in a card of its own, as the page's other switches.
    fieldColumn->addWidget(
        new kit::DashCard(view->takeField(QStringLiteral("active")), nullptr, 12));

    m_imageBox = new QWidget;
    auto *imageColumn = new QVBoxLayout(m_imageBox);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->addStretch(1);
    buildUploader();
    auto *general = new BreakBox(kImageBreak);
    auto *generalRow = new QBoxLayout(QBoxLayout::LeftToRight, general);
    generalRow->setContentsMargins(0, 0, 0, 0);
    generalRow->setSpacing(16);
    generalRow->addWidget(m_imageBox, 0, Qt::AlignTop);
    generalRow->addWidget(fields, 1);
    general->setArrange([this, generalRow](bool beside) {
        m_imageBeside = beside;
        generalRow->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    });
    general->start();
    return general;
}

// The uploader shows the record's picture, or the one picked for the next save; made again once
// the pick is saved or dropped.
void ComboForm::buildUploader()
{
    const state::Translator t = m_container.read(state::tProvider);
    delete m_uploader;
    m_uploader = new kit::DashImageUploader;
    m_uploader->setObjectName(QStringLiteral("combo-image-%1").arg(m_imageTick++));
    m_uploader->setHint(t(QStringLiteral("combos.imageHint")));
    m_uploader->setUploaderEnabled(m_canEdit);
    if (m_record && m_record->imageUrl)
        m_uploader->setImageUrl(*m_record->imageUrl);
    m_uploader->setOnPick(pages::imagePicker(m_container, this));
    m_uploader->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            setPendingImage(std::move(file));
            done(std::nullopt, nullptr);
        });
    static_cast<QVBoxLayout *>(m_imageBox->layout())->insertWidget(0, m_uploader, 0, Qt::AlignTop);
}

QWidget *ComboForm::linesBox()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new kit::DashSkeleton(288, 20));
    return box;
}

void ComboForm::buildLines()
{
    const state::Translator t = m_container.read(state::tProvider);
    // The lines stand where their box's placeholder stood.
    const auto place = [this](QWidget *box, const QString &key) {
        QLayout *column = box->layout();
        while (QLayoutItem *item = column->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        column->addWidget(form()->takeField(key));
    };
    // Both in one run, which shows only their frames (heading, buttons): their rows come in the
    // runs after, a few a run.
    pages::FormLinesSpec slotSpec
        = comboSlotLines(t, m_menu, m_container.read(state::formatProvider));
    slotSpec.startWidth = m_slotsBox->width();
    slotSpec.rowsAfterFrame = true;
    m_slotLines = new pages::FormLines(*form(), slotKeys::slotList, t, std::move(slotSpec));
    place(m_slotsBox, slotKeys::slotList.name());
    setComboSlotOptions(*m_slotLines, *m_menu, m_container.read(state::formatProvider));
    m_slotLines->refresh();
    pages::FormLinesSpec windows = saleWindowLines(t);
    windows.startWidth = m_windowsBox->width();
    windows.rowsAfterFrame = true;
    m_windowLines = new pages::FormLines(*form(), saleWindowsKeys::windows, t, std::move(windows));
    place(m_windowsBox, saleWindowsKeys::windows.name());
    m_linesLater->deleteLater();
    m_linesLater = nullptr;
    refreshEditors();
}

QWidget *ComboForm::buildLinks()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *links = new QWidget;
    auto *linkColumn = new QVBoxLayout(links);
    linkColumn->setContentsMargins(0, 0, 0, 0);
    linkColumn->setSpacing(8);
    const auto linkRow = [this, &t](const QString &name, const char *titleKey, const char *hintKey,
                                    const QString &path) {
        const QString title = t(QString::fromLatin1(titleKey));
        const QString hint = t(QString::fromLatin1(hintKey));
        auto *arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(), 16);
        auto *card = new kit::DashCard(comboTitledRow(title, hint, arrow), nullptr, 14);
        card->setObjectName(name);
        card->setAccessibleName(title + QStringLiteral(", ") + hint);
        card->setOnTap([this, path] { m_navigator->go(path); });
        shell::prefetchOnIntent(card, path);
        return card;
    };
    linkColumn->addWidget(linkRow(QStringLiteral("combo-link-pricing"), "combos.branches.pricing",
                                  "combos.branches.pricingHint", QStringLiteral("/menu/pricing")));
    linkColumn->addWidget(linkRow(QStringLiteral("combo-link-channels"), "combos.branches.channels",
                                  "combos.branches.channelsHint",
                                  QStringLiteral("/settings/combos")));
    return links;
}

void ComboForm::holdPriceCheck(bool inSections)
{
    QVBoxLayout *sections = column();
    const int at = sections->indexOf(m_priceCheck);
    if (inSections && at < 0)
        // Before the stretch that closes the column.
        sections->insertWidget(sections->count() - 1, m_priceCheck);
    else if (!inSections && at >= 0)
        sections->removeWidget(m_priceCheck);
}

void ComboForm::take(const api::Combo &combo)
{
    const bool first = !m_record;
    m_record = combo;
    const QString windows = saleWindowsKeys::windows.name();
    const bool windowsEdited = draft().dirty(windows);
    // Nothing unsaved: the newer record is the form's as a whole, its picture too.
    if (!first && !editsToLose() && !draft().dirty()) {
        discard();
        buildUploader();
    }
    load(combo.toJson());
    // An edited form keeps its typing; windows left as they were take the newer record's.
    if (!first && !windowsEdited && draft().touched()) {
        state::FormDraft newer(draft().spec(), m_container.read(state::tProvider));
        newer.load(combo.toJson());
        fill(windows, newer.value(windows));
    }
    fillSizeLines();
    m_econTimer->stop();
    m_econBody = slotsDraft().economicsBody(draft());
    if (first)
        buildUploader();
    refreshPriceCheck();
}

void ComboForm::takeEdits(const ComboForm &from)
{
    for (const state::FormField &field : from.draft().spec().fields)
        if (from.draft().dirty(field.key))
            (void)draft().setValue(field.key, from.draft().value(field.key));
    if (from.m_pendingImage)
        setPendingImage(from.m_pendingImage);
}

void ComboForm::menuChanged()
{
    fillSizeLines();
    // The lines' choices follow the menu; they are given again only when it changed.
    if (m_slotLines) {
        setComboSlotOptions(*m_slotLines, *m_menu, m_container.read(state::formatProvider));
        m_slotLines->refresh();
    }
    refreshEditors();
}

void ComboForm::fillSizeLines()
{
    // Filled in, not typed: a blank extra is no edit, and an amount typed or saved stays.
    fill(slotKeys::slotList, withSizeLines(draft().value(slotKeys::slotList), *m_menu));
}

void ComboForm::setPendingImage(std::optional<kit::DashPickedFile> file)
{
    m_pendingImage = std::move(file);
    // The picture is the user's change beside the form: a refusal no longer holds the press.
    editedBeside();
    stateChanged();
}

bool ComboForm::editsToLose() const
{
    return unsaved() || m_pendingImage.has_value();
}

void ComboForm::discarded()
{
    m_econTimer->stop();
    fillSizeLines();
    m_econBody = slotsDraft().economicsBody(draft());
    if (m_pendingImage) {
        m_pendingImage.reset();
        buildUploader();
    }
    refreshPriceCheck();
}

void ComboForm::changed(const QString &key)
{
    (void)key;
    // The check asks once the typing pauses; a refused figure shows at once.
    m_econTimer->start();
    refreshPriceCheck();
}

void ComboForm::stateChanged()
{
    FormPage::stateChanged();
    markRefusals();
    if (m_onShown)
        m_onShown();
}

void ComboForm::markRefusals()
{
    if (!m_slotsBox)
        return;
    // The form's fields with an error are marks the first-invalid scroll finds, in form order.
    for (const state::FormField &field : draft().spec().fields)
        if (QWidget *widget = form()->fieldWidget(field.key))
            markInvalid(widget, draft().error(field.key).has_value());
    // Only a refusal of the list itself (no slot) marks the section: a line's stands under its
    // field, which the form view brings into sight.
    markInvalid(m_slotsBox, draft().error(slotKeys::slotList).has_value()
                                && !draft().firstEntryError(slotKeys::slotList));
    markInvalid(m_windowsBox, draft().error(saleWindowsKeys::windows.name()).has_value());
}

void ComboForm::reveal(const QString &key)
{
    // A refused check is the host's to tell (its field focused, one out of sight named): no
    // separate "fix the errors" toast beside it.
    markRefusals();
    // The form view brings a field's refusal into sight; the marks of the sections beside it
    // (the windows, a slot list without a slot) are found next.
    if (key == slotKeys::slotList.name() && draft().firstEntryError(slotKeys::slotList))
        return;
    QTimer::singleShot(0, this, [self = QPointer<ComboForm>(this)] {
        if (self)
            scrollToFirstInvalid(self);
    });
}

void ComboForm::refreshEditors()
{
    const MenuOptions &options = *m_menu;
    const state::Translator t = m_container.read(state::tProvider);
    // The category select follows the menu's categories.
    QStringList categoryKey{t.language()};
    for (const auto &[id, name] : options.categories())
        categoryKey << id << name;
    const QString categorySignature = categoryKey.join(QChar(0x1f));
    if (categorySignature != m_categorySignature) {
        m_categorySignature = categorySignature;
        std::vector<kit::DashOption> choices{
            kit::dashOption(QString(), t(QStringLiteral("combos.noCategory")))};
        for (const auto &[id, name] : options.categories())
            choices.push_back(kit::dashOption(id, name));
        form()->setOptions(QStringLiteral("category"), std::move(choices));
    }
    if (m_slotLines)
        m_slotLines->setEditable(m_canEdit);
    if (m_windowLines) {
        setWindowBranches(*m_windowLines, options.branches(), t);
        m_windowLines->setEditable(m_canEdit);
    }
    markRefusals();
}

void ComboForm::refreshPriceCheck()
{
    const state::Translator t = m_container.read(state::tProvider);
    const MenuOptions &options = *m_menu;
    const std::optional<QString> branchId = m_container.read(state::currentScopeProvider).branchId;
    const QString scope = branchId ? options.branchName(branchId).value_or(QStringLiteral("—"))
                                   : t(QStringLiteral("combos.econ.orgPrices"));
    const std::optional<QString> key
        = m_econBody ? std::optional(comboEconomicsKey(*m_econBody, branchId)) : std::nullopt;
    const ComboDraft shown = slotsDraft();
    const QList<SlotDraft> slotList = shown.slots_;
    MenuOptions menu = options;
    m_priceCheck->check(
        key, !key && shown.figuresRefused(draft()), scope,
        [menu](const QString &id) { return menu.itemName(id); },
        [slotList](const QString &id) -> std::optional<QString> {
            for (const SlotDraft &slot : slotList) {
                if (slot.id && *slot.id == id && !slot.name.isEmpty())
                    return slot.name;
            }
            return std::nullopt;
        });
}

bool ComboForm::prepare()
{
    // The right may have gone since the form was made; an edit with nothing changed sends nothing.
    if (!m_container.read(state::authzProvider).can(comboEditRight()))
        return false;
    if (!isNew() && !draft().dirty() && !editsToLose())
        return false;
    // The page is gone when a created combo is opened at its own address: the window tells.
    m_spec.toastFallback = comboToastContext(this);
    return true;
}

std::optional<pages::FormSave> ComboForm::saving()
{
    ComboSaving run;
    run.container = &m_container;
    run.navigator = m_navigator;
    run.toasts = comboToastContext(this);
    run.comboId = m_comboId;
    run.openedAt = currentPath();
    run.write = slotsDraft().toWire(draft());
    run.image = m_pendingImage;
    return pages::FormSave(
        [run = std::move(run)](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
            return saveCombo(std::move(api), run);
        });
}

void ComboForm::finished(const QString &toast)
{
    // The picture went with the save (or its failure was told): the uploader starts again.
    if (m_pendingImage) {
        m_pendingImage.reset();
        buildUploader();
    }
    fillSizeLines();
    m_econTimer->stop();
    m_econBody = slotsDraft().economicsBody(draft());
    refreshPriceCheck();
    FormPage::finished(toast);
    stateChanged();
}

} // namespace velto::offers
