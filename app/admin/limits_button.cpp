/*
 * Edits a grant's limits as drafts kept apart from the limits last received. Opening copies
 * m_limits into m_entries and m_ownOnly, the popover's builder makes its fields from those drafts,
 * and typing writes back into them and checks the entries again. Saving turns the drafts into one
 * LimitsView, closes the popover and passes the view to the callback; m_limits itself changes only
 * through setLimits. The m_dirty flag decides whether new limits may replace the drafts of an open
 * editor.
 */
#include "admin/limits_button.h"

#include "admin/data/grant_limits.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/fields.h"
#include "kit/foundation/popover.h"
#include "kit/foundation/styled_label.h"

#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

constexpr double kEditorWidth = 360;

} // namespace

LimitsButton::LimitsButton(const state::CapabilityMeta &meta, state::Translator t, SaveFn onSave,
                           QWidget *parent)
    : QWidget(parent)
    , m_meta(meta)
    , m_t(std::move(t))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("limits-") + QString::fromStdString(meta.key));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new kit::DashButton(m_t(QStringLiteral("access.limit")), this);
    m_button->setVariant(kit::DashButtonVariant::Ghost);
    m_button->setButtonSize(kit::DashButtonSize::Compact);
    m_button->setAction([this] { open(); });
    layout->addWidget(m_button);
    // The builder reads the drafts as they stand when it runs, so fill has to come before the
    // popover opens.
    m_popover = new kit::DashPopover(
        m_button, [this](kit::DashPopoverController *) { return buildEditor(); });
    m_popover->setWidth(kEditorWidth);
    m_popover->setAlign(kit::DashPopoverAlign::End);
    m_popover->setMaxHeight(480);
}

LimitsButton::~LimitsButton() = default;

void LimitsButton::setLimits(const std::optional<api::LimitsView> &limits)
{
    // Compared before m_limits is overwritten; after that the two would no longer differ.
    const bool changed = !sameLimits(limits, m_limits);
    m_limits = limits;
    m_button->setLabel(
        m_t(hasLimits(limits) ? QStringLiteral("access.limited") : QStringLiteral("access.limit")));
    // Once a field or the own switch was edited, new limits change only m_limits and the button's
    // label, and the draft stays on screen. The next open drops that draft, since fill reads
    // m_limits again.
    if (changed && isOpen() && !m_dirty) {
        fill();
        for (const auto &[kind, field] : m_fields) {
            if (field)
                field->setValue(m_entries[kind]);
        }
        if (m_own)
            m_own->setValue(m_ownOnly);
        refreshValidity();
    }
}

void LimitsButton::setLocked(bool locked)
{
    m_button->setPressEnabled(!locked);
    // An edit in progress is given up here: nothing is saved, and the next open starts from
    // m_limits.
    if (locked && isOpen())
        m_popover->controller()->close();
}

bool LimitsButton::isOpen() const
{
    return m_popover->controller()->isOpen();
}

void LimitsButton::open()
{
    // This method is public, so the check also covers calls that do not come from a press of the
    // button.
    if (!m_button->isActive())
        return;
    fill();
    m_popover->controller()->open();
}

void LimitsButton::fill()
{
    // Without limits an empty LimitsView stands in, so each numeric kind still gets its entry.
    // Own-only is true only when the limits exist and carry own as true; a missing value counts as
    // false.
    m_entries.clear();
    const api::LimitsView limits = m_limits.value_or(api::LimitsView{});
    for (const QString &kind : numericLimitKinds(m_meta))
        m_entries[kind] = limitEntryText(limits, kind);
    m_ownOnly = m_limits && m_limits->own.value_or(false);
    m_dirty = false;
}

kit::DashTextInput *LimitsButton::entryField(const QString &kind) const
{
    // Null both for a kind that has no field and for one whose widget has been destroyed, since
    // the map holds QPointers.
    const auto found = m_fields.find(kind);
    return found == m_fields.end() ? nullptr : found->second.data();
}

QWidget *LimitsButton::buildEditor()
{
    const design::VeltoColors &colors = design::VeltoColors::of(this);
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("limits-editor"));
    auto *column = new QVBoxLayout(editor);
    column->setContentsMargins(design::VeltoSpace::lg, design::VeltoSpace::lg,
                               design::VeltoSpace::lg, design::VeltoSpace::lg);
    column->setSpacing(design::VeltoSpace::md);
    // Entries for an earlier editor go first, so that refreshValidity walks only the fields made
    // below.
    m_fields.clear();
    m_errors.clear();
    if (takesOwnOnly(m_meta)) {
        auto *line = new QWidget(editor);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        const QString text = m_t(QStringLiteral("access.ownOnly"));
        row->addWidget(kit::styledLabel(text, design::DashType::body(), colors.text, line), 1);
        m_own = new kit::DashSwitch(line);
        m_own->setObjectName(QStringLiteral("limits-own"));
        m_own->setLabel(text);
        m_own->setValue(m_ownOnly);
        m_own->setOnChanged([this](bool on) {
            m_ownOnly = on;
            m_dirty = true;
            m_own->setValue(on);
        });
        row->addWidget(m_own);
        column->addWidget(line);
    }
    for (const QString &kind : numericLimitKinds(m_meta)) {
        const QString caption = m_t(limitCaptionKey(kind));
        column->addWidget(
            kit::styledLabel(caption, design::DashType::smallMedium(), colors.text, editor));
        auto *field = new kit::DashTextInput(m_entries[kind], editor);
        field->setObjectName(QStringLiteral("limits-") + kind);
        field->setPlaceholder(m_t(QStringLiteral("access.noLimit")));
        field->setLabel(caption);
        // Every key stays; the reader refuses what does not read, under the field.
        if (QLineEdit *line = field->lineEdit())
            line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The handler keeps its own copy of kind: it outlives the loop, whose reference would
        // dangle by the time someone types.
        field->setOnChanged([this, kind](const QString &text) { typed(kind, text); });
        column->addWidget(field);
        QLabel *error = kit::styledLabel(m_t(QStringLiteral("access.limitInvalid")),
                                         design::DashType::small(), colors.danger, editor);
        error->setWordWrap(true);
        error->setVisible(false);
        column->addWidget(error);
        m_fields[kind] = field;
        m_errors[kind] = error;
    }
    QLabel *hint = kit::styledLabel(m_t(overLimitHintKey(m_meta)), design::DashType::small(),
                                    colors.textMuted, editor);
    hint->setWordWrap(true);
    column->addWidget(hint);
    m_save = new kit::DashButton(m_t(QStringLiteral("common.save")), editor);
    m_save->setObjectName(QStringLiteral("limits-save"));
    m_save->setVariant(kit::DashButtonVariant::Primary);
    m_save->setButtonSize(kit::DashButtonSize::Compact);
    m_save->setAction([this] { save(); });
    column->addWidget(m_save, 0, Qt::AlignTrailing);
    // Runs last because it needs the fields, the error lines and Save in place; it sets their
    // first state from the drafts, before anything is typed.
    refreshValidity();
    return editor;
}

void LimitsButton::typed(const QString &kind, const QString &text)
{
    m_entries[kind] = text;
    m_dirty = true;
    refreshValidity();
}

void LimitsButton::refreshValidity()
{
    // The loop does not stop at the first bad entry. With two kinds, the first invalid and the
    // second valid, the first field is marked, the second is cleared, and valid stays false, so
    // Save is disabled.
    bool valid = true;
    for (const auto &[kind, field] : m_fields) {
        const bool invalid = limitFromDraft(kind, m_entries[kind]).invalid;
        valid = valid && !invalid;
        if (field)
            field->setInvalid(invalid);
        if (const auto error = m_errors.find(kind); error != m_errors.end() && error->second)
            error->second->setVisible(invalid);
    }
    if (m_save)
        m_save->setPressEnabled(valid);
}

void LimitsButton::save()
{
    const std::optional<api::LimitsView> limits = limitsFromEntries(m_meta, m_entries, m_ownOnly);
    // Entries that give no limits end the call before the close, so the popover stays open with
    // the draft in it.
    if (!limits)
        return;
    // The limits are already a local value, so the callback does not depend on the editor that
    // closes here.
    m_popover->controller()->close();
    if (m_onSave)
        m_onSave(*limits);
}

} // namespace velto::admin
