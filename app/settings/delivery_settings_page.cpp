/*
 * Shows and saves the delivery settings of the branch in scope. The page's update() watches the
 * scope and the settings read and puts one of four bodies in place: pick a branch, failed, loading
 * or the form. Once the form stands it follows the same read itself, so a later answer reaches its
 * fields without the page building it again. For a save, prepare() checks the draft, and the save
 * closure turns its body into the service's input, adding the branch and the auto-reject rule last
 * answered.
 */
#include "settings/delivery_settings_page.h"

#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/display.h"
#include "kit/page.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "pages/form_view.h"
#include "pages/read_mark.h"
#include "state/errors/request_error.h"
#include "state/forms/form_draft.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"
#include "state/session/org_selection.h"

#include "api/client/facade.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto::settings {

namespace {

// Joins a channel's wire name and a suffix into a field key: in_mall and _enabled give
// in_mall_enabled.
QString deliveryWire(const DeliveryChannel &channel, const char *suffix)
{
    return QString::fromLatin1(channel.wire) + QString::fromLatin1(suffix);
}

// Hands back the record the service answered, not the one that was sent, so the form goes on from
// what was stored.
QCoro::Task<pages::FormSaved> saveDelivery(std::shared_ptr<api::DashboardApi> api,
                                           api::BranchSettingsInput input)
{
    const api::BranchDeliverySettings saved
        = co_await api->delivery().putBranchSettings(std::move(input));
    pages::FormSaved done;
    done.record = saved.toJson();
    co_return done;
}

// Leaves the save out: it needs the branch and the shared rule, which the form's constructor puts
// in afterwards.
pages::FormHostSpec deliveryHost(platform::ProviderContainer &container)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("dlv-form");
    host.fieldPrefix = QStringLiteral("dlv");
    host.stale = stale::deliverySettings();
    host.successText = container.read(state::tProvider)(QStringLiteral("settings.delivery.saved"));
    return host;
}

QWidget *deliveryScaffold(const state::Translator &t, QWidget *body, QWidget *parent)
{
    kit::DashPageHeaderSpec header;
    header.title = t(QStringLiteral("settings.delivery.settingsTitle"));
    header.subtitle = t(QStringLiteral("settings.delivery.settingsSubtitle"));
    return new kit::DashPageScaffold(std::move(header), body, kit::DashPageWidth::Reading, false,
                                     parent);
}

} // namespace

DeliverySettingsForm::DeliverySettingsForm(platform::ProviderContainer &container, QString branchId,
                                           QWidget *parent)
    // Saved from the form host's save bar, shown while there are edits, in place of a Save
    // button standing under the form: the one way a page's form saves.
    : FormPage(container, deliveryForm(), deliveryHost(container), {}, parent)
    , m_branchId(std::move(branchId))
{
    setObjectName(QStringLiteral("dlv-form"));
    // The host's save reads the rule the service last answered through this shared value.
    m_autoReject = std::make_shared<std::optional<qint64>>();
    // Holds the branch and the shared pointer by value and not the form itself. *autoReject is
    // read when the save runs, so it gives the rule of the latest answer and not the one known
    // when the form was made.
    m_spec.save = [branch = m_branchId, autoReject = m_autoReject](
                      std::shared_ptr<api::DashboardApi> api, boost::json::object body) {
        return saveDelivery(std::move(api), deliveryInput(std::move(body), branch, *autoReject));
    };
    // Has to come after m_autoReject is made, since follow() writes through it as soon as the
    // settings are there. showChannels() then runs even when they are not, so the fields start out
    // matching the switches.
    DeliverySettingsForm::follow();
    showChannels();
}

// Runs in the constructor and is the place where the form takes in new answers. While the settings
// have no value, the fields are left as they are.
void DeliverySettingsForm::follow()
{
    const auto settings = m_watcher.watch(deliverySettingsProvider(m_branchId));
    if (const api::BranchDeliverySettings *value = settings.value()) {
        *m_autoReject = value->autoRejectMinutes;
        load(value->toJson());
        m_loaded = true;
        showChannels();
    }
    const std::optional<QString> orgId = m_watcher.watch(state::orgIdProvider);
    // Stays unset without an organisation or while the discounts have no answer. The menus then
    // offer just the "no discount" choice, whose id is empty.
    std::optional<QList<api::Discount>> discounts;
    if (orgId) {
        const auto listed = m_watcher.watch(deliveryDiscountsProvider(*orgId));
        if (const auto *value = listed.value())
            discounts = *value;
    }
    const state::Translator t = m_container.read(state::tProvider);
    const state::DashFormat format = m_container.read(state::formatProvider);
    std::vector<kit::DashOption> options{
        kit::dashOption(QString(), t(QStringLiteral("settings.delivery.noDiscount")))};
    // What the menus show, as one text: the language, then the discount labels, such as en|A|B.
    // The options are set again only when this text differs, so a new answer to the settings read
    // alone leaves the menus untouched.
    QStringList shape{t.language()};
    if (discounts)
        for (const api::Discount &discount : *discounts) {
            options.push_back(
                kit::dashOption(discount.id, discountLabel(discount, t.language(), format)));
            shape << options.back().label;
        }
    const QString joined = shape.join(QLatin1Char('|'));
    if (m_optionsShape == joined)
        return;
    m_optionsShape = joined;
    for (const DeliveryChannel &channel : deliveryChannels())
        form()->setOptions(deliveryWire(channel, "_discount_id"), options);
}

// Just a channel's switch changes which fields are visible; other edits need no new pass over
// them.
void DeliverySettingsForm::changed(const QString &key)
{
    if (key.endsWith(QLatin1String("_enabled")))
        showChannels();
}

// An off channel shows its switch alone.
void DeliverySettingsForm::showChannels()
{
    for (const DeliveryChannel &channel : deliveryChannels()) {
        const bool on = draft().flag(deliveryWire(channel, "_enabled"));
        QStringList keys{deliveryWire(channel, "_open_time"), deliveryWire(channel, "_close_time"),
                         deliveryWire(channel, "_discount_id")};
        // A channel with a fee key shows its own fee. One without shows the road-distance limit in
        // that place, whose key carries no channel name.
        if (channel.feeKey)
            keys << deliveryWire(channel, "_fee");
        else
            keys << QStringLiteral("max_road_distance_meters");
        if (QLatin1String(channel.wire) == QLatin1String("in_mall"))
            keys << QStringLiteral("in_mall_require_location");
        for (const QString &key : keys)
            form()->setFieldVisible(key, on);
    }
}

// deliveryHiddenProblem() answers the key of a text, or nothing when the draft may go. The text is
// shown as a toast, and false tells the caller that the form is not ready.
bool DeliverySettingsForm::prepare()
{
    if (const std::optional<QString> problem = deliveryHiddenProblem(draft())) {
        kit::DashToast::error(this, m_container.read(state::tProvider)(*problem));
        return false;
    }
    return true;
}

DeliverySettingsPage::DeliverySettingsPage(QWidget *parent)
    : QWidget(parent)
    , m_watcher(this, [this] { update(); })
{
    setObjectName(QStringLiteral("dlv-page"));
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Over the form: its figures may be held from an earlier answer after a failed read.
    platform::ProviderContainer &container = m_watcher.container();
    m_readMark
        = new pages::ReadMarkLine(container, [&container]() -> std::vector<pages::ShownRead> {
              // The scope is read anew on each call, so the line speaks of the branch and
              // organisation chosen now. A missing branch or organisation just leaves its read
              // out.
              std::vector<pages::ShownRead> reads;
              if (const auto branch = container.read(state::currentScopeProvider).branchId)
                  reads.emplace_back(deliverySettingsProvider(*branch));
              if (const auto org = container.read(state::orgIdProvider))
                  reads.emplace_back(deliveryDiscountsProvider(*org));
              return reads;
          });
    m_outer->addWidget(m_readMark);
    update();
}

// Serves as the first build and as the watcher's callback, so it runs far more often than the body
// has to change. The shape text decides whether it does.
void DeliverySettingsPage::update()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    const state::Scope scope = m_watcher.watch(state::currentScopeProvider);
    setLayoutDirection(t.textDirection());
    QString shape = t.language() + QLatin1Char('|');
    platform::AsyncValue<api::BranchDeliverySettings> settings;
    if (scope.branchId) {
        settings = m_watcher.watch(deliverySettingsProvider(*scope.branchId));
        // Gives en|b1|form, en|b1|failed or en|b1|loading, and just en| without a branch. A value
        // wins over an error: when a later read fails, the form stays, with the user's typing in
        // it. An error counts as failed only when no new read is running.
        shape += *scope.branchId
                 + (settings.hasValue()                            ? QStringLiteral("|form")
                    : settings.hasError() && !settings.isLoading() ? QStringLiteral("|failed")
                                                                   : QStringLiteral("|loading"));
    }
    // With the same shape the body stays. New figures for the same branch arrive through the
    // form's own follow().
    if (m_built == shape)
        return;
    m_built = shape;
    // A language switch makes the form again: what the user typed goes over to the new one.
    QHash<QString, QVariant> typed;
    // Carries over the edited fields alone, and only for the same branch: what was typed for one
    // branch must not end up in another's settings.
    if (m_form && scope.branchId && m_form->branchId() == *scope.branchId)
        for (const state::FormField &field : m_form->draft().spec().fields)
            if (m_form->draft().dirty(field.key))
                typed.insert(field.key, m_form->draft().value(field.key));
    // The form lives inside this content and goes with it, so the typed values have to be
    // collected before this line.
    delete m_content.data();
    m_form = nullptr;
    QWidget *body = nullptr;
    // Comes first because the cases below read the branch id without checking it again.
    if (!scope.branchId) {
        body = new kit::DashEmptyState(t(QStringLiteral("settings.delivery.pickBranch")), {},
                                       QStringLiteral("store"));
        body->setObjectName(QStringLiteral("dlv-pick-branch"));
    } else if (shape.endsWith(QLatin1String("|failed"))) {
        auto *failed = new kit::DashErrorState(
            state::requestErrorText(settings.error(), t),
            [this, branch = *scope.branchId] {
                // The new read makes update() run again, and while it is loading the shape moves
                // from failed to loading.
                m_watcher.container().invalidate(deliverySettingsProvider(branch));
            },
            settings.isLoading(), false, nullptr,
            t(QStringLiteral("settings.delivery.settingsLoadFailed")));
        failed->retryButton()->setObjectName(QStringLiteral("dlv-retry"));
        failed->setObjectName(QStringLiteral("dlv-failed"));
        body = failed;
    } else if (shape.endsWith(QLatin1String("|loading"))) {
        body = new QWidget;
        body->setObjectName(QStringLiteral("dlv-loading"));
        body->setAccessibleName(t(QStringLiteral("common.loading")));
        auto *blocks = new QVBoxLayout(body);
        blocks->setContentsMargins(0, 0, 0, 0);
        blocks->setSpacing(12);
        for (int i = 0; i < 4; ++i)
            blocks->addWidget(kit::dashSkeleton(std::nullopt, 72, 12, body));
        blocks->addStretch(1);
    } else {
        m_form = new DeliverySettingsForm(m_watcher.container(), *scope.branchId);
        // Put in after the constructor has loaded the stored record: the other way round, that
        // load would come after the typing. Set now, the values count as edits over the stored
        // ones.
        for (auto at = typed.cbegin(); at != typed.cend(); ++at)
            m_form->draft().setValue(at.key(), at.value());
        body = m_form;
    }
    m_content = deliveryScaffold(t, body, this);
    m_outer->addWidget(m_content);
}

} // namespace velto::settings
