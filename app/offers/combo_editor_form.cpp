// Building the combo editor's form: its header, the general fields and picture, the slots and
// windows editors, the links to branch prices and channels, the two columns and the save bar.
#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/data/combo_queries.h"
#include "offers/slots_editor.h"
#include "offers/windows_editor.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/number_text.h"
#include "kit/misc.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "pages/image_pick.h"
#include "shell/services.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::offers {

namespace {

constexpr int kComboBottomRoom = 96;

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

// The new form's scroll reaches its range over a few layout passes: the place is taken back as
// the range grows to it, until it is reached, the user scrolls, or a second has passed.
void comboScrollBackTo(QScrollBar *bar, int value)
{
    bar->setValue(value);
    if (bar->value() == value)
        return;
    auto connections = std::make_shared<std::vector<QMetaObject::Connection>>();
    const auto stop = [connections] {
        for (const QMetaObject::Connection &connection : *connections)
            QObject::disconnect(connection);
        connections->clear();
    };
    connections->push_back(
        QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar, value, stop](int, int max) {
            bar->setValue(value);
            if (max >= value)
                stop();
        }));
    connections->push_back(QObject::connect(bar, &QScrollBar::actionTriggered, bar, stop));
    QTimer::singleShot(1000, bar, stop);
}

QScrollArea *comboScroller(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// A titled card with a hint beside a trailing widget (the active switch, a link's arrow).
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

} // namespace

void ComboEditor::buildForm()
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString signature
        = QStringLiteral("form|%1|%2|%3").arg(t.language()).arg(m_canEdit).arg(m_imageTick);
    if (m_frameSignature == signature) {
        refresh();
        return;
    }
    m_frameSignature = signature;
    // A form made again for the same combo (a save, a discard, a newer record) keeps the place
    // the user was at instead of jumping to the top.
    const int keptScroll
        = m_scaffold && m_mainScroll ? m_mainScroll->verticalScrollBar()->value() : 0;
    m_slotsSignature.clear();
    m_windowsSignature.clear();
    m_categorySignature.clear();
    delete m_saveBar;
    m_saveBar = nullptr;

    kit::DashPageHeaderSpec header = formHeader();
    buildInputs();
    m_general = buildGeneral();
    buildEditors();
    QWidget *body = buildColumns(buildLinks());
    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, true);
    m_scaffold->setObjectName(QStringLiteral("combo-form"));
    setFrame(m_scaffold);
    buildSaveBar();

    arrange(true);
    refresh();
    if (keptScroll > 0)
        comboScrollBackTo(m_mainScroll->verticalScrollBar(), keptScroll);
}

kit::DashPageHeaderSpec ComboEditor::formHeader()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_pills = new QWidget;
    m_pills->setObjectName(QStringLiteral("combo-pills"));
    auto *pillRow = new QHBoxLayout(m_pills);
    pillRow->setContentsMargins(0, 0, 0, 0);
    pillRow->setSpacing(6);

    kit::DashPageHeaderSpec header;
    header.title = title();
    header.subtitleWidget = m_pills;
    header.onBack = [this] { goBack(); };
    header.onBackIntent = [this] { warmCombosList(m_container); };
    m_delete = nullptr;
    if (!isNew() && m_canEdit) {
        m_delete = new kit::DashButton(t(QStringLiteral("common.delete")));
        m_delete->setObjectName(QStringLiteral("combo-delete"));
        m_delete->setIcon(QStringLiteral("trash-2"));
        m_delete->setVariant(kit::DashButtonVariant::OutlineDanger);
        m_delete->setButtonSize(kit::DashButtonSize::Compact);
        m_delete->setAction([this] { remove(); });
        header.actions = {m_delete};
    }
    return header;
}

void ComboEditor::buildInputs()
{
    const state::Translator t = m_container.read(state::tProvider);
    const auto field = [this](const QString &name, const QString &value,
                              std::function<void(ComboDraft &, const QString &)> apply) {
        auto *input = new kit::DashTextInput(value);
        input->setObjectName(name);
        input->setInputEnabled(m_canEdit);
        input->setOnChanged([this, apply](const QString &text) {
            ComboDraft next = m_v;
            apply(next, text);
            set(next);
        });
        return input;
    };
    m_name = field(QStringLiteral("combo-name"), m_v.name,
                   [](ComboDraft &d, const QString &v) { d.name = v; });
    m_name->setLabel(t(QStringLiteral("combos.name")));
    m_name->setOnSubmitted([this](const QString &) { submit(); });
    m_nameAr = field(QStringLiteral("combo-name-ar"), m_v.nameAr,
                     [](ComboDraft &d, const QString &v) { d.nameAr = v; });
    m_nameAr->setLabel(t(QStringLiteral("combos.nameAr")));
    m_nameAr->setTextDirection(Qt::RightToLeft);
    m_nameAr->setOnSubmitted([this](const QString &) { submit(); });
    m_price = new kit::DashTextInput(m_v.price);
    m_price->setObjectName(QStringLiteral("combo-price"));
    m_price->setInputEnabled(m_canEdit);
    m_price->setLabel(t(QStringLiteral("combos.price")));
    m_price->setTextDirection(Qt::LeftToRight);
    m_price->setMono(true);
    m_price->setOnSubmitted([this](const QString &) { submit(); });
    m_price->setOnChanged([this](const QString &typed) {
        const std::optional<QString> kept = kit::numberTextInput(typed);
        if (!kept) {
            m_price->setValue(m_v.price);
            return;
        }
        if (*kept != typed)
            m_price->setValue(*kept);
        ComboDraft next = m_v;
        next.price = *kept;
        set(next);
    });
    m_category = new kit::DashSelect({}, t(QStringLiteral("combos.col.category")));
    m_category->setObjectName(QStringLiteral("combo-category"));
    m_category->setSelectEnabled(m_canEdit);
    m_category->setOnChanged([this](const QVariant &value) {
        ComboDraft next = m_v;
        next.categoryId = value.toString();
        set(next);
    });
    m_description = field(QStringLiteral("combo-description"), m_v.description,
                          [](ComboDraft &d, const QString &v) { d.description = v; });
    m_description->setMaxLines(2);
    m_description->setMaximumHeight(84);
    m_description->setLabel(t(QStringLiteral("combos.description")));
    m_descriptionAr = field(QStringLiteral("combo-description-ar"), m_v.descriptionAr,
                            [](ComboDraft &d, const QString &v) { d.descriptionAr = v; });
    m_descriptionAr->setMaxLines(2);
    m_descriptionAr->setMaximumHeight(84);
    m_descriptionAr->setLabel(t(QStringLiteral("combos.descriptionAr")));
    m_descriptionAr->setTextDirection(Qt::RightToLeft);
    m_active = new kit::DashSwitch;
    m_active->setObjectName(QStringLiteral("combo-active"));
    m_active->setLabel(t(QStringLiteral("combos.active")));
    m_active->setValue(m_v.isActive);
    m_active->setControlEnabled(m_canEdit);
    m_active->setOnChanged([this](bool on) {
        ComboDraft next = m_v;
        next.isActive = on;
        set(next);
    });
}

QWidget *ComboEditor::buildGeneral()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_nameField = new LabelledField(t(QStringLiteral("combos.name")), m_name);
    m_priceField = new LabelledField(t(QStringLiteral("combos.price")), m_price, std::nullopt,
                                     t(QStringLiteral("combos.priceHint")));
    auto *fields = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(12);
    fieldColumn->addWidget(new FieldGrid(
        {m_nameField, new LabelledField(t(QStringLiteral("combos.nameAr")), m_nameAr)}));
    fieldColumn->addWidget(new FieldGrid(
        {m_priceField, new LabelledField(t(QStringLiteral("combos.col.category")), m_category,
                                         std::nullopt, t(QStringLiteral("combos.categoryHint")))}));
    fieldColumn->addWidget(new FieldGrid(
        {new LabelledField(t(QStringLiteral("combos.description")), m_description),
         new LabelledField(t(QStringLiteral("combos.descriptionAr")), m_descriptionAr)}));
    fieldColumn->addWidget(
        new kit::DashCard(comboTitledRow(t(QStringLiteral("combos.active")),
                                         t(QStringLiteral("combos.activeHint")), m_active),
                          nullptr, 12));
    m_fields = fields;

    m_uploader = new kit::DashImageUploader;
    m_uploader->setObjectName(QStringLiteral("combo-image-%1").arg(m_imageTick));
    m_uploader->setHint(t(QStringLiteral("combos.imageHint")));
    m_uploader->setUploaderEnabled(m_canEdit);
    if (const api::Combo *loaded = m_loaded.value(); loaded && loaded->imageUrl)
        m_uploader->setImageUrl(*loaded->imageUrl);
    m_uploader->setOnPick(pages::imagePicker(m_container, this));
    // The picture waits for the next save; until then the uploader shows the picked bytes.
    m_uploader->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            setPendingImage(std::move(file));
            done(std::nullopt, nullptr);
        });
    m_imageBox = new QWidget;
    auto *imageColumn = new QVBoxLayout(m_imageBox);
    imageColumn->setContentsMargins(0, 0, 0, 0);
    imageColumn->addWidget(m_uploader, 0, Qt::AlignTop);
    imageColumn->addStretch(1);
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

void ComboEditor::buildEditors()
{
    m_slotsEditor = new SlotsEditor(m_container);
    m_slotsEditor->setOnChanged([this](const QList<SlotDraft> &slotList) {
        ComboDraft next = m_v;
        next.slots_ = slotList;
        set(next);
    });
    m_slotsEditor->setOnSubmit([this] { submit(); });
    m_windowsEditor = new WindowsEditor(m_container);
    m_windowsEditor->setOnChanged([this](const QList<WindowDraft> &windows) {
        ComboDraft next = m_v;
        next.windows = windows;
        set(next);
    });
    m_windowsBox = new QWidget;
    auto *windowsColumn = new QVBoxLayout(m_windowsBox);
    windowsColumn->setContentsMargins(0, 0, 0, 0);
    windowsColumn->addWidget(m_windowsEditor);
}

QWidget *ComboEditor::buildLinks()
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

QWidget *ComboEditor::buildColumns(QWidget *links)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *sectionsBox = new QWidget;
    m_sections = new QVBoxLayout(sectionsBox);
    m_sections->setContentsMargins(0, 0, 8, 0);
    m_sections->setSpacing(28);
    m_sections->addWidget(
        comboSection(t(QStringLiteral("combos.sections.general")), {}, m_general));
    m_sections->addWidget(comboSection(t(QStringLiteral("combos.sections.slots")),
                                       t(QStringLiteral("combos.sections.slotsDesc")),
                                       m_slotsEditor));
    m_sections->addWidget(comboSection(t(QStringLiteral("combos.sections.availability")),
                                       t(QStringLiteral("combos.sections.availabilityDesc")),
                                       m_windowsBox));
    m_sections->addWidget(comboSection(t(QStringLiteral("combos.sections.branches")), {}, links));
    m_priceCheck = new ComboPriceCheck(m_container);
    m_sections->addSpacing(kComboBottomRoom);

    auto *sideBox = new QWidget;
    auto *sideColumn = new QVBoxLayout(sideBox);
    sideColumn->setContentsMargins(0, 0, 0, kComboBottomRoom);
    sideColumn->addStretch(1);
    m_mainScroll = comboScroller(sectionsBox);
    m_sideScroll = comboScroller(sideBox);
    m_sideScroll->setFixedWidth(320);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);
    columns->addWidget(m_mainScroll, 1);
    columns->addWidget(m_sideScroll, 0);
    return body;
}

// The kit's save bar, always showing its status, for editors only.
void ComboEditor::buildSaveBar()
{
    if (!m_canEdit)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    m_saveBar = new kit::DashSaveBar(
        this,
        {t(QStringLiteral("combos.unsaved")), t(QStringLiteral("combos.notSavedYet")),
         t(QStringLiteral("combos.allSaved")), t(QStringLiteral("combos.discard")),
         t(isNew() ? QStringLiteral("combos.create") : QStringLiteral("common.save"))},
        [this] { discard(); }, [this] { submit(); }, kit::DashSaveBarStyle::Status);
    m_saveBar->setObjectName(QStringLiteral("combo-save-bar"));
}

} // namespace velto::offers
