/*
 * Draws the item studio's frames, hints, badges and dashed controls, and builds the section that
 * edits an item's names, description, category, active flag and picture. That section writes a
 * category choice into the form's draft, and the editor it registers with the form brings values
 * and errors back to the select. Picture actions go out through two callbacks, and the page
 * answers by handing in a new image state, from which the control's token, preview and remove
 * routine are derived. The rights, the organisation and the image state are kept as members,
 * because controls are rebuilt or re-enabled later and must come out the same.
 */
#include "menu/studio_sections.h"

#include "menu/category_dialog.h"
#include "menu/data/items_writes.h"
#include "menu/data/price_text.h"
#include "menu/data/recipe_costs.h"
#include "menu/menu_controls.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/uploader.h"
#include "pages/form_view.h"
#include "pages/image_pick.h"
#include "state/format/dash_format.h"
#include "state/format/menu_text.h"
#include "state/format/number_kinds.h"
#include "state/i18n/providers.h"
#include "state/ports/catalog.h"
#include "state/scope/state.h"

#include "design/icons.h"
#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velto::menu {

namespace {

namespace sectionKeys {} // namespace sectionKeys

// Compared with the whole window's width, not the section's: at 640 the picture stands beside the
// fields, at 639 it stands above them.
constexpr int kStudioWide = 640;
// The category and the active switch stand side by side only where the basics' column gives the
// switch's hint room for its words (a narrow window's column would cut an Arabic hint's line
// against the category field).
constexpr int kStudioLowerRowWide = 560;

state::Translator studioTranslator(platform::ProviderContainer &container)
{
    return container.read(state::tProvider);
}

QString studioCategoryLabel(const api::Category &category, const QString &language)
{
    return state::translatedName(category.name, category.nameTranslations, language);
}

// A picked picture covering its box; bytes that do not decode show the image glyph instead.
class StudioStagedImage : public QWidget
{
public:
    // The bytes are decoded once here, so a repaint costs no decoding. Bytes that cannot be read
    // leave a null image, which decoded() reports as false.
    explicit StudioStagedImage(const QByteArray &bytes)
        : m_image(QImage::fromData(bytes))
    {
        setObjectName(QStringLiteral("studio-staged-image"));
    }
    [[nodiscard]] bool decoded() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        kit::dashPaintCoverImage(painter, *this, m_image, 12, 20);
    }

private:
    QImage m_image;
};

} // namespace

// Call this after the rows have been added, since the line is appended at the layout's end. With a
// count of 60 and a cap that shows 50, the line tells of 10 more; when all rows are shown, the
// slot stays null.
void studioTellMore(QPointer<QWidget> &slot, QBoxLayout *layout, qsizetype count,
                    platform::ProviderContainer &container, const QString &name)
{
    // Deleting through the QPointer also clears it and takes the old line out of its layout.
    // Deleting a null slot does nothing, so the first call needs no special case.
    delete slot;
    const qsizetype shown = kit::dashRowsShown(count);
    if (shown < count) {
        slot = new kit::DashMoreRow(state::moreRowsText(container.read(state::formatProvider),
                                                        container.read(state::tProvider),
                                                        count - shown));
        slot->setObjectName(name);
        layout->addWidget(slot);
    }
}

// The muted colour is taken from the theme once, at construction. The font is a default that a
// caller may replace afterwards, as StudioSection does for its description.
StudioHint::StudioHint(const QString &text, QWidget *parent)
    : kit::DashLabel(text, parent)
{
    setWordWrap(true);
    setFont(design::DashType::small().font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, design::VeltoTheme::of(this).colors().textMuted);
    setPalette(palette);
}

StudioDashedBox::StudioDashedBox(QWidget *parent)
    : QWidget(parent)
{}

void StudioDashedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(design::VeltoColors::of(this).border, 1.5);
    // Dash lengths count in pen widths, so with a 1.5 px pen both the dashes and the gaps are 6 px
    // long.
    pen.setDashPattern({4, 4});
    painter.setPen(pen);
    // The stroke is centred on its path. Moving the path in by 0.75, half the pen's width, keeps
    // the outer half from being cut off at the widget's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
}

// The icon and the label are made without a parent, and the row layout gives them to this control.
// The equal stretches on either side keep the pair centred at any width.
StudioDashedAdd::StudioDashedAdd(const QString &label, QWidget *parent)
    : kit::DashPressable(parent)
    , m_icon(new kit::DashIcon(QStringLiteral("plus"), 16))
    , m_label(new QLabel(label))
{
    setSemanticLabel(label);
    setMinimumHeight(44);
    m_label->setFont(design::DashType::body().font());
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(m_icon);
    row->addWidget(m_label);
    row->addStretch(1);
    // The icon and the label are child widgets that paint themselves, so paintFace cannot colour
    // them. They are recoloured when the press state changes, and once at the end of construction
    // for the resting tone.
    connect(this, &DashPressable::pressStateChanged, this, [this] { tone(); });
    tone();
}

// Needs both child widgets to exist. It uses the same highlighted() test as paintFace, so the ink
// and the outline change together.
void StudioDashedAdd::tone()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    const QColor ink = pressState().highlighted() ? colors.text : colors.textMuted;
    m_icon->setColor(ink);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, ink);
    m_label->setPalette(palette);
}

void StudioDashedAdd::paintFace(QPainter &painter, const QRectF &rect,
                                const kit::DashPressState &state)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(state.highlighted() ? colors.textMuted : colors.border, 1);
    // 4 px dashes and 3 px gaps, in pen widths.
    pen.setDashPattern({4, 3});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The focus ring lies 1 px further in than the outline, so the two do not cover each other.
    kit::dashFocusRing(painter, rect.adjusted(1.5, 1.5, -1.5, -1.5), state, 12, colors);
}

StudioCardFrame::StudioCardFrame(bool filled, QWidget *parent)
    : QWidget(parent)
    , m_filled(filled)
{}

void StudioCardFrame::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    // An unfilled card paints its border alone, and whatever lies behind it shows through.
    painter.setBrush(m_filled ? QBrush(colors.surface) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

StudioOutlineBadge::StudioOutlineBadge(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setFont(design::DashType::smallMedium().font());
    // These margins make room inside the outline for the text and count towards the size hint,
    // which the fixed size policy then holds to.
    setContentsMargins(8, 2, 8, 2);
    // A pill as tall as its text, whatever the row it stands in.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, design::VeltoColors::of(this).textMuted);
    setPalette(palette);
}

void StudioOutlineBadge::paintEvent(QPaintEvent *event)
{
    {
        // The painter lives in its own block so that it has ended before QLabel::paintEvent opens
        // another on the same widget; Qt allows one active painter per device. The outline is
        // thereby drawn beneath the text.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(design::VeltoColors::of(this).border, 1));
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A radius of half the height makes the ends round: a badge 21 px tall has a box of 20 and
        // a radius of 10.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    QLabel::paintEvent(event);
}

// The section takes over the body through its layout, so the caller must not delete or place it
// elsewhere while the section stands. The name becomes part of the object name, so "basics" gives
// "studio-section-basics".
StudioSection::StudioSection(const QString &name, const QString &title, const QString &description,
                             const QString &unsaved, QWidget *body, bool first, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("studio-section-") + name);
    auto *column = new QVBoxLayout(this);
    // The first section starts 24 px down and later ones 32, on top of the 32 px the section
    // before leaves below itself.
    column->setContentsMargins(0, first ? 24 : 32, 0, 32);
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    auto *heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("studio-section-title"));
    heading->setFont(design::DashType::sectionTitle().font());
    heading->setAccessibleName(title);
    titleRow->addWidget(heading);
    m_pill = new kit::DashStatusPill(unsaved, design::DashTone::Warning);
    m_pill->setObjectName(QStringLiteral("studio-unsaved-pill"));
    m_pill->hide();
    titleRow->addWidget(m_pill, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(2);
    auto *desc = new StudioHint(description);
    desc->setFont(design::DashType::body().font());
    desc->setMaximumWidth(640);
    column->addWidget(desc);
    column->addSpacing(16);
    column->addWidget(body);
    setDirty(false);
}

void StudioSection::setDirty(bool dirty)
{
    m_pill->setVisible(dirty);
}

bool StudioSection::dirty() const
{
    // Asks whether the pill itself was hidden, not whether it is on screen. isVisible() would
    // answer false for a section with edits whose page is not shown yet.
    return !m_pill->isHidden();
}

// The order matters: the category and active controls must exist before setCategories touches
// them, and the image column before buildImageControl fills it. The container and the form are
// held by reference and pointer, so both must outlive the section.
StudioItemSection::StudioItemSection(platform::ProviderContainer &container, pages::FormView &form,
                                     StudioBasicsFields fields, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_draft(form.draft())
    , m_form(&form)
{
    const state::Translator t = studioTranslator(container);
    setObjectName(QStringLiteral("studio-item-section"));
    m_split = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_split->setContentsMargins(0, 0, 0, 0);
    m_split->setSpacing(24);
    auto *imageBox = new QWidget;
    m_imageColumn = new QVBoxLayout(imageBox);
    m_imageColumn->setContentsMargins(0, 0, 0, 0);
    m_split->addWidget(imageBox, 0, Qt::AlignTop);

    // The page's form view holds the fields; the section places them.
    auto *basics = new QWidget;
    auto *column = new QVBoxLayout(basics);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(fields.name);
    column->addWidget(fields.description);
    // A layout gives no room to a hidden widget, so the fields handed over by the form view are
    // shown explicitly once placed.
    fields.name->show();
    fields.description->show();
    // Both languages get the same length limit, so a translation cannot be longer than the name
    // itself may be.
    for (kit::DashTextField *field : {nameField()->english(), nameField()->arabic()})
        field->input()->setMaxLength(kMenuNameLength);
    for (kit::DashTextField *field : {descriptionField()->english(), descriptionField()->arabic()})
        field->setMultiline(3, 8);
    m_split->addWidget(basics, 1);

    m_lower = new QWidget;
    auto *lower = new QBoxLayout(QBoxLayout::LeftToRight, m_lower);
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(16);
    buildCategory(lower, t);
    buildActive(lower, fields.active);
    column->addWidget(m_lower);
    // Starts with no organisation and no categories, so the new-category button is disabled until
    // the page hands in an organisation.
    setCategories(std::nullopt, {}, t.language());
    buildImageControl();
}

// The cast is unchecked: the page's form must declare "name" as a bilingual field, or the pointer
// returned here cannot be used.
kit::DashBilingualField *StudioItemSection::nameField() const
{
    return static_cast<kit::DashBilingualField *>(m_form->fieldWidget(QStringLiteral("name")));
}

kit::DashBilingualField *StudioItemSection::descriptionField() const
{
    return static_cast<kit::DashBilingualField *>(
        m_form->fieldWidget(QStringLiteral("description")));
}

// The category: a searchable select and the new-category button in one form field.
void StudioItemSection::buildCategory(QBoxLayout *lower, const state::Translator &t)
{
    // A choice goes from the select into the draft, and the editor's show brings the form's value
    // back. The select is thus a view of "category_id", whether the change came from the user, the
    // new-category dialog or a reset.
    auto *categoryField = new kit::DashFormField;
    categoryField->setLabel(t(QStringLiteral("common.category")));
    auto *categoryRow = new QWidget;
    auto *categoryLine = new QHBoxLayout(categoryRow);
    categoryLine->setContentsMargins(0, 0, 0, 0);
    categoryLine->setSpacing(8);
    m_category = new kit::DashSelect({}, t(QStringLiteral("common.category")));
    m_category->setObjectName(QStringLiteral("studio-category"));
    m_category->setPlaceholder(t(QStringLiteral("menu.selectCategory")));
    m_category->setSearchable(true, t(QStringLiteral("common.search")));
    m_category->setEmptyText(t(QStringLiteral("common.noResults")));
    m_category->setExpand(true);
    m_category->setOnChanged([this](const QVariant &value) {
        m_draft.setValue(QStringLiteral("category_id"), value.toString());
    });
    categoryLine->addWidget(m_category, 1);
    m_newCategory
        = new kit::DashIconButton(QStringLiteral("plus"), t(QStringLiteral("menu.newCategory")));
    m_newCategory->setObjectName(QStringLiteral("studio-new-category"));
    m_newCategory->setShowTooltip(true);
    m_newCategory->setAction([this] { newCategory(); });
    categoryLine->addWidget(m_newCategory);
    // The field's input is the whole row, so the invalid mark is passed on to the select alone and
    // the plus button keeps its look.
    categoryField->setInput(categoryRow, [this](bool invalid) { m_category->setInvalid(invalid); });

    // The form view does not make this field itself, so it is told how to show a value and an
    // error. The callbacks hold this section's pointer, so they may run only while the section
    // lives.
    pages::FormEditor editor;
    editor.widget = categoryField;
    editor.show = [this](const QVariant &value) {
        // The draft stores no choice as an empty string while the select uses an invalid QVariant,
        // so one is turned into the other. Comparing first leaves the select alone when the value
        // came from its own change.
        const QVariant shown = value.toString().isEmpty() ? QVariant() : value;
        if (m_category->value() != shown)
            m_category->setValue(shown);
    };
    editor.showError = [categoryField](const std::optional<QString> &error) {
        categoryField->setErrorText(error);
    };
    m_form->setEditor(QStringLiteral("category_id"), std::move(editor));
    lower->addWidget(categoryField, 1);
}

// The active switch beside its name and hint, lined up with the select.
void StudioItemSection::buildActive(QBoxLayout *lower, QWidget *active)
{
    auto *activeBox = new QWidget;
    auto *activeRow = new QVBoxLayout(activeBox);
    activeRow->setContentsMargins(0, 24, 0, 0);
    activeRow->addWidget(active);
    active->show();
    activeRow->addStretch(1);
    // The switch belongs to the form's "is_active" field. The pointer is kept so that setRights
    // can disable it.
    m_active = m_form->switchField(QStringLiteral("is_active"))->toggle();
    m_active->setObjectName(QStringLiteral("studio-active"));
    lower->addWidget(activeBox, 1);
}

void StudioItemSection::setOnImagePicked(std::function<void(kit::DashPickedFile)> onPicked)
{
    m_onImagePicked = std::move(onPicked);
}

void StudioItemSection::setOnImageRemoved(std::function<void()> onRemoved)
{
    m_onImageRemoved = std::move(onRemoved);
}

// The order is a ranking: a picked picture wins over one being processed, and that over the stored
// address. An item with both an address and picked bytes gives "staged:", and one with nothing
// gives an empty string.
QString StudioItemSection::imageToken() const
{
    if (m_image.pickedBytes)
        return QStringLiteral("staged:");
    if (m_image.processing)
        return QStringLiteral("processing:");
    return m_image.url.value_or(QString());
}

void StudioItemSection::setImage(const StudioImageState &image)
{
    // Both comparisons need the old state, so they come before the assignment. The assignment in
    // turn comes before the calls below, which read m_image.
    const bool fresh = image.epoch != m_image.epoch;
    const bool otherBytes = image.pickedBytes != m_image.pickedBytes;
    m_image = image;
    if (fresh) {
        buildImageControl();
        return;
    }
    // With the same epoch the existing control is updated in place. On a first pick the token goes
    // from the address to "staged:"; on a second pick it stays "staged:", so the token alone would
    // not tell the control that the bytes differ.
    setRemoveRoutine();
    m_uploader->setImageUrl(imageToken());
    // Another pick under the same token: the preview is drawn again from the new bytes.
    if (otherBytes)
        setImagePreview();
}

void StudioItemSection::setRemoveRoutine()
{
    if (!m_image.removable) {
        // An empty function clears the routine set earlier, so a picture that has stopped being
        // removable does not keep its old one.
        m_uploader->setOnRemove({});
        return;
    }
    m_uploader->setOnRemove([this](std::function<void(std::exception_ptr)> done) {
        // Nothing is awaited here, so success is reported at once, with no error. The page is told
        // afterwards because its answer may be a new epoch, which replaces this very control.
        done(nullptr);
        if (m_onImageRemoved)
            m_onImageRemoved();
    });
}

void StudioItemSection::setImagePreview()
{
    // The builder reads m_image when it is called, not when it is set, so it draws the bytes held
    // at that moment. The check on pickedBytes covers a "staged:" token for which no bytes have
    // been handed in.
    m_uploader->setImageBuilder([this](const QString &token) -> QWidget * {
        if (token == u"staged:" && m_image.pickedBytes)
            return new StudioStagedImage(*m_image.pickedBytes);
        if (token == u"processing:")
            return kit::dashSkeleton(std::nullopt, 176, 0);
        // An address: the control loads it, and shows the image glyph when that fails.
        return nullptr;
    });
}

void StudioItemSection::buildImageControl()
{
    // This can run inside one of the old control's own callbacks, when the page answers a removal
    // with a new epoch. Deletion is therefore left to the event loop, and hiding keeps the old
    // control from standing beside the new one until then.
    if (m_uploader) {
        m_uploader->hide();
        m_uploader->deleteLater();
    }
    const state::Translator t = studioTranslator(m_container);
    m_uploader = new kit::DashImageUploader;
    // A rebuilt control starts without the rights set earlier, so they are applied again from the
    // kept flag.
    m_uploader->setEnabled(m_mayEdit);
    m_uploader->setObjectName(QStringLiteral("studio-image-%1").arg(m_image.epoch));
    m_uploader->setSquare(true);
    m_uploader->setBoxWidth(176);
    m_uploader->setHint(t(QStringLiteral("menu.imageHint")));
    m_uploader->setChooseLabel(t(QStringLiteral("uploader.choose")));
    m_uploader->setOnPick(pages::imagePicker(m_container, this));
    // Nothing is sent here: the picture is staged with the page, which uploads it on save.
    m_uploader->setOnUpload(
        [this](kit::DashPickedFile file,
               std::function<void(std::optional<QString>, std::exception_ptr)> done) {
            // The page hears of the file before the control gets its token. If it answers with
            // setImage, the bytes are in place when the builder is asked for "staged:".
            if (m_onImagePicked)
                m_onImagePicked(std::move(file));
            done(QStringLiteral("staged:"), nullptr);
        });
    // The builder is set before the token, so that the first token shown already goes through it.
    setImagePreview();
    setRemoveRoutine();
    m_uploader->setImageUrl(imageToken());
    m_imageColumn->addWidget(m_uploader, 0, Qt::AlignTop);
}

void StudioItemSection::setCategories(const std::optional<QString> &orgId,
                                      const QList<api::Category> &categories,
                                      const QString &language)
{
    m_orgId = orgId;
    // Set before the early return below, since the rights may have changed while the list has not.
    m_newCategory->setPressEnabled(orgId.has_value() && m_mayCreateCategory);
    // The shape is a text of all that the options show: organisation "o1", language "en" and a
    // category "c1" named Drinks give "o1en|c1:Drinks". When it is unchanged the options are left
    // as they are, so a repeated call does not disturb the select in use.
    QString shape = orgId.value_or(QString()) + language;
    std::vector<kit::DashOption> options;
    for (const api::Category &category : categories) {
        const QString label = studioCategoryLabel(category, language);
        shape += QLatin1Char('|') + category.id + QLatin1Char(':') + label;
        options.push_back(kit::dashOption(category.id, label));
    }
    if (shape == m_categoriesShape)
        return;
    m_categoriesShape = shape;
    m_category->setOptions(std::move(options));
    // The choice is read again from the draft because its option may have arrived just now, as
    // with a category made in the dialog or a list loaded after the item.
    const QString chosen = m_draft.text(QStringLiteral("category_id"));
    m_category->setValue(chosen.isEmpty() ? QVariant() : QVariant(chosen));
}

void StudioItemSection::setRights(bool mayEdit, bool mayCreateCategory)
{
    m_mayEdit = mayEdit;
    // Making a category counts only together with editing, so setRights(false, true) still leaves
    // the button disabled. The flags are kept for setCategories and buildImageControl, which run
    // later.
    m_mayCreateCategory = mayEdit && mayCreateCategory;
    for (kit::DashBilingualField *both : {nameField(), descriptionField()})
        for (kit::DashTextField *field : {both->english(), both->arabic()})
            field->input()->setInputEnabled(mayEdit);
    m_category->setSelectEnabled(mayEdit);
    m_newCategory->setPressEnabled(m_orgId.has_value() && m_mayCreateCategory);
    m_active->setControlEnabled(mayEdit);
    if (m_uploader)
        m_uploader->setEnabled(mayEdit);
}

void StudioItemSection::newCategory()
{
    if (!m_orgId)
        return;
    kit::DashOverlayRoute *route = showCategoryDialog(this, m_container, *m_orgId, std::nullopt);
    // The dialog may finish after the section is gone. The guarded pointer turns null then, and
    // the result is dropped.
    QPointer<StudioItemSection> self(this);
    route->onFinished([self](const std::optional<QVariant> &result) {
        // No result, or an empty one, leaves the earlier choice in the draft. Otherwise the result
        // is the category's id and goes into the draft like a choice made in the select.
        if (!result || result->toString().isEmpty() || !self)
            return;
        self->m_draft.setValue(QStringLiteral("category_id"), result->toString());
    });
}

void StudioItemSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window's width decides, as the bilingual fields do.
    const bool wide = !window() || window()->width() >= kStudioWide;
    m_split->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The basics' column: beside the picture on a wide window, else the section's width.
    const QWidget *image = m_imageColumn->parentWidget();
    // With a picture box 176 px wide and a spacing of 24, a section of 800 leaves 600 for the
    // basics, enough for the category and the switch side by side. A section of 700 leaves 500, so
    // they are stacked even though the window is wide.
    const int basics = wide ? width() - image->sizeHint().width() - m_split->spacing() : width();
    static_cast<QBoxLayout *>(m_lower->layout())
        ->setDirection(wide && basics >= kStudioLowerRowWide ? QBoxLayout::LeftToRight
                                                             : QBoxLayout::TopToBottom);
}

} // namespace velto::menu
