/*
 * Lays out the summary of a pending save in a dialog and keeps it current while the dialog is
 * open. The dialog holds one ReviewContent and one saving flag; setContent replaces the first,
 * setSaving the second, and both end in refreshButtons, which works out the buttons from the two
 * together. New content empties the body and has fillBody build its rows again in the same layout,
 * while the surface and the buttons made by the constructor stay. Pressing save only runs the
 * callback handed in by the creator, who reports progress back through setSaving.
 */
#include "admin/builder/builder_review.h"

#include "kit/buttons.h"
#include "kit/foundation/styled_label.h"
#include "kit/icon.h"
#include "kit/live_region.h"
#include "kit/overlays.h"
#include "kit/tinted_box.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// Shared by the labels of all review rows, so that their contents start at the same edge whatever
// the length of the translated label.
constexpr int kReviewLabelWidth = 88;

// Empties the host's layout but keeps the layout itself, which fillBody fills again. The host must
// already have one. takeAt hands over the item, and deleting an item does not delete its widget,
// so both are disposed of. Hiding comes before setParent(nullptr), which would otherwise leave a
// visible widget as a window of its own until deleteLater takes effect.
void clearReviewBody(QWidget *host)
{
    while (QLayoutItem *item = host->layout()->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

// Takes over content by giving it the row as parent, so a caller may pass a widget made without
// one. The label is forced to plain text because QLabel would otherwise guess whether it holds
// rich text.
QWidget *reviewRow(const QString &label, QWidget *content, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(VeltoSpace::md);
    QLabel *name
        = kit::styledLabel(label, DashType::smallMedium(), VeltoColors::of(parent).textMuted, row);
    name->setTextFormat(Qt::PlainText);
    name->setFixedWidth(kReviewLabelWidth);
    line->addWidget(name, 0, Qt::AlignTop);
    content->setParent(row);
    line->addWidget(content, 1);
    return row;
}

} // namespace

ReviewDialog::ReviewDialog(ReviewContent content, const state::Translator &t,
                           kit::DashOverlayRoute *route, std::function<void()> save,
                           QWidget *parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_t(t)
    , m_body(new QWidget)
    , m_save(new kit::DashButton(t(QStringLiteral("builder.save"))))
    , m_cancel(new kit::DashButton(t(QStringLiteral("common.cancel"))))
{
    setObjectName(QStringLiteral("bb-review"));
    m_cancel->setObjectName(QStringLiteral("bb-review-cancel"));
    m_cancel->setVariant(kit::DashButtonVariant::Outline);
    m_cancel->setAction([route] {
        if (route)
            route->dismiss();
    });
    m_save->setObjectName(QStringLiteral("bb-review-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setAction(std::move(save));
    // The layout has to be in place before fillBody, which casts m_body->layout() and adds to it
    // unchecked. The surface can come later, as fillBody does not touch it.
    new QVBoxLayout(m_body);
    m_body->layout()->setContentsMargins(0, 0, 0, 0);
    m_body->layout()->setSpacing(VeltoSpace::lg);
    fillBody();
    kit::DashSurfaceSpec spec;
    spec.title = t(QStringLiteral("builder.review.title"));
    spec.subtitle = t(m_content.firstSave ? QStringLiteral("builder.review.firstBody")
                                          : QStringLiteral("builder.review.body"));
    spec.body = m_body;
    spec.actions = {m_cancel, m_save};
    m_surface = new kit::DashSurface(std::move(spec), route, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_surface);
    refreshButtons();
}

void ReviewDialog::setSaving(bool saving)
{
    m_saving = saving;
    refreshButtons();
}

// refreshHeader calls this on each refresh while a review is open, so the equality test is what
// keeps unchanged rows from being torn down and the busy box from being told again. It covers
// firstSave and routing too, not just the lists.
void ReviewDialog::setContent(ReviewContent content)
{
    if (content == m_content)
        return;
    m_content = std::move(content);
    // Another user's first save makes this one a later save.
    m_surface->setTitles(m_t(QStringLiteral("builder.review.title")),
                         m_t(m_content.firstSave ? QStringLiteral("builder.review.firstBody")
                                                 : QStringLiteral("builder.review.body")));
    clearReviewBody(m_body);
    fillBody();
    refreshButtons();
}

// Saving and blocking are separate reasons. With one busy section and no save running, cancel
// works and save is off; during a save both are off; after setSaving(false) save comes back only
// if nothing is busy.
void ReviewDialog::refreshButtons()
{
    m_cancel->setPressEnabled(!m_saving);
    m_save->setLoading(m_saving);
    m_save->setPressEnabled(!m_saving && !m_content.blocked());
}

// Adds only the rows that have something to say, and expects an empty body: it appends and never
// removes, so setContent clears first.
void ReviewDialog::fillBody()
{
    const VeltoColors &colors = VeltoColors::of(this);
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    const auto names = [&](const QStringList &list, const QColor &color, const char *key) {
        QLabel *label
            = kit::plainTextLabel(list.join(QStringLiteral(", ")), DashType::body(), color, m_body);
        label->setObjectName(QString::fromLatin1(key));
        return label;
    };
    if (!m_content.added.isEmpty())
        column->addWidget(reviewRow(m_t(QStringLiteral("builder.review.added")),
                                    names(m_content.added, colors.text, "bb-review-added"),
                                    m_body));
    if (!m_content.changed.isEmpty())
        column->addWidget(reviewRow(m_t(QStringLiteral("builder.review.changed")),
                                    names(m_content.changed, colors.text, "bb-review-changed"),
                                    m_body));
    if (!m_content.removed.isEmpty())
        column->addWidget(reviewRow(m_t(QStringLiteral("builder.review.removed")),
                                    names(m_content.removed, colors.danger, "bb-review-removed"),
                                    m_body));
    if (m_content.routing) {
        auto *modes = new QWidget;
        modes->setObjectName(QStringLiteral("bb-review-kitchen"));
        auto *line = new QHBoxLayout(modes);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(VeltoSpace::sm);
        QLabel *before
            = kit::styledLabel(m_content.routing->first, DashType::body(), colors.textMuted, modes);
        // Starts from the label's own font so that only the strike-out is added and the body type
        // stays.
        QFont struck = before->font();
        struck.setStrikeOut(true);
        before->setFont(struck);
        line->addWidget(before);
        line->addWidget(new kit::DashIcon(
            kit::DashDirectionalIcon{QStringLiteral("arrow-right"), QStringLiteral("arrow-left")},
            design::VeltoSize::icon, modes));
        line->addWidget(
            kit::styledLabel(m_content.routing->second, DashType::body(), colors.text, modes));
        line->addStretch(1);
        column->addWidget(reviewRow(m_t(QStringLiteral("builder.review.kitchen")), modes, m_body));
    }
    if (m_content.onlyMoved()) {
        QLabel *moved = kit::plainTextLabel(m_t(QStringLiteral("builder.review.onlyMoved")),
                                            DashType::body(), colors.textMuted, m_body);
        moved->setObjectName(QStringLiteral("bb-review-only-moved"));
        column->addWidget(moved);
    }
    // An earlier fill may have left a busy box that is now on its way to deletion, so the region
    // is given no widget and an empty text before leaving.
    if (!m_content.blocked()) {
        m_busyRegion.said(nullptr, {});
        return;
    }
    // The names go into one sentence: busy sections "Grill" and "Bar" fill the placeholder with
    // "Grill, Bar". The same text serves as the box's accessible name, its visible label and what
    // the live region is told.
    state::TranslateOptions options;
    options.args["names"] = m_content.busy.join(QStringLiteral(", ")).toStdString();
    const QString busy = m_t(QStringLiteral("builder.review.busy"), options);
    // The danger-toned box naming the sections still cooking.
    auto *box = new kit::DashPaintedBox([](const VeltoColors &c) { return c.dangerSoft; }, nullptr,
                                        design::VeltoRadius::sm, m_body);
    box->setObjectName(QStringLiteral("bb-review-busy"));
    box->setAccessibleName(busy);
    box->setAccessibleDescription(QStringLiteral("live"));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(VeltoSpace::lg, VeltoSpace::md, VeltoSpace::lg, VeltoSpace::md);
    line->setSpacing(VeltoSpace::md);
    auto *icon = new kit::DashIcon(QStringLiteral("triangle-alert"), design::VeltoSize::icon, box);
    icon->setColor(colors.danger);
    line->addWidget(icon, 0, Qt::AlignTop);
    line->addWidget(kit::plainTextLabel(busy, DashType::body(), colors.text, box), 1);
    column->addWidget(box);
    // Told when it comes while the review is open (the sections' counts moved on), not with
    // the dialog, whose opening says it.
    m_busyRegion.said(box, busy);
}

} // namespace velto::admin
