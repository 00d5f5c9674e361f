// The rules page's cards over its form: which field stands in which card, the editors the page
// makes for the modes, the night window and cover pay, and what each card shows after a change.
#include "team/rules_page.h"

#include "team/data/rules_changes.h"
#include "team/data/rules_form.h"
#include "team/data/team_format.h"
#include "team/rules_cards.h"
#include "team/time_range_field.h"

#include "pages/form_lines.h"
#include "pages/form_view.h"
#include "pages/paced_timer.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/override_chip.h"
#include "state/i18n/providers.h"
#include "state/ports/sulvane.h"
#include "state/scope/state.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velto::team {

namespace json = boost::json;

namespace {

using Options = std::vector<std::pair<const char *, const char *>>;

QWidget *stackedColumn(const std::vector<QWidget *> &children, int spacing)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget *child : children)
        column->addWidget(child);
    return box;
}

const char *const kPayBasisKeys[]
    = {"working_days_per_month", "absence_deduction_days", "auto_checkout_buffer_minutes"};
const char *const kRateKeys[]
    = {"overtime_day_multiplier", "overtime_night_multiplier", "holiday_multiplier"};
const char *const kOrganisationKeys[] = {"advance_cap_percent", "period_start_day"};
const char *const kLimitKeys[]
    = {"limit_day_hours",  "limit_week_hours",         "limit_presence_hours",
       "limit_rest_hours", "limit_overtime_day_hours", "orders_per_staff"};

} // namespace

QWidget *AttendanceRulesView::take(const QString &key)
{
    QWidget *field = m_rules->form()->takeField(key);
    if (auto *text = m_rules->form()->textField(key)) {
        // Every field's element key is "rules-" and its wire key ("rules-working_days_per_month"),
        // one rule for all of them rather than a short name each.
        text->input()->setObjectName(QStringLiteral("rules-") + key);
        text->input()->setInputEnabled(!m_readOnly);
    }
    return field;
}

// A field this scope does not show stays alive, out of sight, so its value is kept.
void AttendanceRulesView::park(const QString &key)
{
    QWidget *field = m_rules->form()->takeField(key);
    if (field) {
        field->setParent(m_parked);
        field->hide();
    }
}

void AttendanceRulesView::buildModeEditors(bool rosterRight)
{
    const state::Translator t = m_container.read(state::tProvider);
    // The modes are the form's own segments; the gender rule is the roster's to change.
    for (const char *key : {"overtime_mode", "half_day_leave_counts"})
        m_rules->form()->setFieldEnabled(QString::fromLatin1(key), !m_readOnly);
    m_rules->form()->setFieldEnabled(QStringLiteral("gender_mode"), !m_readOnly && rosterRight);

    TeamTimeRangeSpec spec;
    spec.startLabel = t(QStringLiteral("sulvane.nightStart"));
    spec.endLabel = t(QStringLiteral("sulvane.nightEnd"));
    spec.label = t(QStringLiteral("sulvane.nightWindow"));
    spec.startKey = QStringLiteral("rules-night-start");
    spec.endKey = QStringLiteral("rules-night-end");
    spec.onChanged = [this](const QString &start, const QString &end) {
        m_rules->draft().setValue(QStringLiteral("night_start"), start);
        m_rules->draft().setValue(QStringLiteral("night_end"), end);
    };
    auto *night = new TeamTimeRangeField(m_container, std::move(spec));
    night->setFieldsEnabled(!m_readOnly);
    const auto showNight = [this, night](const QVariant &) {
        night->setRange(m_rules->draft().text(QStringLiteral("night_start")),
                        m_rules->draft().text(QStringLiteral("night_end")));
    };
    m_rules->form()->setEditor(
        QStringLiteral("night_start"),
        {stackedColumn(
             {night, rulesText(t(QStringLiteral("sulvane.nightUnconfirmed")), true, true)}, 6),
         showNight,
         {}});
    m_rules->form()->setEditor(QStringLiteral("night_end"), {new QWidget, showNight, {}});
    m_rules->form()->setEditor(QStringLiteral("cover_pay_mode"), {buildCoverTiles(), {}, {}});
}

QWidget *AttendanceRulesView::buildCoverTiles()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *tiles = new QWidget;
    auto *wrap = new kit::DashWrapLayout(tiles, 8, 8);
    const Options modes = m_branchId ? Options{{"business", "sulvane.coverPayBusiness"},
                                               {"minute_rate", "sulvane.coverPayMinute"},
                                               {"full_block", "sulvane.coverPayBlock"}}
                                     : Options{{"minute_rate", "sulvane.coverPayMinute"},
                                               {"full_block", "sulvane.coverPayBlock"}};
    for (const auto &[mode, title] : modes) {
        const QString value = QString::fromLatin1(mode);
        const QString hint = t(QString::fromLatin1(title) + QStringLiteral("Hint"));
        auto *tile = new kit::DashChoiceChip(t(QString::fromLatin1(title)), false, tiles);
        tile->setObjectName(QStringLiteral("rules-cover-") + value);
        // The hint is the chip's tooltip and part of its spoken label, not a second line under
        // the title: the tiles stay one row of chips.
        tile->setToolTip(hint);
        tile->setSemanticLabel(t(QString::fromLatin1(title)) + QStringLiteral(". ") + hint);
        tile->setPressEnabled(!m_readOnly);
        tile->setOnTap([this, value] {
            if (m_branchId)
                chooseCover(value);
            else if (value != u"business")
                m_rules->draft().setValue(QStringLiteral("cover_pay_mode"), value);
        });
        wrap->addWidget(tile);
        m_coverTiles[value] = tile;
    }
    return rulesLabelled(t(QStringLiteral("sulvane.coverPay")), tiles, false);
}

QWidget *AttendanceRulesView::buildBranchCard()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_chips = new QWidget;
    (void)new kit::DashWrapLayout(m_chips, 8, 4);
    m_branchNone = rulesText(t(QStringLiteral("staff.rulesBranchNone")), true, false);
    m_branchNone->setObjectName(QStringLiteral("rules-branch-none"));
    m_follow = new kit::DashButton(t(QStringLiteral("staff.rulesFollowBusiness")));
    m_follow->setObjectName(QStringLiteral("rules-follow-business"));
    m_follow->setVariant(kit::DashButtonVariant::Outline);
    m_follow->setButtonSize(kit::DashButtonSize::Compact);
    m_follow->setIcon(QStringLiteral("rotate-ccw"));
    m_follow->setAction([this] { followBusiness(); });
    auto *followLine = new QWidget;
    auto *line = new QHBoxLayout(followLine);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(m_follow);
    line->addStretch(1);
    m_branchCard = rulesCardFrame(
        t(QStringLiteral("staff.rulesBranchTitle")), t(QStringLiteral("staff.rulesBranchHint")),
        QString(), {m_branchNone, m_chips, followLine}, QStringLiteral("rules-branch"));
    refreshBranchCard();
    return m_branchCard;
}

void AttendanceRulesView::refreshBranchCard()
{
    if (!m_branchCard || !m_chips)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    while (QLayoutItem *item = m_chips->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList keys = overridden();
    for (const QString &key : keys) {
        const bool kept = !m_inherit.contains(key);
        const QString label = ruleLabel(key, t);
        auto *chip = new kit::DashOverrideChip(label, kept, m_chips);
        chip->setObjectName(QStringLiteral("rules-chip-") + key);
        chip->setPlain(m_readOnly);
        if (!m_readOnly) {
            const QString tip = t(kept ? QStringLiteral("staff.rulesInherit")
                                       : QStringLiteral("staff.rulesKeepOwn"),
                                  textArgs({{"rule", label}}));
            chip->setToolTip(tip);
            chip->setSemanticLabel(tip);
            chip->setOnTap([this, key] { toggleInherit(key); });
        }
        m_chips->layout()->addWidget(chip);
    }
    m_branchNone->setVisible(keys.isEmpty());
    m_chips->setVisible(!keys.isEmpty());
    m_follow->setVisible(!m_readOnly && !keys.isEmpty());
}

QWidget *AttendanceRulesView::buildPayBasisCard()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *grid = new RulesGrid(2, 2);
    for (const char *key : kPayBasisKeys) {
        grid->addCell(take(QString::fromLatin1(key)));
        // Each figure says its unit: days, or the buffer's minutes.
        if (auto *text = m_rules->form()->textField(QString::fromLatin1(key)))
            text->input()->setSuffix(t(std::string_view(key) == "auto_checkout_buffer_minutes"
                                           ? QStringLiteral("inputs.unitMin")
                                           : QStringLiteral("staff.daysUnit")));
    }
    return rulesCardFrame(t(QStringLiteral("staff.payBasis")),
                          t(QStringLiteral("staff.payBasisHint")), QString(), {grid},
                          QStringLiteral("rules-pay-basis"));
}

QWidget *AttendanceRulesView::buildPoliciesCard()
{
    const state::Translator t = m_container.read(state::tProvider);
    QWidget *excused = take(QStringLiteral("excused_time_paid_default"));
    if (auto *toggle = m_rules->form()->switchField(QStringLiteral("excused_time_paid_default"))) {
        toggle->toggle()->setObjectName(QStringLiteral("rules-excused"));
        toggle->setEnabled(!m_readOnly);
    }
    return rulesCardFrame(
        t(QStringLiteral("staff.policies")), QString(), QString(),
        {rulesText(t(QStringLiteral("staff.fenceAlwaysOn")), true, true), excused},
        QStringLiteral("rules-policies"));
}

QWidget *AttendanceRulesView::buildSulvaneCard(bool rosterRight)
{
    const state::Translator t = m_container.read(state::tProvider);
    buildModeEditors(rosterRight);
    auto *rates = new RulesGrid(3, 3);
    for (const char *key : kRateKeys)
        rates->addCell(take(QString::fromLatin1(key)));
    std::vector<QWidget *> pieces{take(QStringLiteral("overtime_mode")), rates};
    if (!m_branchId) {
        auto *organisation = new RulesGrid(2, 2);
        for (const char *key : kOrganisationKeys)
            organisation->addCell(take(QString::fromLatin1(key)));
        pieces.push_back(organisation);
    } else {
        for (const char *key : kOrganisationKeys)
            park(QString::fromLatin1(key));
    }
    pieces.push_back(take(QStringLiteral("half_day_leave_counts")));
    pieces.push_back(take(QStringLiteral("night_start")));
    park(QStringLiteral("night_end"));
    pieces.push_back(take(QStringLiteral("cover_pay_mode")));
    auto *limits = new RulesGrid(3, 3);
    for (const char *key : kLimitKeys)
        limits->addCell(take(QString::fromLatin1(key)));
    std::vector<QWidget *> children{stackedColumn(pieces, 16),
                                    rulesCardFrame(t(QStringLiteral("sulvane.limitsTitle")),
                                                   t(QStringLiteral("sulvane.limitsHint")),
                                                   QString(), {limits},
                                                   QStringLiteral("rules-limits"))};
    if (!m_branchId) {
        // The field's own label names it; its hint stands under the segments.
        children.push_back(take(QStringLiteral("gender_mode")));
    } else {
        park(QStringLiteral("gender_mode"));
    }
    return rulesCardFrame(t(QStringLiteral("sulvane.rulesTitle")),
                          t(QStringLiteral("sulvane.rulesHintRates")), QString(), children,
                          QStringLiteral("rules-sulvane"));
}

pages::FormLinesSpec AttendanceRulesView::ladderSpec()
{
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto pay = m_container.read(state::sulvanePortProvider);
    pages::FormLinesSpec spec;
    spec.addLabel = t(QStringLiteral("staff.addTier"));
    spec.emptyText = t(QStringLiteral("staff.noTiers"));
    spec.heading = false; // the card's title names the ladder
    spec.boxed = true;
    spec.narrowBelow = 640;
    spec.narrowRows = {{tierKeys::from.name(), tierKeys::to.name()},
                       {tierKeys::kind.name(), tierKeys::amount.name()}};
    spec.newLine = [](const QVariantList &lines) {
        std::vector<RuleTier> tiers;
        for (const QVariant &entry : lines)
            tiers.push_back(tierOf(entry.toMap()));
        return tierEntry(nextTier(tiers));
    };
    // The ladder is drawn by the form's lines as every list of lines is: the rung's number heads
    // its box, the remove is the lines' own, the four fields pair up below 640 and a fixed
    // amount shows as typed (the money grammar reads it), not always with two decimals.
    spec.title = [](const pages::FormLine &line) { return QString::number(line.index() + 1); };
    // A new kind starts from its own default amount.
    spec.derive = [](pages::FormLine &line, const QString &changed) {
        if (changed != tierKeys::kind.name())
            return;
        const TierKind kind = tierKindFromWire(line.value(tierKeys::kind));
        line.set(tierKeys::amount, kind == TierKind::Piastres      ? QStringLiteral("50")
                                   : kind == TierKind::DayFraction ? QStringLiteral("0.25")
                                                                   : QStringLiteral("15"));
    };
    // What the rung takes from the example's pay, which the preview changes.
    QPointer<AttendanceRulesView> self(this);
    spec.mark = [self, t, format,
                 pay](const pages::FormLine &line) -> std::optional<pages::FormLineMark> {
        const RuleTier tier = tierOf(line.values());
        pages::FormLineMark mark;
        // The rung at fault is named under itself with its reason, and no preview prices it.
        const auto problems = self ? self->shownProblems() : std::map<RulesField, RulesProblem>{};
        if (const auto found = problems.find(RulesField::Tiers);
            found != problems.end() && found->second.rung == std::size_t(line.index())) {
            mark.text = t(QStringLiteral("staff.tierAtFault"),
                          textArgs({{"n", QString::number(line.index() + 1)},
                                    {"reason", self->words(found->second)}}));
            mark.tone = design::DashTone::Danger;
            return mark;
        }
        // A figure that does not read feeds no preview either.
        if (!std::isfinite(tier.from) || !std::isfinite(tier.value)
            || (tier.to && !std::isfinite(*tier.to))) {
            mark.text = t(QStringLiteral("staff.tierCannotWorkOut"));
            return mark;
        }
        QString text = describeTier(tier, t, format);
        if (self
            && (tier.kind == TierKind::Minutes || tier.kind == TierKind::DayFraction
                || tier.kind == TierKind::Unknown))
            text += QStringLiteral(" · ")
                    + t(QStringLiteral("staff.tierExample"),
                        textArgs({{"amount", format.fmtMoney(state::Piastres::nearest(
                                                 tierPiastres(*pay, tier, self->example())))}}));
        mark.text = text;
        return mark;
    };
    // A rung of a kind the form does not know is shown as it came, and not edited.
    const auto unknown = [](const pages::FormLine &line) {
        return tierKindFromWire(line.value(tierKeys::kind)) == TierKind::Unknown;
    };
    spec.options
        = [t, unknown](const pages::FormLine &line,
                       const QString &entryKey) -> std::optional<std::vector<kit::DashOption>> {
        if (entryKey != tierKeys::kind.name() || !unknown(line))
            return std::nullopt;
        const QString kind = line.value(tierKeys::kind);
        return std::vector<kit::DashOption>{kit::dashOption(
            kind, t(QStringLiteral("staff.kindUnknown"), textArgs({{"kind", kind}})))};
    };
    spec.enabled
        = [unknown](const pages::FormLine &line, const QString &) { return !unknown(line); };
    spec.placeholder = [t](const pages::FormLine &, const QString &entryKey) {
        return entryKey == tierKeys::to.name() ? t(QStringLiteral("staff.noLimit")) : QString();
    };
    // Bounds in minutes; the amount in its kind's unit (minutes, of a day, the currency).
    spec.suffix = [t, format](const pages::FormLine &line, const QString &entryKey) {
        if (entryKey == tierKeys::from.name() || entryKey == tierKeys::to.name())
            return t(QStringLiteral("inputs.unitMin"));
        if (entryKey != tierKeys::amount.name())
            return QString();
        switch (tierKindFromWire(line.value(tierKeys::kind))) {
        case TierKind::Minutes:
            return t(QStringLiteral("inputs.unitMin"));
        case TierKind::DayFraction:
            return t(QStringLiteral("staff.ofADay"));
        case TierKind::Piastres:
            return format.currencyLabel();
        case TierKind::Unknown:
            break;
        }
        return QString();
    };
    return spec;
}

void AttendanceRulesView::buildForm(bool mayEdit)
{
    const state::Translator t = m_container.read(state::tProvider);
    m_readOnly = !mayEdit;
    m_parked = new QWidget(m_rules);
    m_parked->hide();
    // The cards come one a turn, the first screen's first, each once the loop has rested: made
    // and shown together, the whole form held the window for several frames. The skeleton stays
    // until the first card stands.
    m_nextCard = new QTimer(m_rules);
    m_nextCard->setSingleShot(true);
    m_nextCard->setInterval(pages::kRestPause);
    // On the view, not the form's body: the body may stand in a page that outlives the view.
    pages::pacedOn(m_nextCard, this, [this] {
        if (buildNext())
            m_nextCard->start();
    });
    m_nextCard->start();
}

bool AttendanceRulesView::building() const
{
    return m_heldForFrame || (m_nextCard && m_nextCard->isActive());
}

void AttendanceRulesView::buildLadderCard()
{
    const state::Translator t = m_container.read(state::tProvider);
    m_ladder = new pages::FormLines(*m_rules->form(), rulesKeys::tiers, t, ladderSpec());
    m_ladder->setEditable(!m_readOnly);
    QWidget *ladder = take(rulesKeys::tiers.name());
    // What is wrong with the rungs together (a gap, an overlap) stands under them.
    m_tierProblem = rulesErrorLabel(QStringLiteral("rules-tier-problem"));
    m_tierProblem->hide();
    if (m_readOnly)
        m_rules->addCard(rulesNote(QStringLiteral("eye"), t(QStringLiteral("staff.rulesReadOnly")),
                                   false, QStringLiteral("rules-read-only")));
    const json::object record = m_seededFrom ? m_seededFrom->toJson() : json::object();
    if (!m_branchId && !rulesEverSaved(record)) {
        // One who may only read cannot save them: the note says whom to ask.
        QString note = t(m_readOnly ? QStringLiteral("staff.rulesNotSetAsk")
                                    : QStringLiteral("sulvane.rulesFirstTitle"));
        if (!m_readOnly && storedTiers(record).empty())
            note += u'\n' + t(QStringLiteral("staff.rulesSuggested"));
        m_firstUse = rulesNote(QStringLiteral("alert-triangle"), note, true,
                               QStringLiteral("rules-first-use"));
        m_rules->addCard(m_firstUse);
    }
    if (m_branchId)
        m_rules->addCard(buildBranchCard());
    m_rules->addCard(rulesCardFrame(t(QStringLiteral("staff.lateLadder")),
                                    t(QStringLiteral("staff.lateLadderHint")), QString(),
                                    {ladder, m_tierProblem}, QStringLiteral("rules-ladder")));
}

bool AttendanceRulesView::buildNext()
{
    // Each card is made in one turn and shown in the next: made and shown at once, the ladder's
    // or the module's card alone held the window past a frame.
    // The first card takes the skeleton's place, unless the rules went away meanwhile.
    if (m_cardsBuilt > 0 && m_unshown.empty() && m_body != m_rules && m_hiddenState.isEmpty()) {
        showBody(m_rules);
        return true;
    }
    if (!m_unshown.empty()) {
        m_rules->showCards(std::exchange(m_unshown, {}));
        return m_cardsBuilt < 4;
    }
    const state::Translator t = m_container.read(state::tProvider);
    std::vector<QWidget *> cards;
    switch (m_cardsBuilt++) {
    case 0:
        buildLadderCard();
        refreshCards();
        return true;
    case 1: {
        const state::DashFormat format = m_container.read(state::formatProvider);
        const auto pay = m_container.read(state::sulvanePortProvider);
        m_preview = new RulesPreviewCard(t, format, pay, [this](const PayExample &sample) {
            m_example = sample;
            refreshCards();
        });
        cards.push_back(rulesCardFrame(t(QStringLiteral("staff.ladderPreviewTitle")),
                                       t(QStringLiteral("staff.ladderPreviewHint")),
                                       QStringLiteral("flask-conical"), {m_preview},
                                       QStringLiteral("rules-preview")));
        break;
    }
    case 2:
        cards = {buildPayBasisCard(), buildPoliciesCard()};
        break;
    case 3:
        cards.push_back(buildSulvaneCard(m_rosterRight));
        break;
    default:
        return false;
    }
    for (QWidget *card : cards) {
        card->hide();
        m_rules->addCard(card);
        m_unshown.emplace_back(card);
    }
    if (m_cardsBuilt == 4) {
        // Shown by the cards' refresh when there is a problem to tell.
        m_moduleProblem = rulesErrorLabel(QStringLiteral("rules-module-problem"));
        m_moduleProblem->hide();
        m_rules->addCard(m_moduleProblem);
    }
    // Brought up to date while hidden: a text set in a shown card lays the form out again.
    refreshCards();
    return true;
}

void AttendanceRulesView::refreshCards()
{
    // Nothing shows before the ladder's card stands.
    if (!m_rules || !m_ladder)
        return;
    // Saved once, the rules are no longer waiting for their first save: the form is kept, its
    // note goes.
    if (m_firstUse && m_seededFrom && rulesEverSaved(m_seededFrom->toJson()))
        m_firstUse->hide();
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    const auto pay = m_container.read(state::sulvanePortProvider);
    const RulesValues values = rulesValuesOf(m_rules->draft());
    const auto shown = shownProblems();
    const auto problem = [&](RulesField field) -> std::optional<QString> {
        const auto found = shown.find(field);
        return found == shown.end() ? std::nullopt : std::optional(words(found->second));
    };
    const PayExample sample = example();
    m_ladder->refresh();
    const std::optional<QString> tiers = problem(RulesField::Tiers);
    m_tierProblem->setText(tiers.value_or(QString()));
    // A problem of one rung stands under that rung: the list's own line does not repeat it.
    const auto tierFault = shown.find(RulesField::Tiers);
    m_tierProblem->setVisible(tiers.has_value()
                              && !(tierFault != shown.end() && tierFault->second.rung));
    if (m_preview)
        m_preview->setLadder(values.tiers, sample);
    const double days
        = values.absenceDays && std::isfinite(*values.absenceDays) ? *values.absenceDays : 0;
    m_rules->form()->setDescription(
        QStringLiteral("absence_deduction_days"),
        t(QStringLiteral("staff.absenceExample"),
          textArgs({{"amount", format.fmtMoney(
                                   state::Piastres::nearest(dayPiastres(*pay, sample, days)))}})));
    const std::pair<const char *, RulesField> basis[]
        = {{"working_days_per_month", RulesField::WorkingDays},
           {"absence_deduction_days", RulesField::AbsenceDays},
           {"auto_checkout_buffer_minutes", RulesField::AutoBuffer}};
    // A problem the page finds stands under its field, else the service's refusal of it.
    for (const auto &[key, field] : basis)
        if (auto *text = m_rules->form()->textField(QString::fromLatin1(key))) {
            const std::optional<QString> shownProblem = problem(field);
            text->setErrorText(shownProblem ? shownProblem
                                            : m_rules->draft().error(QString::fromLatin1(key)));
        }
    const auto rate
        = [&](const char *key, const std::optional<double> &value, const QString &after) {
              m_rules->form()->setDescription(
                  QString::fromLatin1(key),
                  t(QStringLiteral("sulvane.rateExample"),
                    textArgs({{"n", value && std::isfinite(*value) ? state::jsNumberString(*value)
                                                                   : QStringLiteral("—")}}))
                      + after);
          };
    rate("overtime_day_multiplier", values.sulvane.otDay, {});
    // The night's rate says which hours are the night's.
    rate("overtime_night_multiplier", values.sulvane.otNight,
         QStringLiteral(" · ") + format.fmtWireTime(values.sulvane.nightStart)
             + QStringLiteral(" – ") + format.fmtWireTime(values.sulvane.nightEnd));
    rate("holiday_multiplier", values.sulvane.holidayMult, {});
    if (m_moduleProblem) {
        const auto module = problem(RulesField::Sulvane);
        m_moduleProblem->setText(module.value_or(QString()));
        m_moduleProblem->setVisible(module.has_value());
    }

    const QString cover = QStringLiteral("cover_pay_mode");
    const bool followsBusiness
        = m_branchId && !m_pinCover && (!overridden().contains(cover) || m_inherit.contains(cover));
    const QString current
        = followsBusiness ? QStringLiteral("business") : values.sulvane.coverPayMode;
    for (const auto &[mode, tile] : m_coverTiles)
        tile->setChipSelected(mode == current);

    m_rules->refreshBar();
}

} // namespace velto::team
