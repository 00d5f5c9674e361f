/*
 * Shows a recipe's steps as editable cards, with a dialog that adds one from the preset library or
 * a blank one. The section keeps its own copy of the drafts: a button or a typed letter changes a
 * copy, stores it and passes it to the owner's callback, while setSteps() takes drafts in without
 * calling back. Cards are remade only when the list's shape changes, and then come through the
 * pacer; otherwise their values are just refilled. The dialog closes with a small map, which
 * pickedStep() turns into the draft that the section appends.
 */
#include "menu/studio_steps.h"

#include "menu/data/studio_steps.h"
#include "menu/studio_sections.h"
#include "pages/row_pacer.h"

#include "pages/dialog_frame.h"
#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/lottie.h"
#include "kit/more_row.h"
#include "kit/overlays.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"

#include "design/theme.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

// The footer's start: as wide as the room its row leaves beside `end`, so the button it holds
// stands at the footer's start and `end` at its end (the footer's row hugs its end edge and takes
// each action at its own width).
class FooterStart : public QWidget
{
public:
    explicit FooterStart(int gap)
        : m_gap(gap)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    void setEnd(QWidget *end)
    {
        // The size hint depends on this widget, so the layout must ask for it again.
        m_end = end;
        updateGeometry();
    }

    [[nodiscard]] QSize sizeHint() const override
    {
        // In a row 600 wide with an end button of 80 and a gap of 12, the room is 600 - 80 - 12 -
        // 1 = 507. Contents that want 520 keep their 520. Without a row or an end there is nothing
        // to measure, and the contents' own hint stands.
        const QSize own = QWidget::sizeHint();
        const QWidget *row = parentWidget();
        if (!row || !m_end)
            return own;
        // A pixel short of the room, so rounding never wraps `end` onto a line of its own.
        const int room = row->contentsRect().width() - m_end->sizeHint().width() - m_gap - 1;
        return {std::max(own.width(), room), own.height()};
    }
    // The minimum leaves the room out, so the stretched hint doesn't stop the row from becoming
    // narrower.
    [[nodiscard]] QSize minimumSizeHint() const override { return QWidget::sizeHint(); }

protected:
    // The row is known only once a layout has adopted this widget, and it may change. The filter
    // moves along with it, so that a former parent's resizes are no longer listened to.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange) {
            if (m_row)
                m_row->removeEventFilter(this);
            m_row = parentWidget();
            if (m_row)
                m_row->installEventFilter(this);
            updateGeometry();
        }
        return QWidget::event(event);
    }
    // The hint is worked out from the row's width, which this widget gets no event of its own for.
    // The filter only listens: the event goes on to the row as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_row && event->type() == QEvent::Resize)
            updateGeometry();
        return QWidget::eventFilter(watched, event);
    }

private:
    // Both widgets belong to others and may be deleted first; the guarded pointers turn null then.
    QPointer<QWidget> m_end;
    QPointer<QWidget> m_row;
    int m_gap;
};

// Compared with the width of the window, not of the section: 640 is wide, 639 is narrow.
constexpr int kStepsWide = 640;
constexpr int kNoteMax = 280;
const QString kStepPreset = QStringLiteral("preset");
const QString kStepCustom = QStringLiteral("custom");

// A custom step needs a title in one language at least, as the save's check asks.
bool untitled(const StepDraft &step)
{
    // Titles of blanks alone count as missing. A preset step always passes, since its name comes
    // from the library and not from the draft.
    return step.kind != kStepPreset && step.title.trimmed().isEmpty()
           && step.titleAr.trimmed().isEmpty();
}

bool stepsArabic(const state::Translator &t)
{
    // A prefix test, so that regional forms such as "ar-EG" count too.
    return t.language().startsWith(QStringLiteral("ar"));
}

bool stepsWindowWide(const QWidget *widget)
{
    // A widget without a parent is its own window, so before the section is placed in a page its
    // own width decides.
    const QWidget *top = widget->window();
    return !top || top->width() >= kStepsWide;
}

QString presetName(const api::RecipeStepPreset &preset, bool arabic)
{
    return arabic && !preset.nameAr.isEmpty() ? preset.nameAr : preset.name;
}

// An unset or empty Arabic note gives way to the general one. That one is returned as it stands,
// so the result can be unset and can also be an empty string.
std::optional<QString> presetNote(const api::RecipeStepPreset &preset, bool arabic)
{
    if (arabic && preset.noteAr && !preset.noteAr->isEmpty())
        return preset.noteAr;
    return preset.note;
}

StepDraft blankCustomStep()
{
    StepDraft step;
    step.kind = kStepCustom;
    return step;
}

// One preset of the picker: its playing animation, name and note.
class StepPresetTile : public kit::DashPressable
{
public:
    StepPresetTile(platform::ProviderContainer &container, const api::RecipeStepPreset &preset,
                   bool arabic, QWidget *parent = nullptr)
        : kit::DashPressable(parent)
    {
        setObjectName(QStringLiteral("step-preset-") + preset.slug);
        setButtonRole(true);
        const QString name = presetName(preset, arabic);
        setSemanticLabel(name);
        // The same height as the loading skeletons, so the grid shifts little when the tiles
        // replace them.
        setMinimumHeight(112);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(6);
        auto *preview = new StepPreview(container, 72, true);
        preview->setAnimationUrl(preset.animationUrl);
        column->addWidget(preview, 0, Qt::AlignHCenter);
        auto *title = new QLabel(name);
        title->setObjectName(QStringLiteral("step-preset-name"));
        title->setFont(design::DashType::bodyMedium().font());
        title->setAlignment(Qt::AlignHCenter);
        title->setWordWrap(true);
        column->addWidget(title);
        const std::optional<QString> note = presetNote(preset, arabic);
        if (note && !note->isEmpty()) {
            auto *hint = new StudioHint(*note);
            hint->setObjectName(QStringLiteral("step-preset-note"));
            hint->setAlignment(Qt::AlignHCenter);
            // Two lines at most.
            hint->setMaximumHeight(2 * hint->fontMetrics().lineSpacing());
            column->addWidget(hint);
        }
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &colors = design::VeltoColors::of(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(state.hovered ? colors.text : colors.border, 1));
        painter.setBrush(state.hovered ? colors.surfaceMuted : colors.surface);
        // The half pixel keeps a border of width 1 inside the face: from 0 to 100 the line runs at
        // 0.5 and 99.5 and covers whole pixels.
        painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

// The dialog's content. It closes the route with a map holding the kind for a custom step, the
// kind and slug for a preset, and with no result for the close button. pickedStep() reads the same
// keys, so the two must change together.
class StepPicker : public QWidget
{
public:
    StepPicker(platform::ProviderContainer &container, kit::DashOverlayRoute *route, bool wide)
        : m_container(container)
        , m_route(route)
        , m_wide(wide)
        , m_watcher(this, container, [this] { apply(); })
    {
        setObjectName(QStringLiteral("studio-step-picker"));
        const state::Translator t = container.read(state::tProvider);
        m_body = new QWidget;
        m_grid = new QGridLayout(m_body);
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(12);
        pages::DialogFrameSpec spec;
        spec.title = t(QStringLiteral("menu.studio.steps.pickTitle"));
        spec.description = t(QStringLiteral("menu.studio.steps.pickDesc"));
        spec.body = m_body;
        // A custom step at the footer's start, closing at its end.
        QPointer<kit::DashOverlayRoute> guard(route);
        auto *custom = new kit::DashButton(t(QStringLiteral("menu.studio.steps.addCustom")));
        custom->setObjectName(QStringLiteral("step-picker-custom"));
        custom->setVariant(kit::DashButtonVariant::Ghost);
        custom->setIcon(QStringLiteral("pencil"));
        // The action holds a guarded pointer because the button may still be pressed once the
        // route is gone.
        custom->setAction([guard] {
            if (guard)
                guard->pop(QVariantMap{{QStringLiteral("kind"), kStepCustom}});
        });
        auto *start = new FooterStart(design::VeltoSpace::md);
        auto *startRow = new QHBoxLayout(start);
        startRow->setContentsMargins(0, 0, 0, 0);
        startRow->addWidget(custom);
        startRow->addStretch(1);
        spec.leadingActions = {start};
        spec.submitLabel = t(QStringLiteral("common.close"));
        spec.submitKey = QStringLiteral("step-picker-close");
        spec.submitVariant = kit::DashButtonVariant::Outline;
        spec.onSubmit = [guard] {
            if (guard)
                guard->pop();
        };
        // The submit button exists only after the frame is built, so the footer's start learns of
        // its neighbour here and gives its plain hint until then.
        start->setEnd(pages::buildDialogFrame(this, route, std::move(spec)).submit);
        // The first fill needs the grid and the frame in place.
        apply();
    }

private:
    void apply()
    {
        const state::Translator t = m_watcher.watch(state::tProvider);
        const auto presets = m_watcher.watch(stepPresetsProvider);
        const bool wide = m_wide;
        // A text that sums up what the grid is to show. When it equals the last one the widgets
        // are left standing, so a notification that brings nothing new doesn't restart the
        // animations. A preset field that the tile comes to show has to be added here, or a change
        // in it goes unseen.
        QString shape;
        if (presets.value()) {
            shape = QStringLiteral("list|%1|").arg(wide);
            for (const api::RecipeStepPreset &preset : *presets.value())
                shape += preset.slug + preset.name + preset.nameAr + preset.animationUrl
                         + preset.note.value_or(QString()) + preset.noteAr.value_or(QString());
        } else if (presets.hasError() && !presets.isLoading()) {
            // A failed load and its retry have shapes of their own, so the error view is remade
            // with its loading flag when the retry starts.
            shape = QStringLiteral("error");
        } else if (presets.hasError()) {
            shape = QStringLiteral("retrying");
        } else {
            shape = QStringLiteral("loading|%1").arg(wide);
        }
        if (shape == m_shape)
            return;
        m_shape = shape;
        // takeAt() gives up the layout item, and deleting the item doesn't delete its widget, so
        // both are deleted here.
        while (QLayoutItem *item = m_grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const int columns = wide ? 3 : 2;
        // A value is looked for before an error, so presets already loaded stay in view when a
        // later load fails.
        if (presets.value()) {
            const QList<api::RecipeStepPreset> &list = *presets.value();
            if (list.isEmpty()) {
                auto *none = new QLabel(t(QStringLiteral("menu.studio.steps.noPresets")));
                none->setObjectName(QStringLiteral("step-picker-empty"));
                none->setAlignment(Qt::AlignCenter);
                m_grid->addWidget(none, 0, 0);
                return;
            }
            const bool arabic = stepsArabic(t);
            for (int i = 0; i < list.size(); ++i) {
                auto *tile = new StepPresetTile(m_container, list[i], arabic);
                // A copy for the tap's closure, as the list is local to this call.
                const QString slug = list[i].slug;
                QPointer<kit::DashOverlayRoute> guard(m_route);
                tile->setOnTap([guard, slug] {
                    if (guard)
                        guard->pop(QVariantMap{{QStringLiteral("kind"), kStepPreset},
                                               {QStringLiteral("slug"), slug}});
                });
                // Row by row: with three columns, index 4 lands in row 1, column 1; with two, in
                // row 2, column 0.
                m_grid->addWidget(tile, i / columns, i % columns);
            }
            for (int c = 0; c < columns; ++c)
                m_grid->setColumnStretch(c, 1);
        } else if (presets.hasError()) {
            // The retry only invalidates the provider. It is watched above, so the new load's
            // states come back through apply().
            auto *error = new kit::DashErrorState(
                state::requestErrorText(presets.error(), t),
                [this] { m_container.invalidate(stepPresetsProvider); }, presets.isLoading(), false,
                nullptr, QString(), t(QStringLiteral("common.retry")));
            error->setObjectName(QStringLiteral("step-picker-error"));
            m_grid->addWidget(error, 0, 0);
        } else {
            // Six fill whole rows in both layouts: two rows of three or three rows of two.
            for (int i = 0; i < 6; ++i)
                m_grid->addWidget(kit::dashSkeleton(std::nullopt, 112, 12), i / columns,
                                  i % columns);
        }
    }

    platform::ProviderContainer &m_container;
    QPointer<kit::DashOverlayRoute> m_route;
    bool m_wide;
    platform::widgets::ProviderWatcher m_watcher;
    QWidget *m_body;
    QGridLayout *m_grid;
    QString m_shape;
};

} // namespace

// A fixed square that shows either the mark or an animation, never both. The mark stands only
// while there is no url; apply() decides between them.
StepPreview::StepPreview(platform::ProviderContainer &container, int size, bool animate,
                         QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, container, [this] { apply(); })
    , m_animate(animate)
{
    setFixedSize(size, size);
    setAccessibleName(QString());
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    m_mark = new kit::DashIcon(QStringLiteral("sparkles"), 16);
    static_cast<kit::DashIcon *>(m_mark)->setColor(design::VeltoColors::of(this).textFaint);
    stack->addWidget(m_mark, 0, Qt::AlignCenter);
    // The player isn't in the layout: it covers the whole square by its own geometry, while the
    // layout keeps the mark centred.
    m_player = new kit::DashLottieView(this);
    m_player->setObjectName(QStringLiteral("step-preview-player"));
    m_player->setGeometry(0, 0, size, size);
    m_player->hide();
    apply();
}

void StepPreview::setAnimationUrl(const std::optional<QString> &url)
{
    // The section sets the url at each refill, also while the user is moving steps about; an
    // unchanged one must not load the document again.
    if (url == m_url)
        return;
    m_url = url;
    apply();
}

bool StepPreview::showsMark() const
{
    // Asks for the mark's own hidden flag, so the answer holds even while the window around it
    // isn't on screen.
    return !m_mark->isHidden();
}

void StepPreview::apply()
{
    if (!m_url) {
        // Drops the watch on the former animation, which is no longer wanted.
        m_watcher.clear();
        m_mark->show();
        m_player->hide();
        m_player->setDocument({});
        return;
    }
    m_mark->hide();
    const auto bytes = m_watcher.watch(stepAnimationProvider(*m_url));
    // Two things can be missing: the provider's value, while it loads or after it fails, and the
    // bytes inside that value. Both come down to an empty document.
    const QByteArray document = bytes.value() && *bytes.value() ? **bytes.value() : QByteArray();
    m_player->setDocument(document);
    m_player->setPlaying(m_animate);
    // Asked after the document is set. With a url but nothing to play, the mark and the player are
    // both hidden and only the painted square remains.
    m_player->setVisible(m_player->hasAnimation());
}

void StepPreview::paintEvent(QPaintEvent *)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(clip, colors.surfaceMuted);
}

// Builds the parts that stay: the box for an empty list, the layout for the cards and the buttons.
// The cards themselves are made later, by makeNextCard() through the pacer.
StudioStepsSection::StudioStepsSection(platform::ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_watcher(this, container, [this] { apply(); })
    , m_pacer(this, [this] { return makeNextCard(); })
{
    const state::Translator t = container.read(state::tProvider);
    setObjectName(QStringLiteral("studio-steps-section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *empty = new StudioDashedBox;
    empty->setObjectName(QStringLiteral("studio-steps-empty"));
    auto *emptyLine = new QVBoxLayout(empty);
    emptyLine->setContentsMargins(16, 20, 16, 20);
    auto *emptyText = new QLabel(t(QStringLiteral("menu.studio.steps.empty")));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyLine->addWidget(emptyText);
    m_empty = empty;
    column->addWidget(m_empty);

    // A layout of its own, so that a card's index in it equals its step's index.
    m_list = new QVBoxLayout;
    m_list->setSpacing(12);
    column->addLayout(m_list);

    m_buttons = new QWidget;
    auto *buttons = new kit::DashWrapLayout(m_buttons);
    m_library = new kit::DashButton(t(QStringLiteral("menu.studio.steps.addFromLibrary")));
    m_library->setObjectName(QStringLiteral("studio-steps-library"));
    m_library->setVariant(kit::DashButtonVariant::Outline);
    m_library->setButtonSize(kit::DashButtonSize::Compact);
    m_library->setIcon(QStringLiteral("plus"));
    m_library->setAction([this] { openLibrary(); });
    m_library->setOnIntent([this] { warmLibrary(); });
    buttons->addWidget(m_library);
    m_custom = new kit::DashButton(t(QStringLiteral("menu.studio.steps.addCustom")));
    m_custom->setObjectName(QStringLiteral("studio-steps-custom"));
    m_custom->setVariant(kit::DashButtonVariant::Ghost);
    m_custom->setButtonSize(kit::DashButtonSize::Compact);
    m_custom->setIcon(QStringLiteral("type"));
    m_custom->setAction([this] {
        QList<StepDraft> steps = m_steps;
        steps << blankCustomStep();
        hand(std::move(steps));
    });
    buttons->addWidget(m_custom);
    column->addWidget(m_buttons);
    // Comes last because fill() touches the empty box. There are no steps yet, so the box shows.
    apply();
}

void StudioStepsSection::setOnChanged(std::function<void(QList<StepDraft>)> onChanged)
{
    m_onChanged = std::move(onChanged);
}

// Doesn't call the owner back, so the owner can return the drafts it was just handed without
// starting a loop. If the shape is the same, the cards stay and only their values are set.
void StudioStepsSection::setSteps(const QList<StepDraft> &steps)
{
    m_steps = steps;
    rebuild();
}

void StudioStepsSection::setReadOnly(bool readOnly)
{
    if (m_readOnly == readOnly)
        return;
    m_readOnly = readOnly;
    rebuild();
}

// Runs when the presets change. It renews the lookup by slug and refills the cards, but never
// remakes them.
void StudioStepsSection::apply()
{
    const auto presets = m_watcher.watch(stepPresetsProvider);
    m_presets = presets.value() ? presetsBySlug(*presets.value())
                                : QMap<QString, api::RecipeStepPreset>();
    // True once there is a list, or a load has failed with no retry under way. Until then a slug
    // that isn't found may still turn up, so fillCard() doesn't call it retired.
    m_settled = presets.hasValue() || (presets.hasError() && !presets.isLoading());
    fill();
}

// Decides between refilling the cards and making them anew. Cards are bound to positions, not to
// steps, so they can be reused as long as each position keeps its kind.
void StudioStepsSection::rebuild()
{
    m_wide = stepsWindowWide(this);
    QString shape = QStringLiteral("%1|%2|").arg(m_readOnly).arg(m_wide);
    // One letter a step: an editable wide list of preset, custom, preset gives "0|1|pcp". Swapping
    // two presets leaves the shape as it is and refills both cards; moving a preset past a custom
    // step changes it, since the two kinds have different fields.
    for (const StepDraft &step : m_steps)
        shape += step.kind == kStepPreset ? QStringLiteral("p") : QStringLiteral("c");
    if (shape == m_shape) {
        // The cards made show the steps now; those still to come show them when made.
        fill();
        return;
    }
    m_shape = shape;
    // Stopped before the cards are dropped, so that no turn still due adds to the old list.
    m_pacer.stop();
    // Later: the press that changed the steps comes from one of these cards' buttons.
    for (const Card &card : m_cards) {
        m_list->removeWidget(card.card);
        card.card->hide();
        card.card->deleteLater();
    }
    // makeNextCard() takes its index from the size of this list, so emptying it starts again at 0.
    m_cards.clear();
    // The steps past the cap are kept, moved with the rest and handed back, only not drawn.
    studioTellMore(m_more, m_list, m_steps.size(), m_container,
                   QStringLiteral("studio-steps-more"));
    m_buttons->setVisible(!m_readOnly);
    // No cards exist at this point, so this only shows or hides the empty box.
    fill();
    // The cards come a few a turn: a card is a row of fields, dear to make and to lay out.
    if (kit::dashRowsShown(m_steps.size()) > 0)
        m_pacer.run();
}

// Makes the card after the last one made and tells the pacer whether more are to come: for three
// drawn steps it returns true, true, false. The count is checked at the start as well, for a call
// with nothing left to make.
bool StudioStepsSection::makeNextCard()
{
    const int i = int(m_cards.size());
    if (i >= kit::dashRowsShown(m_steps.size()))
        return false;
    const state::Translator t = m_container.read(state::tProvider);
    const bool wide = m_wide;
    const bool preset = m_steps[i].kind == kStepPreset;
    Card c;
    auto *frame = new StudioCardFrame(true);
    c.card = frame;
    frame->setObjectName(QStringLiteral("studio-step-%1").arg(i));
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *grip = new kit::DashIcon(QStringLiteral("grip-vertical"), 16);
    row->addWidget(grip, 0, Qt::AlignTop);
    auto *number = new QLabel(QString::number(i + 1));
    number->setFont(design::DashType::monoStrong().font());
    number->setFixedWidth(20);
    number->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(number, 0, Qt::AlignTop);
    // Previews in the list stand still; only the picker's tiles play.
    c.preview = new StepPreview(m_container, 44, false);
    row->addWidget(c.preview, 0, Qt::AlignTop);

    auto *content = new QVBoxLayout;
    content->setSpacing(8);
    const auto pair = [&](kit::DashTextField *a, kit::DashTextField *b) {
        auto *box = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        box->setSpacing(8);
        box->addWidget(a, 1);
        box->addWidget(b, 1);
        content->addLayout(box);
    };
    // A maxLength of 0 sets no limit, as the titles use it.
    const auto field = [&](const QString &label, bool rightToLeft, int maxLength) {
        auto *input = new kit::DashTextField;
        input->setLabel(t(label));
        input->input()->setLabel(t(label));
        if (rightToLeft)
            input->input()->setTextDirection(Qt::RightToLeft);
        if (maxLength > 0)
            input->input()->setMaxLength(maxLength);
        input->input()->setInputEnabled(!m_readOnly);
        return input;
    };
    if (preset) {
        c.title = new QLabel;
        c.title->setObjectName(QStringLiteral("studio-step-title"));
        c.title->setFont(design::DashType::bodyMedium().font());
        c.subtitle = new StudioHint(QString());
        c.subtitle->setObjectName(QStringLiteral("studio-step-subtitle"));
        c.subtitle->setWordWrap(false);
        content->addWidget(c.title);
        content->addWidget(c.subtitle);
    } else {
        c.titleEn = field(QStringLiteral("menu.studio.steps.titleEn"), false, 0);
        c.titleEn->setPlaceholder(t(QStringLiteral("menu.studio.steps.titlePlaceholder")));
        // The handlers keep the position, not the step, and edit() looks the step up when the text
        // changes. That lets a reused card write to whatever step now stands at its position.
        c.titleEn->setOnChanged(
            [this, i](const QString &text) { edit(i, [&](StepDraft &s) { s.title = text; }); });
        c.titleAr = field(QStringLiteral("menu.studio.steps.titleAr"), true, 0);
        c.titleAr->setPlaceholder(t(QStringLiteral("menu.studio.steps.titlePlaceholderAr")));
        c.titleAr->setOnChanged(
            [this, i](const QString &text) { edit(i, [&](StepDraft &s) { s.titleAr = text; }); });
        pair(c.titleEn, c.titleAr);
    }
    c.noteEn = field(QStringLiteral("menu.studio.steps.noteEn"), false, kNoteMax);
    c.noteEn->setOnChanged(
        [this, i](const QString &text) { edit(i, [&](StepDraft &s) { s.note = text; }); });
    c.noteAr = field(QStringLiteral("menu.studio.steps.noteAr"), true, kNoteMax);
    c.noteAr->setOnChanged(
        [this, i](const QString &text) { edit(i, [&](StepDraft &s) { s.noteAr = text; }); });
    pair(c.noteEn, c.noteAr);
    row->addLayout(content, 1);

    if (!m_readOnly) {
        auto *actions = new QHBoxLayout;
        actions->setSpacing(4);
        c.up = new kit::DashIconButton(QStringLiteral("arrow-up"),
                                       t(QStringLiteral("menu.studio.steps.moveUp")));
        // The new list comes from m_steps as it is at the press, not as it was when the card was
        // made. fillCard() disables the button at the list's ends.
        c.up->setAction([this, i] { hand(moveStep(m_steps, i, i - 1)); });
        c.down = new kit::DashIconButton(QStringLiteral("arrow-down"),
                                         t(QStringLiteral("menu.studio.steps.moveDown")));
        c.down->setAction([this, i] { hand(moveStep(m_steps, i, i + 1)); });
        c.remove = new kit::DashIconButton(QStringLiteral("trash-2"),
                                           t(QStringLiteral("common.remove")));
        c.remove->setIconColor(design::VeltoColors::of(this).danger);
        c.remove->setAction([this, i] {
            QList<StepDraft> steps = m_steps;
            // The card may be older than the list, so the index is checked before removal.
            if (i < steps.size())
                steps.removeAt(i);
            hand(std::move(steps));
        });
        for (kit::DashIconButton *button : {c.up, c.down, c.remove}) {
            button->setVariant(kit::DashButtonVariant::Ghost);
            button->setShowTooltip(true);
            actions->addWidget(button);
        }
        // Wide, the buttons end the row of fields; narrow, they get a line below, and the stretch
        // pushes them to its end.
        if (wide) {
            row->addLayout(actions);
            outer->addLayout(row);
        } else {
            outer->addLayout(row);
            actions->insertStretch(0, 1);
            outer->addLayout(actions);
        }
    } else {
        outer->addLayout(row);
    }
    // Before the line telling of the steps not drawn.
    m_list->insertWidget(i, frame);
    // Listed before it is filled, because fillCard() looks the card up by index.
    m_cards << c;
    fillCard(i);
    return i + 1 < kit::dashRowsShown(m_steps.size());
}

bool StudioStepsSection::built() const
{
    return !m_pacer.pending();
}

void StudioStepsSection::fill()
{
    // Both limits are needed: there are fewer cards than steps while the pacer is at work and when
    // the list goes past the cap.
    for (int i = 0; i < m_steps.size() && i < m_cards.size(); ++i)
        fillCard(i);
    m_empty->setVisible(m_steps.isEmpty());
}

// Writes step i into card i. The index must be valid in both lists; the callers see to that.
void StudioStepsSection::fillCard(int i)
{
    const state::Translator t = m_container.read(state::tProvider);
    const bool arabic = stepsArabic(t);
    const StepDraft &step = m_steps[i];
    const Card &c = m_cards[i];
    // Points into m_presets, so it is good for this call only. It stays null for a custom step and
    // for a slug the library doesn't hold.
    const api::RecipeStepPreset *preset = nullptr;
    if (step.kind == kStepPreset && step.presetSlug) {
        const auto found = m_presets.constFind(*step.presetSlug);
        if (found != m_presets.constEnd())
            preset = &*found;
    }
    c.preview->setAnimationUrl(preset ? std::optional<QString>(preset->animationUrl)
                                      : std::nullopt);
    // Only preset cards have this label, and only custom cards have the title fields. An unknown
    // preset shows its slug as the title.
    if (c.title) {
        c.title->setText(preset ? presetName(*preset, arabic)
                                : step.presetSlug.value_or(QString()));
        QString subtitle;
        if (preset) {
            const std::optional<QString> note = presetNote(*preset, arabic);
            subtitle = note ? *note : t(QStringLiteral("menu.studio.steps.fromLibrary"));
        } else if (m_settled) {
            subtitle = t(QStringLiteral("menu.studio.steps.retired"));
        } else {
            subtitle = t(QStringLiteral("menu.studio.steps.fromLibrary"));
        }
        c.subtitle->setText(subtitle);
    }
    if (c.titleEn) {
        c.titleEn->setValue(step.title);
        c.titleAr->setValue(step.titleAr);
        markTitle(i);
    }
    c.noteEn->setValue(step.note);
    c.noteAr->setValue(step.noteAr);
    // The preset's own note serves as the placeholder, so the user sees which text a note of their
    // own would stand in for.
    c.noteEn->setPlaceholder(preset && preset->note && !preset->note->isEmpty()
                                 ? *preset->note
                                 : t(QStringLiteral("menu.studio.steps.notePlaceholder")));
    c.noteAr->setPlaceholder(preset && preset->noteAr && !preset->noteAr->isEmpty()
                                 ? *preset->noteAr
                                 : t(QStringLiteral("menu.studio.steps.notePlaceholderAr")));
    // The move buttons are made together, and not at all when read-only. With three steps, card 0
    // can't go up and card 2 can't go down.
    if (c.up) {
        c.up->setPressEnabled(i > 0);
        c.down->setPressEnabled(i + 1 < m_steps.size());
    }
}

// Shows or clears the missing-title error on one card. Errors wait until markMissingTitles() has
// been called once, so a fresh blank step isn't marked at first. Preset cards, and positions with
// no card yet, are passed over.
void StudioStepsSection::markTitle(int index)
{
    if (index < 0 || index >= m_cards.size() || index >= m_steps.size() || !m_cards[index].titleEn)
        return;
    const bool missing = m_markTitles && untitled(m_steps[index]);
    m_cards[index].titleEn->setErrorText(
        missing ? std::optional<QString>(
            m_container.read(state::tProvider)(QStringLiteral("menu.studio.validate.stepName")))
                : std::nullopt);
}

// Turns the marks on and returns the first field that lacks a title, or null when none is found.
// The pacer must finish first, since the search runs over cards that exist.
kit::DashTextField *StudioStepsSection::markMissingTitles()
{
    // The field asked for may be on a card still to come.
    m_pacer.finish();
    m_markTitles = true;
    fill();
    for (int i = 0; i < m_steps.size() && i < m_cards.size(); ++i) {
        if (m_cards[i].titleEn && untitled(m_steps[i]))
            return m_cards[i].titleEn;
    }
    return nullptr;
}

// The way for changes to the list itself: adding, moving, removing. The steps are stored and the
// cards brought in line before the callback, so an owner that answers with setSteps() and the same
// list meets a matching shape and causes only a refill.
void StudioStepsSection::hand(QList<StepDraft> steps)
{
    m_steps = steps;
    rebuild();
    if (m_onChanged)
        m_onChanged(std::move(steps));
}

// The way for typed text. It skips rebuild() and fill(), because the field being typed in already
// holds the text; text isn't part of the shape either, so the cards still fit.
void StudioStepsSection::edit(int index, const std::function<void(StepDraft &)> &change)
{
    if (index < 0 || index >= m_steps.size())
        return;
    QList<StepDraft> steps = m_steps;
    change(steps[index]);
    // The inputs already show the text: no refill, only the title's mark follows it.
    m_steps = steps;
    // Reads m_steps, so it has to follow the assignment: the error goes as soon as a title is
    // typed and returns when it is emptied.
    markTitle(index);
    if (m_onChanged)
        m_onChanged(std::move(steps));
}

// Starts the picker's loads ahead of its opening. The animations are known only from presets
// already loaded, so with none loaded this warms the list alone.
void StudioStepsSection::warmLibrary()
{
    state::DashPrefetcher prefetch(m_container);
    prefetch.warm(stepPresetsProvider);
    for (const api::RecipeStepPreset &preset : m_presets)
        prefetch.warm(stepAnimationProvider(preset.animationUrl));
}

void StudioStepsSection::openLibrary()
{
    kit::DashOverlayRoute *route = showStepPicker(this, m_container);
    // The dialog may finish after the section is gone, so the callback holds a guarded pointer.
    QPointer<StudioStepsSection> self(this);
    route->onFinished([self](const std::optional<QVariant> &result) {
        const std::optional<StepDraft> step = pickedStep(result);
        if (!step || !self)
            return;
        // Read when the dialog finishes, not when it opens, so changes made to the steps in
        // between are kept.
        QList<StepDraft> steps = self->m_steps;
        steps << *step;
        self->hand(std::move(steps));
    });
}

void StudioStepsSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only crossing the limit counts: from 700 to 650 nothing happens, from 650 to 600 the cards
    // are remade. The shape is empty until the first rebuild(), and before that there is nothing
    // to lay out again.
    if (!m_shape.isEmpty() && stepsWindowWide(this) != m_wide)
        rebuild();
}

kit::DashOverlayRoute *showStepPicker(QWidget *context, platform::ProviderContainer &container)
{
    // The window the dialog opens over decides the columns.
    const bool wide = stepsWindowWide(context);
    // The width is captured as a value, so the column count stays the same for as long as the
    // dialog is open. The container is captured by reference and must outlive the dialog.
    return kit::showDashDialog(
        context,
        [&container, wide](kit::DashOverlayRoute *route) {
            return new StepPicker(container, route, wide);
        },
        true, 768);
}

// Turns the picker's result into a draft. No result, as when the dialog is closed without a
// choice, and a kind that isn't known both give nothing, so the caller adds no step.
std::optional<StepDraft> pickedStep(const std::optional<QVariant> &result)
{
    if (!result)
        return std::nullopt;
    const QVariantMap map = result->toMap();
    const QString kind = map.value(QStringLiteral("kind")).toString();
    if (kind == kStepCustom)
        return blankCustomStep();
    if (kind != kStepPreset)
        return std::nullopt;
    StepDraft step;
    step.kind = kStepPreset;
    // Only the slug is carried over. Name, note and animation are looked up in the presets
    // whenever the card is filled, so they follow the library.
    step.presetSlug = map.value(QStringLiteral("slug")).toString();
    return step;
}

} // namespace velto::menu
