#include "offers/combo_editor.h"

#include "offers/combo_form.h"
#include "offers/combo_price_check.h"
#include "offers/data/combo_economics.h"
#include "offers/data/combo_queries.h"
#include "offers/data/deal_queries.h"
#include "offers/slots_editor.h"
#include "offers/windows_editor.h"

#include "api/client/facade.h"
#include "api/client/menu.h"
#include "api/client/uploads.h"
#include "api/exception.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/foundation/number_text.h"
#include "kit/misc.h"
#include "kit/overlays.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/confirm.h"
#include "pages/image_pick.h"
#include "shell/access_panels.h"
#include "shell/services.h"
#include "state/authz/authz.h"
#include "state/authz/gates.h"
#include "state/authz/state.h"
#include "state/data/core_providers.h"
#include "state/data/stale_paths.h"
#include "state/format/menu_text.h"
#include "state/gateways/files.h"
#include "state/i18n/providers.h"
#include "state/memory/list_memory.h"
#include "state/routes/navigation.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velto::offers {

namespace {

const QString kEditRight = QStringLiteral("menu.combos.edit");
const QString kListPath = QStringLiteral("/menu/combos");
constexpr int kEconomicsWaitMs = 450;
constexpr int kBottomRoom = 96;

QWidget *section(const QString &title, const QString &description, QWidget *child)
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
void scrollBackTo(QScrollBar *bar, int value)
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

QScrollArea *scroller(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// The body of the editor's skeleton: two bars where the form will be.
QWidget *skeletonBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new kit::DashSkeleton(176, 20));
    column->addWidget(new kit::DashSkeleton(288, 20));
    return body;
}

// Every toast of a save or delete goes to the window, so that it outlives the editor.
QPointer<QWidget> toastContext(QWidget *page)
{
    return QPointer<QWidget>(page->window());
}

QCoro::Task<> runComboSave(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QPointer<QWidget> toasts, QString comboId, ComboDraft draft,
                           std::optional<kit::DashPickedFile> image);

QCoro::Task<> runComboDelete(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                             QPointer<QWidget> toasts, QString comboId);

// What the slots and windows editors show of a draft, row keys included.
QString slotsFingerprint(const ComboDraft &draft)
{
    ComboDraft only = ComboDraft::empty();
    only.slots_ = draft.slots_;
    QString out = only.fingerprint();
    for (const SlotDraft &slot : draft.slots_) {
        out += QChar(0x1f) + slot.key;
        for (const ChoiceDraft &choice : slot.choices)
            out += QChar(0x1d) + choice.key;
    }
    return out;
}

QString windowsFingerprint(const ComboDraft &draft)
{
    ComboDraft only = ComboDraft::empty();
    only.windows = draft.windows;
    QString out = only.fingerprint();
    for (const WindowDraft &window : draft.windows)
        out += QChar(0x1f) + window.key;
    return out;
}

} // namespace

// The editor's save and delete reach its state through this one friend.
class ComboSave
{
public:
    static void saved(ComboEditor &editor, const api::Combo &combo, bool created)
    {
        editor.seed(combo);
        if (!created) {
            editor.m_loaded = editor.m_container.read(comboProvider(editor.m_comboId));
        }
        ++editor.m_imageTick;
        editor.m_showErrors = false;
        editor.buildForm();
    }
    static void done(ComboEditor &editor)
    {
        editor.m_saving = false;
        editor.refreshBar();
    }
    static QString currentPath(const ComboEditor &editor)
    {
        return kListPath + QLatin1Char('/') + editor.m_comboId;
    }
    static void goBack(ComboEditor &editor) { editor.goBack(); }
};

namespace {

QCoro::Task<> runComboSave(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                           std::shared_ptr<platform::widgets::PageNavigator> navigator,
                           QPointer<QWidget> toasts, QString comboId, ComboDraft draft,
                           std::optional<kit::DashPickedFile> image)
{
    const state::Translator t = container->read(state::tProvider);
    const auto api = container->read(state::apiProvider);
    const bool created = comboId == QLatin1String("new");
    try {
        api::Combo saved;
        if (created) {
            saved = co_await api->menu().createCombo(draft.toWire());
        } else {
            saved = co_await api->menu().updateCombo(draft.toWire(), comboId);
        }
        if (image) {
            api::UploadImageMultipart upload;
            upload.file.filename = image->name;
            upload.file.bytes = image->bytes;
            upload.file.contentType = image->mimeType;
            try {
                (void)co_await api->uploads().uploadMenuItemImage(saved.id, std::move(upload));
            } catch (...) {
                state::TranslateOptions options;
                options.args["error"]
                    = state::errorMessage(std::current_exception(), t).toStdString();
                if (toasts)
                    kit::DashToast::error(toasts, t(QStringLiteral("combos.imageFailed"), options));
            }
        }
        if (self)
            ComboSave::saved(*self, saved, created);
        if (toasts)
            kit::DashToast::success(toasts, t(created ? QStringLiteral("combos.created")
                                                      : QStringLiteral("common.savedChanges")));
        state::markStale(*container, stale::offers());
        if (created && self) {
            const QString path = kListPath + QLatin1Char('/') + saved.id;
            container->read(state::dashListMemoryProvider)
                ->openedFrom(path, state::DashLocation::parse(ComboSave::currentPath(*self)));
            ComboSave::done(*self);
            navigator->go(path);
            co_return;
        }
    } catch (...) {
        if (toasts)
            kit::DashToast::error(toasts, comboSaveErrorText(std::current_exception(), draft, t));
    }
    if (self)
        ComboSave::done(*self);
}

QCoro::Task<> runComboDelete(QPointer<ComboEditor> self, platform::ProviderContainer *container,
                             QPointer<QWidget> toasts, QString comboId)
{
    const state::Translator t = container->read(state::tProvider);
    const auto api = container->read(state::apiProvider);
    try {
        co_await api->menu().deleteMenuItem(comboId);
    } catch (...) {
        if (toasts)
            kit::DashToast::error(toasts, state::errorMessage(std::current_exception(), t));
        co_return;
    }
    state::markStale(*container, stale::offers());
    if (toasts)
        kit::DashToast::success(toasts, t(QStringLiteral("combos.deleted")));
    if (self)
        ComboSave::goBack(*self);
}

} // namespace

QString comboSaveErrorText(std::exception_ptr error, const ComboDraft &draft,
                           const state::Translator &t)
{
    try {
        std::rethrow_exception(error);
    } catch (const api::ApiException &refusal) {
        if (refusal.code() == QStringLiteral("COMBO_SLOT_INVALID") && refusal.details()) {
            const boost::json::value *vars = refusal.details()->if_contains("vars");
            const boost::json::value *index
                = vars && vars->is_object() ? vars->as_object().if_contains("slot_index") : nullptr;
            if (index && (index->is_int64() || index->is_uint64())) {
                const qint64 i
                    = index->is_int64()
                          ? index->as_int64()
                          : qint64(std::min<std::uint64_t>(index->as_uint64(), INT64_MAX));
                QString name;
                if (i >= 0 && i < draft.slots_.size())
                    name = draft.slots_[qsizetype(i)].name;
                if (name.isEmpty()) {
                    state::TranslateOptions numbered;
                    numbered.args["n"] = i + 1;
                    name = t(QStringLiteral("combos.slots.slotN"), numbered);
                }
                state::TranslateOptions options;
                options.args["slot"] = name.toStdString();
                return t(QStringLiteral("errors.codes.COMBO_SLOT_INVALID"), options);
            }
        }
    } catch (...) {
    }
    return state::errorMessage(error, t);
}

ComboEditor::ComboEditor(platform::ProviderContainer &container,
                         std::shared_ptr<platform::widgets::PageNavigator> navigator,
                         QString comboId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_comboId(std::move(comboId))
    , m_v(ComboDraft::empty())
    , m_base(m_v)
    , m_econTimer(new QTimer(this))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("combo-editor"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_econTimer->setSingleShot(true);
    m_econTimer->setInterval(kEconomicsWaitMs);
    connect(m_econTimer, &QTimer::timeout, this, [this] {
        m_econBody = m_v.economicsBody();
        refreshPriceCheck();
    });
    apply();
}

ComboEditor::~ComboEditor() = default;

bool ComboEditor::isNew() const
{
    return m_comboId == QLatin1String("new");
}

bool ComboEditor::dirty() const
{
    return m_pendingImage.has_value() || m_v.fingerprint() != m_base.fingerprint();
}

QString ComboEditor::title() const
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString name = m_v.name.trimmed();
    if (!name.isEmpty())
        return name;
    return t(isNew() ? QStringLiteral("combos.new") : QStringLiteral("combos.untitled"));
}

QString ComboEditor::statusText() const
{
    const state::Translator t = m_container.read(state::tProvider);
    if (dirty())
        return t(QStringLiteral("combos.unsaved"));
    return t(isNew() ? QStringLiteral("combos.notSavedYet") : QStringLiteral("combos.allSaved"));
}

QString ComboEditor::backPath() const
{
    return m_container.read(state::dashListMemoryProvider)
        ->backTarget(kListPath + QLatin1Char('/') + m_comboId, kListPath);
}

ComboErrors ComboEditor::shownErrors() const
{
    return m_showErrors ? validateCombo(m_v) : ComboErrors();
}

void ComboEditor::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    m_canEdit = authz.can(kEditRight);
    m_branchId = m_watcher.watch(state::currentScopeProvider).branchId;
    (void)m_watcher.watch(menuOptionsProvider);
    (void)m_watcher.watch(state::formatProvider);

    if (!isNew()) {
        const auto answer = m_watcher.watch(comboProvider(m_comboId));
        const api::Combo *combo = answer.value();
        if (!combo && answer.isLoading() && !answer.hasError()) {
            buildSkeleton();
            return;
        }
        if (!combo || (answer.hasError() && !answer.isLoading())) {
            if (!combo || !m_seededId) {
                buildLoadError(answer.error(), answer.isLoading());
                return;
            }
        }
        if (combo) {
            if (m_seededId && *m_seededId == combo->id) {
                if (combo != m_loaded.value()) {
                    m_loaded = answer;
                    const bool untouched
                        = !m_pendingImage && m_v.fingerprint() == m_base.fingerprint();
                    if (untouched
                        && ComboDraft::fromWire(*combo).fingerprint() != m_base.fingerprint()) {
                        seed(*combo);
                        m_frameSignature.clear();
                    }
                }
            } else {
                seed(*combo);
                m_loaded = answer;
                m_frameSignature.clear();
            }
        }
    }
    buildForm();
}

void ComboEditor::seed(const api::Combo &combo)
{
    m_base = ComboDraft::fromWire(combo);
    m_v = m_base;
    m_pendingImage.reset();
    m_seededId = combo.id;
    m_econTimer->stop();
    m_econBody = m_v.economicsBody();
}

void ComboEditor::set(const ComboDraft &draft)
{
    m_v = draft;
    m_econTimer->start();
    refresh();
}

void ComboEditor::discard()
{
    const api::Combo *combo = m_loaded.value();
    if (!combo)
        return;
    m_econTimer->stop();
    seed(*combo);
    ++m_imageTick;
    m_showErrors = false;
    m_frameSignature.clear();
    buildForm();
}

void ComboEditor::goBack()
{
    m_navigator->go(backPath());
}

void ComboEditor::setPendingImage(std::optional<kit::DashPickedFile> file)
{
    m_pendingImage = std::move(file);
    refresh();
}

void ComboEditor::setFrame(QWidget *frame)
{
    if (m_frame) {
        m_frame->hide();
        m_frame->deleteLater();
    }
    m_frame = frame;
    m_layout->addWidget(frame);
    frame->show();
}

void ComboEditor::buildSkeleton()
{
    const QString signature = QStringLiteral("skeleton");
    if (m_frameSignature == signature)
        return;
    m_frameSignature = signature;
    m_scaffold = nullptr;
    QWidget *body = skeletonBody();
    kit::DashPageHeaderSpec header;
    header.subtitleWidget = new kit::DashSkeleton(224, 28);
    header.onBack = [this] { goBack(); };
    header.onBackIntent = [this] { warmCombosList(m_container); };
    auto *frame = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full);
    frame->setObjectName(QStringLiteral("combo-skeleton"));
    setFrame(frame);
}

void ComboEditor::buildLoadError(std::exception_ptr error, bool retrying)
{
    const state::Translator t = m_container.read(state::tProvider);
    const QString signature = QStringLiteral("error|%1|%2").arg(retrying).arg(t.language());
    if (m_frameSignature == signature)
        return;
    m_frameSignature = signature;
    m_scaffold = nullptr;
    auto *panel = new kit::DashErrorState(
        error ? state::errorMessage(error, t) : QString(),
        [this] { m_container.invalidate(comboProvider(m_comboId)); }, retrying, true, nullptr,
        t(QStringLiteral("combos.loadError")), t(QStringLiteral("common.retry")));
    panel->setObjectName(QStringLiteral("combo-load-error"));
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("combos.title"));
    header.onBack = [this] { goBack(); };
    header.onBackIntent = [this] { warmCombosList(m_container); };
    setFrame(new kit::DashPageScaffold(std::move(header), panel, kit::DashPageWidth::Full));
}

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

    // General.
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
    auto *activeInner = new QWidget;
    auto *activeRow = new QHBoxLayout(activeInner);
    activeRow->setContentsMargins(0, 0, 0, 0);
    auto *activeTexts = new QVBoxLayout;
    auto *activeTitle = new QLabel(t(QStringLiteral("combos.active")));
    activeTitle->setFont(design::DashType::bodyMedium().font());
    activeTexts->addWidget(activeTitle);
    activeTexts->addWidget(hintLine(t(QStringLiteral("combos.activeHint"))));
    activeRow->addLayout(activeTexts, 1);
    activeRow->addWidget(m_active, 0, Qt::AlignVCenter);
    fieldColumn->addWidget(new kit::DashCard(activeInner, nullptr, 12));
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
    m_general = general;

    // Slots and windows.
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

    // Branches.
    auto *links = new QWidget;
    auto *linkColumn = new QVBoxLayout(links);
    linkColumn->setContentsMargins(0, 0, 0, 0);
    linkColumn->setSpacing(8);
    const auto linkRow = [this, &t](const QString &name, const char *titleKey, const char *hintKey,
                                    const QString &path) {
        auto *inner = new QWidget;
        auto *row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        const QString title = t(QString::fromLatin1(titleKey));
        const QString hint = t(QString::fromLatin1(hintKey));
        auto *heading = new QLabel(title);
        heading->setFont(design::DashType::bodyMedium().font());
        texts->addWidget(heading);
        texts->addWidget(hintLine(hint));
        row->addLayout(texts, 1);
        auto *arrow = new kit::DashIcon(kit::DashDirectionalIcon::arrowForward(), 16);
        row->addWidget(arrow, 0, Qt::AlignVCenter);
        auto *card = new kit::DashCard(inner, nullptr, 14);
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

    auto *sectionsBox = new QWidget;
    m_sections = new QVBoxLayout(sectionsBox);
    m_sections->setContentsMargins(0, 0, 8, 0);
    m_sections->setSpacing(28);
    m_sections->addWidget(section(t(QStringLiteral("combos.sections.general")), {}, m_general));
    m_sections->addWidget(section(t(QStringLiteral("combos.sections.slots")),
                                  t(QStringLiteral("combos.sections.slotsDesc")), m_slotsEditor));
    m_sections->addWidget(section(t(QStringLiteral("combos.sections.availability")),
                                  t(QStringLiteral("combos.sections.availabilityDesc")),
                                  m_windowsBox));
    m_sections->addWidget(section(t(QStringLiteral("combos.sections.branches")), {}, links));
    m_priceCheck = new ComboPriceCheck(m_container);
    m_sections->addSpacing(kBottomRoom);

    auto *sideBox = new QWidget;
    auto *sideColumn = new QVBoxLayout(sideBox);
    sideColumn->setContentsMargins(0, 0, 0, kBottomRoom);
    sideColumn->addStretch(1);
    m_mainScroll = scroller(sectionsBox);
    m_sideScroll = scroller(sideBox);
    m_sideScroll->setFixedWidth(320);
    auto *body = new QWidget;
    auto *columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(24);
    columns->addWidget(m_mainScroll, 1);
    columns->addWidget(m_sideScroll, 0);

    m_scaffold = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, true);
    m_scaffold->setObjectName(QStringLiteral("combo-form"));
    setFrame(m_scaffold);

    // The floating save bar, for editors only.
    if (m_canEdit) {
        m_saveBar = new QWidget(this);
        m_saveBar->setObjectName(QStringLiteral("combo-save-bar"));
        auto *barRow = new QHBoxLayout;
        barRow->setContentsMargins(0, 0, 0, 0);
        barRow->setSpacing(10);
        m_status = new QLabel;
        m_status->setObjectName(QStringLiteral("combo-status"));
        barRow->addWidget(m_status, 1);
        m_discard = new kit::DashButton(t(QStringLiteral("combos.discard")));
        m_discard->setObjectName(QStringLiteral("combo-discard"));
        m_discard->setVariant(kit::DashButtonVariant::Ghost);
        m_discard->setButtonSize(kit::DashButtonSize::Compact);
        m_discard->setAction([this] { discard(); });
        barRow->addWidget(m_discard);
        m_save = new kit::DashButton(
            t(isNew() ? QStringLiteral("combos.create") : QStringLiteral("common.save")));
        m_save->setObjectName(QStringLiteral("combo-save"));
        m_save->setVariant(kit::DashButtonVariant::Primary);
        m_save->setButtonSize(kit::DashButtonSize::Compact);
        m_save->setAction([this] { submit(); });
        barRow->addWidget(m_save);
        auto *barInner = new QWidget;
        barInner->setLayout(barRow);
        auto *card = new kit::DashCard(barInner, nullptr, 10);
        auto *barOuter = new QVBoxLayout(m_saveBar);
        barOuter->setContentsMargins(0, 0, 0, 0);
        barOuter->addWidget(card);
        m_saveBar->show();
    } else {
        m_status = nullptr;
        m_discard = nullptr;
        m_save = nullptr;
    }

    arrange(true);
    refresh();
    if (keptScroll > 0)
        scrollBackTo(m_mainScroll->verticalScrollBar(), keptScroll);
}

void ComboEditor::fillFields()
{
    if (!m_name)
        return;
    m_name->setValue(m_v.name);
    m_nameAr->setValue(m_v.nameAr);
    m_price->setValue(m_v.price);
    m_category->setValue(m_v.categoryId);
    m_description->setValue(m_v.description);
    m_descriptionAr->setValue(m_v.descriptionAr);
    m_active->setValue(m_v.isActive);
}

void ComboEditor::refresh()
{
    if (!m_scaffold)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    m_scaffold->setTitle(title());

    // Pills.
    while (QLayoutItem *item = m_pills->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto pill = [this](const QString &text, design::DashTone tone) {
        auto *badge = new kit::DashBadge(text, tone);
        badge->setAccessibleName(text);
        m_pills->layout()->addWidget(badge);
    };
    pill(t(isFixedDraft(m_v.slots_) ? QStringLiteral("combos.fixedBundle")
                                    : QStringLiteral("combos.mealDeal")),
         design::DashTone::Info);
    if (!m_v.isActive)
        pill(t(QStringLiteral("common.inactive")), design::DashTone::Neutral);
    if (!m_canEdit)
        pill(t(QStringLiteral("combos.readOnly")), design::DashTone::Neutral);
    static_cast<QHBoxLayout *>(m_pills->layout())->addStretch(1);

    const ComboErrors errors = shownErrors();
    m_nameField->setError(errors.name ? std::optional(t(*errors.name)) : std::nullopt);
    m_name->setInvalid(errors.name.has_value());
    m_priceField->setError(errors.price ? std::optional(t(*errors.price)) : std::nullopt);
    m_price->setInvalid(errors.price.has_value());
    refreshEditors();
    refreshPriceCheck();
    refreshBar();
}

void ComboEditor::refreshEditors()
{
    const MenuOptions options = m_container.read(menuOptionsProvider);
    const state::Translator t = m_container.read(state::tProvider);
    const ComboErrors errors = shownErrors();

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
        m_category->setOptions(std::move(choices));
    }
    m_category->setValue(m_v.categoryId);

    // The editors rebuild only when what they show changed.
    QString slotsSignature = slotsFingerprint(m_v) + QChar(0x1e) + categorySignature + QChar(0x1e)
                             + QString::number(m_showErrors);
    QStringList itemKey;
    for (const ItemOption &item : options.items())
        itemKey << item.id << item.name << QString::number(item.isActive)
                << QString::number(item.sizes.size());
    slotsSignature += itemKey.join(QChar(0x1f));
    if (slotsSignature != m_slotsSignature) {
        m_slotsSignature = slotsSignature;
        m_slotsEditor->show(m_v.slots_, options, errors, m_canEdit);
    }
    QStringList branchKey;
    for (const auto &[id, name] : options.branches())
        branchKey << id << name;
    const QString windowsSignature = windowsFingerprint(m_v) + QChar(0x1e)
                                     + branchKey.join(QChar(0x1f)) + QString::number(m_showErrors);
    if (windowsSignature != m_windowsSignature) {
        m_windowsSignature = windowsSignature;
        m_windowsEditor->show(m_v.windows, options.branches(), errors.windowErrors, m_canEdit);
        bool invalid = false;
        for (const auto &entry : errors.windowErrors)
            invalid = invalid || entry.has_value();
        markInvalid(m_windowsBox, invalid);
    }
}

void ComboEditor::refreshPriceCheck()
{
    if (!m_priceCheck)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    const MenuOptions options = m_container.read(menuOptionsProvider);
    QString scope;
    if (!m_branchId)
        scope = t(QStringLiteral("combos.econ.orgPrices"));
    else
        scope = options.branchName(m_branchId).value_or(QStringLiteral("—"));
    const std::optional<QString> key
        = m_econBody ? std::optional(comboEconomicsKey(*m_econBody, m_branchId)) : std::nullopt;
    const QList<SlotDraft> slotList = m_v.slots_;
    m_priceCheck->check(
        key, scope, [options](const QString &id) { return options.itemName(id); },
        [slotList](const QString &id) -> std::optional<QString> {
            for (const SlotDraft &slot : slotList) {
                if (slot.id && *slot.id == id && !slot.name.isEmpty())
                    return slot.name;
            }
            return std::nullopt;
        });
}

void ComboEditor::refreshBar()
{
    if (!m_saveBar)
        return;
    const bool isDirty = dirty();
    const QString status = statusText();
    if (status != m_status->text()) {
        m_status->setText(status);
        announceLive(m_status);
    }
    m_discard->setVisible(isDirty && !isNew());
    m_discard->setEnabled(!m_saving);
    m_save->setLoading(m_saving);
    m_save->setEnabled(!m_saving && (isDirty || isNew()));
    m_saveBar->adjustSize();
    arrange();
}

void ComboEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ComboEditor::arrange(bool rebuilt)
{
    if (!m_scaffold || !m_priceCheck)
        return;
    const bool wide = width() >= kWideBreak;
    // A rebuilt form holds the price check in neither column yet.
    if (rebuilt || wide != m_wide) {
        m_wide = wide;
        m_sideScroll->setVisible(wide);
        auto *sideColumn = static_cast<QVBoxLayout *>(m_sideScroll->widget()->layout());
        if (wide) {
            m_sections->removeWidget(m_priceCheck);
            sideColumn->insertWidget(0, m_priceCheck);
        } else {
            sideColumn->removeWidget(m_priceCheck);
            // Before the closing room at the end of the sections.
            m_sections->insertWidget(m_sections->count() - 1, m_priceCheck);
        }
        m_priceCheck->show();
    }
    if (m_saveBar) {
        const QSize hint = m_saveBar->sizeHint();
        const int barWidth = std::min(std::max(hint.width(), 360), std::max(width() - 32, 200));
        m_saveBar->setGeometry((width() - barWidth) / 2, height() - hint.height() - 20, barWidth,
                               hint.height());
        m_saveBar->raise();
    }
}

void ComboEditor::submit()
{
    const bool canEditNow = m_container.read(state::authzProvider).can(kEditRight);
    if (!canEditNow || m_saving)
        return;
    if (!isNew() && !dirty())
        return;
    m_showErrors = true;
    const ComboErrors errors = validateCombo(m_v);
    if (!errors.isEmpty()) {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, t(QStringLiteral("combos.fixErrors")));
        refresh();
        QPointer<ComboEditor> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                scrollToFirstInvalid(self);
        });
        return;
    }
    m_saving = true;
    refresh();
    runComboSave(QPointer<ComboEditor>(this), &m_container, m_navigator, toastContext(this),
                 m_comboId, m_v, m_pendingImage);
}

void ComboEditor::remove()
{
    if (isNew() || !m_canEdit)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    state::TranslateOptions options;
    options.args["name"] = m_v.name.toStdString();
    pages::confirmThen(this, t(QStringLiteral("combos.deleteTitle"), options),
                       t(QStringLiteral("combos.deleteBody")), t(QStringLiteral("common.delete")),
                       t(QStringLiteral("common.cancel")), true, [this] {
                           QPointer<ComboEditor> self(this);
                           runComboDelete(self, &m_container, toastContext(self), m_comboId);
                       });
}

ComboEditorPage::ComboEditorPage(platform::ProviderContainer &container,
                                 std::shared_ptr<platform::widgets::PageNavigator> navigator,
                                 QString comboId, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_navigator(std::move(navigator))
    , m_watcher(this, container, [this] { apply(); })
    , m_comboId(std::move(comboId))
{
    setObjectName(QStringLiteral("combo-editor-page"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    apply();
}

void ComboEditorPage::apply()
{
    const state::Authz authz = m_watcher.watch(state::authzProvider);
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::GateView view
        = state::gateView(authz, authz.canAny({QStringLiteral("menu.items.read")}));
    const bool isNew = m_comboId == QLatin1String("new");
    if (view == state::GateView::Content) {
        if (m_panel) {
            delete m_panel;
            m_panelSignature.clear();
        }
        if (!m_editor) {
            m_editor = new ComboEditor(m_container, m_navigator, m_comboId, this);
            layout()->addWidget(m_editor);
        }
        m_editor->show();
        return;
    }
    if (m_editor)
        m_editor->hide();
    const QString signature = QString::number(int(view)) + QLatin1Char('|') + t.language();
    if (m_panel && signature == m_panelSignature)
        return;
    delete m_panel;
    m_panelSignature = signature;
    const QString title = t(isNew ? QStringLiteral("combos.new") : QStringLiteral("combos.title"));
    QWidget *panel = nullptr;
    switch (view) {
    case state::GateView::LoadError:
        panel = shell::createAuthzLoadError(
            authz, t,
            [container = &m_container] {
                (void)container->notifier(state::authzProvider).refresh();
            },
            this);
        panel->setObjectName(QStringLiteral("combo-access-error"));
        break;
    case state::GateView::Restricted:
        panel = shell::createRestricted(title, t(QStringLiteral("combos.noAccess")), t, this);
        panel->setObjectName(QStringLiteral("combo-restricted"));
        break;
    default: {
        QWidget *body = skeletonBody();
        kit::DashPageHeaderSpec header;
        header.title = title;
        header.subtitleWidget = new kit::DashSkeleton(224, 28);
        panel = new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Full, false,
                                          this);
        panel->setObjectName(QStringLiteral("combo-loading"));
        break;
    }
    }
    m_panel = panel;
    layout()->addWidget(panel);
    panel->show();
}

} // namespace velto::offers
