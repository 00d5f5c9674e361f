/*
 * Lets a size, options, service and quantity be tried on a menu item and shows the price,
 * deductions, cost and warnings that come back. A tap hands a new selection to change, which
 * remakes the choice rows at once and restarts a pause; after it, computeKey turns the selection
 * into a key and apply watches the answer for that key. The latest answer stays in m_last and is
 * drawn after a rest by showAnswer, which queues its longer lists as small pieces. m_shownShape
 * records what the result area holds, so equal content is not built twice.
 */
#include "menu/studio_preview.h"

#include "menu/menu_controls.h"
#include "menu/studio_sections.h"
#include "pages/row_pacer.h"

#include "pages/paced_timer.h"

#include "state/errors/request_error.h"

#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/styled_label.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/icon.h"
#include "kit/more_row.h"
#include "state/format/dash_format.h"
#include "state/format/size_names.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/theme.h"
#include "design/tokens/typography.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace velto::menu {

namespace {

// The panel width in pixels from which a caption stands beside its controls instead of above them.
constexpr int kPreviewWide = 640;
constexpr int kPreviewPauseMs = 300;

// The label has no parent yet: the caller must put it in a layout, whose widget then owns it.
QLabel *previewText(const QString &text, const QColor &color, const QFont &font)
{
    auto *label = new kit::DashLabel(text);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// A text that starts at the reading edge whatever script it opens with (a Latin group or
// ingredient name in Arabic): a direction mark sets the paragraph, the alignment is absolute.
QString previewLead(bool rtl)
{
    return QString(QChar(rtl ? 0x200F : 0x200E));
}

void previewAtStart(QLabel *label, bool rtl)
{
    label->setAlignment(Qt::AlignTop | kit::dashStartEdge(rtl ? Qt::RightToLeft : Qt::LeftToRight));
}

// The size as a style string for rich text. Qt reports a pixel size of -1 for a font set in
// points, so a font of 12 pixels gives 12px and one of 9.5 points gives 9.5pt.
QString previewFontSize(const QFont &font)
{
    return font.pixelSize() > 0 ? QString::number(font.pixelSize()) + QStringLiteral("px")
                                : QString::number(font.pointSizeF()) + QStringLiteral("pt");
}

} // namespace

StudioPreviewPanel::StudioPreviewPanel(platform::ProviderContainer &container,
                                       const api::StudioAggregate &studio, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_studio(studio)
    , m_groups(toPreviewGroups(studio))
    , m_watcher(this, container, [this] { apply(); })
    , m_resultPacer(this, [this] { return makeNextResultRow(); })
{
    setObjectName(QStringLiteral("studio-preview-panel"));
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kPreviewPauseMs);
    // The key has to be computed first, because apply watches the preview under whatever m_key
    // holds at that moment.
    QObject::connect(&m_debounce, &QTimer::timeout, this, [this] {
        computeKey();
        apply();
    });
    m_present.setSingleShot(true);
    m_present.setInterval(pages::kRestPause);
    // The answer is read when the timer fires, not when it was started, so one that arrives during
    // the rest is the one drawn.
    pages::pacedOn(&m_present, this, [this] {
        if (m_last)
            showAnswer(*m_last, m_presentReloading);
    });
    m_adopt.setSingleShot(true);
    m_adopt.setInterval(pages::kRestPause);
    // The flag is cleared and the defaults are taken over before the rows are made, since
    // rebuildRows reads m_defaults to mark its chips. The request that follows then names these
    // defaults itself.
    pages::pacedOn(&m_adopt, this, [this] {
        m_adopting = false;
        m_defaults = m_adoptedDefaults;
        rebuildRows();
        schedule();
    });
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new StudioCardFrame(false);
    outer->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    m_rows = new QWidget;
    m_rowsColumn = new QVBoxLayout(m_rows);
    m_rowsColumn->setContentsMargins(0, 0, 0, 0);
    m_rowsColumn->setSpacing(12);
    column->addWidget(m_rows);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, design::VeltoColors::of(this).divider);
    line->setPalette(palette);
    column->addWidget(line);
    m_result = new QWidget;
    m_result->setObjectName(QStringLiteral("studio-preview-result"));
    m_resultColumn = new QVBoxLayout(m_result);
    m_resultColumn->setContentsMargins(0, 0, 0, 0);
    m_resultColumn->setSpacing(12);
    column->addWidget(m_result);
    // The first request goes out with the first build.
    computeKey();
    rebuildRows();
    apply();
}

// The user's selection and the adopted defaults are kept across a new studio. The rows are remade
// at once, while the new request waits for the pause like any other change.
void StudioPreviewPanel::setStudio(const api::StudioAggregate &studio)
{
    m_studio = studio;
    m_groups = toPreviewGroups(studio);
    rebuildRows();
    schedule();
}

// The one way a tap alters the selection: handlers copy it, change the copy and pass it here. The
// argument is held by value, so it outlives the rows, and with them the handler that made it,
// being replaced below.
void StudioPreviewPanel::change(PreviewSelection selection)
{
    m_selection = std::move(selection);
    rebuildRows();
    schedule();
}

void StudioPreviewPanel::schedule()
{
    // Starting a running timer restarts it, so a burst of taps ends in one request: taps at 0, 100
    // and 200 ms ask once, at about 500 ms.
    m_debounce.start();
}

void StudioPreviewPanel::computeKey()
{
    const PreviewKey key
        = previewKeyOf(m_studio.id, toPreviewBody(m_selection, m_groups, m_defaults));
    // An equal key is left in place: choices that come to the same request, such as a tap undone
    // within the pause, keep the same preview watched.
    if (!(key == m_key))
        m_key = key;
}

// Lays out by the m_wide of this moment, so a row already made does not follow a later change of
// width; resizeEvent makes the rows again for that. The returned box has no parent until the
// caller adds it to a layout.
QWidget *StudioPreviewPanel::row(const QString &label, bool required, QWidget *controls)
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *box = new QWidget;
    auto *line = new QBoxLayout(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(m_wide ? 12 : 6);
    const bool rtl = m_container.read(state::tProvider).isRtl();
    // Rich text only for a required row's mark: a plain caption is far cheaper to lay out.
    auto *caption = new kit::DashLabel(
        required
            ? previewLead(rtl) + state::isolate(label).toHtmlEscaped()
                  + QStringLiteral(" <span style=\"color:%1\">*</span>").arg(colors.danger.name())
            : previewLead(rtl) + state::isolate(label));
    caption->setTextFormat(required ? Qt::RichText : Qt::PlainText);
    previewAtStart(caption, rtl);
    caption->setFont(design::DashType::smallMedium().font());
    caption->setWordWrap(true);
    // One fixed width lines up the controls of all rows beside their captions; stacked captions
    // take the full width instead.
    if (m_wide)
        caption->setFixedWidth(112);
    line->addWidget(caption, 0, Qt::AlignTop);
    line->addWidget(controls, 1);
    return box;
}

// Makes every choice row anew from the studio, the selection and the defaults, so no chip is
// updated in place. The order is sizes, option groups, the item's own options, service and
// quantity; sizes and own options are left out when none is active.
void StudioPreviewPanel::rebuildRows()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    // A chip or button of these rows rebuilds them from its own tap: the old rows go once the
    // tap has returned, out of the panel already.
    while (QLayoutItem *item = m_rowsColumn->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt hands the layout item over to the caller, so it is deleted here, apart from the
        // widget it pointed to.
        delete item;
    }
    state::MoneyOptions signedPlain;
    signedPlain.currency = false;
    signedPlain.fractionDigits = 0;
    signedPlain.signedValue = true;
    const bool rtl = t.isRtl();
    // Gives back the layout to fill and, through the pointer, the widget that carries it: chips go
    // into the first, and the second goes to row.
    const auto chips = [](QWidget **holder) {
        *holder = new QWidget;
        return new kit::DashWrapLayout(*holder, 8, 8);
    };
    // The chips of a choice past the cap are told at the end of its row; a tap picks from the
    // shown ones.
    const auto tellMore = [&](kit::DashWrapLayout *wrap, qsizetype count) {
        // With 30 options of which 20 may show, shown is 20 and the last entry tells of the other
        // 10. When all fit, nothing is added.
        const qsizetype shown = kit::dashRowsShown(count);
        if (shown < count) {
            auto *more = new kit::DashMoreRow(state::moreRowsText(format, t, count - shown));
            more->setObjectName(QStringLiteral("preview-chips-more"));
            wrap->addWidget(more);
        }
    };

    QList<api::SizeOut> sizes;
    for (const api::SizeOut &size : m_studio.sizes) {
        // An item sold in a single size has nothing to choose, so that label makes no chip; if it
        // is the only active size, the whole row is left out.
        if (size.isActive && size.label != u"one_size")
            sizes << size;
    }
    // Stable, so sizes with an equal sort value keep the order in which the studio lists them.
    std::stable_sort(sizes.begin(), sizes.end(),
                     [](const auto &a, const auto &b) { return a.sort < b.sort; });
    if (!sizes.isEmpty()) {
        QWidget *holder = nullptr;
        kit::DashWrapLayout *wrap = chips(&holder);
        // The user's own choice comes first, then the size the last answer was worked out for.
        // Before either exists the value is empty and equals no label, so no chip shows as picked.
        const std::optional<QString> shown
            = m_selection.size ? m_selection.size
                               : (m_last ? m_last->sizeLabel : std::optional<QString>());
        for (const api::SizeOut &size : sizes.first(kit::dashRowsShown(sizes.size()))) {
            auto *chip
                = new kit::DashChoiceChip(state::sizeName(t, size.label), shown == size.label);
            chip->setObjectName(QStringLiteral("preview-size-") + size.label);
            // The handler outlives this loop, so it holds its own copy of the label. It reads
            // m_selection when tapped and so builds on the latest choice.
            const QString label = size.label;
            chip->setOnTap([this, label] {
                PreviewSelection next = m_selection;
                next.size = label;
                change(next);
            });
            wrap->addWidget(chip);
        }
        tellMore(wrap, sizes.size());
        m_rowsColumn->addWidget(row(t(QStringLiteral("modeling.preview.size")), false, holder));
    }

    for (const PreviewGroup &group : m_groups.first(kit::dashRowsShown(m_groups.size()))) {
        QWidget *holder = nullptr;
        kit::DashWrapLayout *wrap = chips(&holder);
        const QStringList picked = pickedIn(m_selection, group.id, m_defaults);
        for (const PreviewOption &option :
             group.options.first(kit::dashRowsShown(group.options.size()))) {
            // The name first in the page's reading order, whatever its script.
            QStringList parts{previewLead(rtl) + state::isolate(option.name)};
            // A zero price adds nothing to the order and is left off the chip.
            if (!option.price.isZero())
                parts << format.fmtMoney(option.price, signedPlain);
            if (m_defaults.value(group.id) == option.id)
                parts << t(QStringLiteral("modeling.preview.default"));
            auto *chip
                = new kit::DashChoiceChip(parts.join(QLatin1Char(' ')), picked.contains(option.id));
            chip->setObjectName(QStringLiteral("preview-option-") + option.id);
            const QString id = option.id;
            // The group is copied into the handler because setStudio replaces m_groups, and a
            // reference into the old list would then dangle.
            const PreviewGroup g = group;
            chip->setOnTap([this, g, id] { change(togglePick(m_selection, g, id, m_defaults)); });
            wrap->addWidget(chip);
        }
        tellMore(wrap, group.options.size());
        m_rowsColumn->addWidget(row(group.name, group.required, holder));
    }

    QList<api::ItemOptionOut> own;
    for (const api::ItemOptionOut &option : m_studio.options) {
        if (option.isActive)
            own << option;
    }
    if (!own.isEmpty()) {
        QWidget *holder = nullptr;
        kit::DashWrapLayout *wrap = chips(&holder);
        for (const api::ItemOptionOut &option : own.first(kit::dashRowsShown(own.size()))) {
            QString label = previewLead(rtl) + state::isolate(option.name);
            if (!option.price.isZero())
                label += QLatin1Char(' ') + format.fmtMoney(option.price, signedPlain);
            auto *chip = new kit::DashChoiceChip(label, m_selection.optionals.contains(option.id));
            chip->setObjectName(QStringLiteral("preview-own-") + option.id);
            const QString id = option.id;
            chip->setOnTap([this, id] { change(toggleOptional(m_selection, id)); });
            wrap->addWidget(chip);
        }
        tellMore(wrap, own.size());
        m_rowsColumn->addWidget(
            row(t(QStringLiteral("modeling.preview.itemOptions")), false, holder));
    }

    {
        QWidget *holder = nullptr;
        kit::DashWrapLayout *wrap = chips(&holder);
        for (const auto &[mode, key] :
             {std::pair{QStringLiteral("takeaway"), QStringLiteral("modeling.preview.takeaway")},
              std::pair{QStringLiteral("dine_in"), QStringLiteral("modeling.preview.dineIn")}}) {
            auto *chip = new kit::DashChoiceChip(t(key), m_selection.service == mode);
            chip->setObjectName(QStringLiteral("preview-service-") + mode);
            // The names bound by the loop refer to a temporary list that is gone when the chip is
            // tapped, so the handler takes its own string.
            const QString value = mode;
            chip->setOnTap([this, value] {
                PreviewSelection next = m_selection;
                next.service = value;
                change(next);
            });
            wrap->addWidget(chip);
        }
        m_rowsColumn->addWidget(row(t(QStringLiteral("modeling.preview.service")), false, holder));
    }

    m_rowsColumn->addWidget(
        row(t(QStringLiteral("modeling.preview.quantity")), false, quantityControls(t)));
}

QWidget *StudioPreviewPanel::quantityControls(const state::Translator &t)
{
    auto *holder = new QWidget;
    auto *line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto *minus = new kit::DashIconButton(QStringLiteral("minus"),
                                          t(QStringLiteral("modeling.preview.decrease")));
    minus->setObjectName(QStringLiteral("preview-decrease"));
    minus->setVariant(kit::DashButtonVariant::Outline);
    // At a quantity of 1 the button is given no action, which keeps the count from falling to 0.
    // Each change remakes the rows, so going from 1 to 2 brings the action back.
    if (m_selection.quantity > 1) {
        minus->setAction([this] {
            PreviewSelection next = m_selection;
            next.quantity -= 1;
            change(next);
        });
    }
    line->addWidget(minus);
    auto *count = new QLabel(QString::number(m_selection.quantity));
    count->setObjectName(QStringLiteral("preview-quantity"));
    count->setFont(design::DashType::mono().font());
    count->setAlignment(Qt::AlignCenter);
    count->setMinimumWidth(24);
    line->addWidget(count);
    auto *plus = new kit::DashIconButton(QStringLiteral("plus"),
                                         t(QStringLiteral("modeling.preview.increase")));
    plus->setObjectName(QStringLiteral("preview-increase"));
    plus->setVariant(kit::DashButtonVariant::Outline);
    plus->setAction([this] {
        PreviewSelection next = m_selection;
        next.quantity += 1;
        change(next);
    });
    line->addWidget(plus);
    line->addStretch(1);
    return holder;
}

// Runs on construction, after each pause and whenever a watched value changes, so it must be cheap
// to repeat: m_shownShape and the running timers keep it from building the same thing again.
void StudioPreviewPanel::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const auto answer = m_watcher.watch(studioPreviewProvider(m_key));
    const bool reloading = answer.isLoading();
    if (answer.value()) {
        // Taken before m_last is set on the next line, after which the first answer could not be
        // told from later ones.
        const bool firstAnswer = !m_last;
        m_last = *answer.value();
        // The answer's defaults, once known, are asked for explicitly.
        PreviewDefaults defaults;
        for (const auto &[group, option] : answer.value()->defaults)
            defaults.insert(group, option);
        // While an adoption waits, further answers do not restart its timer. Once adopted, an
        // answer with the same defaults compares equal here, which ends the cycle: defaults of A
        // against an empty set cause one more request, and its answer with A causes none.
        if (defaults != m_defaults && !m_adopting) {
            // The rows are made again after a rest, not in the run that showed the answer.
            m_adopting = true;
            m_adoptedDefaults = defaults;
            // This case needs no rebuild for the size chip, as the adoption remakes the rows with
            // m_last already set.
            m_adopt.start();
        } else if (firstAnswer && !m_selection.size) {
            // The size the service chose shows as picked.
            rebuildRows();
        }
    }
    // An error takes over the result area only when there has been no answer at all. After one,
    // the last figures stay and the code below just draws them without the reloading mark.
    if (!answer.value() && !m_last && answer.hasError() && !reloading) {
        const QString shape = QStringLiteral("error");
        if (shape != m_shownShape) {
            m_shownShape = shape;
            clearResult();
            state::TranslateOptions options;
            options.args["error"] = state::requestErrorText(answer.error(), t).toStdString();
            m_error = previewText(t(QStringLiteral("modeling.preview.error"), options),
                                  design::VeltoColors::of(this).danger,
                                  design::DashType::body().font());
            m_error->setObjectName(QStringLiteral("preview-error"));
            m_resultColumn->addWidget(m_error);
            // Sent when the error is first shown, not on each run, because the shape check above
            // lets a repeated error pass without a new label. Screen readers are thus told once.
            QAccessibleEvent alert(m_error, QAccessible::Alert);
            QAccessible::updateAccessibility(&alert);
        }
        return;
    }
    if (!m_last) {
        // Also replaces a shown error when the request is tried again, since the shape then reads
        // error and not loading.
        if (m_shownShape != u"loading") {
            m_shownShape = QStringLiteral("loading");
            clearResult();
            m_resultColumn->addWidget(kit::dashSkeleton(192, 20, 6));
            m_resultColumn->addWidget(kit::dashSkeleton(std::nullopt, 64, 8));
        }
        return;
    }
    // An answer's rows are made after a rest, not in the run that built the panel or took the
    // answer.
    m_presentReloading = reloading && !answer.hasError();
    if (!m_present.isActive())
        m_present.start();
}

// Builds a text of all the shown figures and compares it with the one on screen. If they match,
// the widgets stay and just the reloading mark changes; otherwise the result is cleared, the
// price, deductions heading and cost are built at once, and the rows of deductions and warnings
// are queued for the pacer.
void StudioPreviewPanel::showAnswer(const api::PreviewResponse &answer, bool reloading)
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    state::MoneyOptions plain;
    plain.currency = false;
    plain.fractionDigits = 0;
    const QString line
        = state::ltr(priceLine(answer.price, answer.quantity, [&](state::Piastres amount) {
              return format.fmtMoney(amount, plain);
          }));
    // Asking again shows as a mark beside the line: the rest stands as it is.
    QString shape = line;
    // Whatever a row displays has to be part of this text: a field left out could change in a new
    // answer while the old row stayed on screen.
    for (const api::PreviewDeduction &deduction : answer.deductions)
        shape += deduction.name + QString::number(deduction.quantity) + deduction.unit
                 + QString::number(deduction.skipped) + deduction.source
                 + deduction.note.value_or(QString());
    // A missing margin counts as -1 here.
    shape += QString::number(answer.cost.total.value()) + QString::number(answer.cost.costMissing)
             + QString::number(answer.cost.marginPct.value_or(-1));
    for (const api::ResolveWarning &warning : answer.warnings)
        shape += warning.rule + warning.message;
    if (shape == m_shownShape) {
        if (m_reloading)
            m_reloading->setVisible(reloading);
        return;
    }
    m_shownShape = shape;
    // Must come before the new widgets are made, as it empties the whole column and sets m_price
    // and m_reloading to null.
    clearResult();

    auto *priceBox = new QWidget;
    auto *priceLineBox = new QHBoxLayout(priceBox);
    priceLineBox->setContentsMargins(0, 0, 0, 0);
    priceLineBox->setSpacing(8);
    m_price = previewText(line, colors.text, design::DashType::monoMedium().font());
    m_price->setObjectName(QStringLiteral("preview-price-line"));
    priceLineBox->addWidget(m_price);
    m_reloading = new QLabel(QStringLiteral("…"));
    m_reloading->setObjectName(QStringLiteral("preview-reloading"));
    m_reloading->setVisible(reloading);
    priceLineBox->addWidget(m_reloading);
    priceLineBox->addStretch(1);
    m_resultColumn->addWidget(row(t(QStringLiteral("modeling.preview.price")), false, priceBox));

    auto *deducts = new QWidget;
    auto *deductsColumn = new QVBoxLayout(deducts);
    deductsColumn->setContentsMargins(0, 0, 0, 0);
    deductsColumn->setSpacing(4);
    // Stands in for the list, so the row is not a caption with nothing beside it. No piece is
    // queued for deductions in this case.
    if (answer.deductions.isEmpty()) {
        deductsColumn->addWidget(previewText(t(QStringLiteral("modeling.preview.noDeductions")),
                                             colors.textMuted, design::DashType::body().font()));
    }
    m_resultColumn->addWidget(row(t(QStringLiteral("modeling.preview.deducts")), false, deducts));

    QString cost = format.fmtMoney(answer.cost.total);
    if (answer.cost.costMissing)
        cost += QStringLiteral(" (") + t(QStringLiteral("modeling.preview.costPartial"))
                + QLatin1Char(')');
    // The margin is left off when the answer has none, so a margin of 0 is still told apart from
    // an unknown one.
    if (answer.cost.marginPct) {
        state::TranslateOptions pct;
        pct.args["pct"] = format.fmtPercent(*answer.cost.marginPct).toStdString();
        cost += QStringLiteral(" · ") + t(QStringLiteral("modeling.preview.margin"), pct);
    }
    auto *costLabel = previewText(cost, colors.text, design::DashType::body().font());
    costLabel->setObjectName(QStringLiteral("preview-cost"));
    m_resultColumn->addWidget(row(t(QStringLiteral("modeling.preview.cost")), false, costLabel));

    if (answer.warnings.isEmpty())
        m_resultColumn->addWidget(new StudioHint(t(QStringLiteral("modeling.preview.noIssues"))));

    // The figures stand at once; the answer's own rows (what the sale deducts, rich text each,
    // and its warnings) come a few a turn, at most the kit's row cap of each.
    const QPointer<QVBoxLayout> into(deductsColumn);
    const qsizetype deductions = kit::dashRowsShown(answer.deductions.size());
    // Each piece holds its own copy of the deduction: the answer passed in is a reference to
    // m_last, which apply can overwrite before the piece runs.
    for (const api::PreviewDeduction &deduction : answer.deductions.first(deductions))
        m_resultPieces.push_back([this, into, deduction] {
            if (into)
                into->addWidget(deductionLine(deduction));
        });
    if (deductions < answer.deductions.size())
        m_resultPieces.push_back([this, into, left = answer.deductions.size() - deductions] {
            if (into)
                into->addWidget(moreLine(left));
        });
    // Warnings go straight into the result column, below the cost, which is why their pieces are
    // queued after the deductions and need no guarded pointer: that column stays as long as the
    // panel's result widget.
    const qsizetype warnings = kit::dashRowsShown(answer.warnings.size());
    for (const api::ResolveWarning &warning : answer.warnings.first(warnings))
        m_resultPieces.push_back(
            [this, warning] { m_resultColumn->addWidget(warningLine(warning)); });
    if (warnings < answer.warnings.size())
        m_resultPieces.push_back([this, left = answer.warnings.size() - warnings] {
            m_resultColumn->addWidget(moreLine(left));
        });
    // makeNextResultRow takes from the back, so the list is turned round to come out in reading
    // order: D1, D2, W1 is stored as W1, D2, D1 and is built as D1, D2, W1.
    std::reverse(m_resultPieces.begin(), m_resultPieces.end());
    if (!m_resultPieces.empty())
        m_resultPacer.run();
}

void StudioPreviewPanel::clearResult()
{
    // The pacer is stopped and the queue emptied before the widgets go, so no row left from the
    // previous answer can land among the new ones.
    m_resultPacer.stop();
    m_resultPieces.clear();
    while (QLayoutItem *item = m_resultColumn->takeAt(0)) {
        // Deleted at once, unlike the choice rows, whose own tap handlers may still be running.
        // Deleting null is allowed, so an item without a widget does no harm.
        delete item->widget();
        delete item;
    }
    // The labels went with the widgets above; showAnswer tests m_reloading before using it, which
    // works only if it is null here.
    m_price = nullptr;
    m_reloading = nullptr;
    m_error = nullptr;
}

// Builds one queued row and returns whether more are left: with three pieces the calls give true,
// true and false.
bool StudioPreviewPanel::makeNextResultRow()
{
    if (m_resultPieces.empty())
        return false;
    // Moved out and popped before it runs, so the piece stays valid even if the queue changes
    // while it is working.
    const std::function<void()> piece = std::move(m_resultPieces.back());
    m_resultPieces.pop_back();
    piece();
    return !m_resultPieces.empty();
}

QWidget *StudioPreviewPanel::moreLine(qsizetype left) const
{
    auto *more = new kit::DashMoreRow(state::moreRowsText(
        m_container.read(state::formatProvider), m_container.read(state::tProvider), left));
    more->setObjectName(QStringLiteral("preview-result-more"));
    return more;
}

QWidget *StudioPreviewPanel::deductionLine(const api::PreviewDeduction &deduction) const
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    const bool rtl = t.isRtl();
    // The source text shares a paragraph with the line before it, so its smaller size has to be
    // given as a style inside the rich text and not through the label's font.
    const QString tagSize = previewFontSize(design::DashType::small().font());
    const QString quantity
        = state::ltr(format.fmtNumber(deduction.quantity, state::NumberOptions()));
    // Escaped as a whole, since the name is free text going into rich text. It is put in together
    // with the other values by a single arg call, which does not look for place markers inside
    // inserted text, so a name containing %3 stays as written.
    const QString line = (state::isolate(deduction.name) + QStringLiteral(" · ") + quantity
                          + QLatin1Char(' ') + state::unitLabel(t, deduction.unit))
                             .toHtmlEscaped();
    state::TranslateOptions source;
    // The key below is built from the source's own name, so that name is passed along as the
    // default text for a source without a translation.
    source.defaultValue = deduction.source;
    QString from = t(QStringLiteral("modeling.preview.source.") + deduction.source, source);
    if (deduction.note && !deduction.note->isEmpty())
        from += QStringLiteral(" · ") + state::isolate(*deduction.note);
    // One paragraph, the source after the line: it wraps only where the row runs out, never
    // inside a quantity and its unit while room is left.
    const QString html
        = previewLead(rtl)
          + QStringLiteral("<span style=\"color:%1\">%2</span>&nbsp;&nbsp;"
                           "<span style=\"color:%3;font-size:%4\">%5</span>")
                .arg((deduction.skipped ? colors.textMuted : colors.text).name(),
                     deduction.skipped ? QStringLiteral("<s>") + line + QStringLiteral("</s>")
                                       : line,
                     colors.textMuted.name(), tagSize, from.toHtmlEscaped());
    auto *what = new kit::DashLabel(html);
    what->setObjectName(QStringLiteral("preview-deduction"));
    // Set explicitly, so Qt does not have to guess the format from the content.
    what->setTextFormat(Qt::RichText);
    what->setWordWrap(true);
    what->setFont(design::DashType::body().font());
    previewAtStart(what, rtl);
    return what;
}

QWidget *StudioPreviewPanel::warningLine(const api::ResolveWarning &warning) const
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    QColor tone = colors.warning;
    // Each channel is the mean of the warning and the text colour: a red of 1.0 and one of 0.2
    // give 0.6. This pulls the tone toward the text colour, and the icon and the message share it.
    tone = QColor::fromRgbF((tone.redF() + colors.text.redF()) / 2,
                            (tone.greenF() + colors.text.greenF()) / 2,
                            (tone.blueF() + colors.text.blueF()) / 2);
    auto *entry = new QWidget;
    entry->setObjectName(QStringLiteral("preview-warning"));
    auto *wrap = new kit::DashWrapLayout(entry, 8, 4);
    auto *icon = new kit::DashIcon(QStringLiteral("alert-triangle"), 14);
    icon->setColor(tone);
    wrap->addWidget(icon);
    wrap->addWidget(new kit::DashBadge(warning.rule, design::DashTone::Warning));
    wrap->addWidget(previewText(warning.message, tone, design::DashType::body().font()));
    return entry;
}

void StudioPreviewPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = width() >= kPreviewWide;
    // Rows are remade only when the width crosses the limit, such as from 639 to 640, and not on
    // each step of a drag.
    if (wide != m_wide) {
        m_wide = wide;
        rebuildRows();
        // The shape holds content and not layout, so without this showAnswer would find it equal
        // and keep rows laid out for the old width. With no answer yet, the empty shape makes the
        // next apply build the placeholder or error again.
        m_shownShape.clear();
        if (m_last)
            showAnswer(*m_last, false);
    }
}

} // namespace velto::menu
