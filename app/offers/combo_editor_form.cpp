// Building the combo editor's form: its header, the general fields and picture, the slots and
// windows editors, the links to branch prices and channels, the two columns and the save bar.
#include "offers/combo_editor.h"
#include "offers/combo_editor_steps.h"

#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/combo_slot_specs.h"
#include "offers/data/combo_queries.h"
#include "offers/data/combo_slot_lines.h"
#include "offers/sale_window_lines.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/number_text.h"
#include "kit/icon.h"
#include "kit/page.h"
#include "kit/save_bar.h"
#include "kit/select.h"
#include "pages/business_day.h"
#include "pages/form_lines.h"
#include "pages/form_view.h"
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
    m_slotsShown.clear();
    m_categorySignature.clear();
    delete m_saveBar;
    m_saveBar = nullptr;

    kit::DashPageHeaderSpec header = formHeader();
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

QWidget *ComboEditor::buildGeneral()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_formView = new pages::FormView(*m_formDraft, t, QStringLiteral("combo"));
    if (const std::optional<QDate> today = pages::businessToday(m_container))
        m_formView->setToday(*today);
    const int pairs = FieldGrid::kBreak;
    m_formView->placeSideBySide({QStringLiteral("name"), QStringLiteral("name-ar")}, pairs);
    m_formView->placeSideBySide({QStringLiteral("price"), QStringLiteral("category")}, pairs);
    m_formView->placeSideBySide({QStringLiteral("description"), QStringLiteral("description-ar")},
                                pairs);
    // The inputs carry the field's name too, for assistive tools and tests that type into them.
    for (const char *key : {"name", "name-ar", "price", "description", "description-ar"}) {
        kit::DashTextInput *input = m_formView->textField(QLatin1String(key))->input();
        input->setObjectName(QStringLiteral("combo-") + QLatin1String(key));
        input->setInputEnabled(m_canEdit);
    }
    for (const char *key : {"description", "description-ar"}) {
        kit::DashTextInput *input = m_formView->textField(QLatin1String(key))->input();
        input->setMaxLines(2);
        input->setMaximumHeight(84);
    }
    // After the lines: more than one makes the input's editor again.
    for (const char *key : {"name-ar", "description-ar"})
        m_formView->textField(QLatin1String(key))->input()->setTextDirection(Qt::RightToLeft);
    m_formView->textField(QStringLiteral("price"))->input()->setMono(true);
    m_formView->setFieldEnabled(QStringLiteral("category"), m_canEdit);
    m_formView->setFieldEnabled(QStringLiteral("active"), m_canEdit);
    m_formView->setOnChanged([this](const QString &) { formChanged(); });
    m_formView->setOnSubmit([this] { submit(); });

    auto *fields = new QWidget;
    auto *fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    fieldColumn->setSpacing(12);
    fieldColumn->addWidget(m_formView);
    // The active switch in a card of its own, as the page's other switches.
    fieldColumn->addWidget(
        new kit::DashCard(m_formView->takeField(QStringLiteral("active")), nullptr, 12));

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
    const state::Translator t = m_container.read(state::tProvider);
    m_slotLines
        = new pages::FormLines(*m_formView, slotKeys::slotList, t,
                               comboSlotLines(t, m_menu, m_container.read(state::formatProvider)));
    m_slotsBox = new QWidget;
    auto *slotsColumn = new QVBoxLayout(m_slotsBox);
    slotsColumn->setContentsMargins(0, 0, 0, 0);
    slotsColumn->addWidget(m_formView->takeField(slotKeys::slotList.name()));
    // The windows are the form's lines, shown in a section of their own.
    m_windowLines = new pages::FormLines(*m_formView, saleWindowsKeys::windows,
                                         m_container.read(state::tProvider),
                                         saleWindowLines(m_container.read(state::tProvider)));
    m_windowsBox = new QWidget;
    auto *windowsColumn = new QVBoxLayout(m_windowsBox);
    windowsColumn->setContentsMargins(0, 0, 0, 0);
    windowsColumn->addWidget(m_formView->takeField(QStringLiteral("windows")));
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
                                       t(QStringLiteral("combos.sections.slotsDesc")), m_slotsBox));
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
    // Over the sections' column, clear of its scrollbar and of the price check beside it.
    m_saveBar = new kit::DashSaveBar(
        m_mainScroll,
        {t(QStringLiteral("combos.unsaved")), t(QStringLiteral("combos.notSavedYet")),
         t(QStringLiteral("combos.allSaved")), t(QStringLiteral("combos.discard")),
         t(isNew() ? QStringLiteral("combos.create") : QStringLiteral("common.save"))},
        [this] { discard(); }, [this] { submit(); }, kit::DashSaveBarStyle::Status);
    m_saveBar->setObjectName(QStringLiteral("combo-save-bar"));
}

} // namespace velto::offers
