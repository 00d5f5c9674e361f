#include "customers/dialogs.h"

#include "selling/data/labels.h"
#include "selling/people.h"

#include "pages/dialog_frame.h"
#include "pages/request_error.h"

#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/tokens/typography.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

QCoro::Task<> sendMerge(QPointer<MergeDialog> dialog, platform::ProviderContainer *container,
                        QString fromId, QString keptId, bool reversedAtSend,
                        std::function<void(const api::CustomerDetail &)> onMerged,
                        QPointer<kit::DashOverlayRoute> route)
{
    const state::Translator t = container->read(state::tProvider);
    const auto invalidate = peopleInvalidator(*container);
    std::optional<api::CustomerDetail> survivor;
    std::exception_ptr failure;
    try {
        api::MergeCustomerRequest request;
        request.into = keptId;
        survivor = co_await container->read(state::apiProvider)
                       ->customers()
                       .mergeCustomer(fromId, request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (dialog)
            dialog->finish(failure, reversedAtSend);
        co_return;
    }
    invalidate();
    if (!dialog)
        co_return;
    kit::DashToast::success(dialog, t(QStringLiteral("customers.merged")));
    if (route)
        route->pop();
    if (onMerged)
        onMerged(*survivor);
}

} // namespace

MergeDialog::MergeDialog(platform::ProviderContainer &container, api::Customer duplicate,
                         std::function<void(const api::CustomerDetail &)> onMerged,
                         kit::DashOverlayRoute *route, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_duplicate(std::move(duplicate))
    , m_onMerged(std::move(onMerged))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("merge-dialog"));
    const state::Translator t = container.read(state::tProvider);
    pages::DialogFrameSpec spec;
    spec.title = t(QStringLiteral("customers.mergeTitle"));
    spec.description = selling::translateWith(t, QStringLiteral("customers.mergeBody"),
                                              {{"name", m_duplicate.name}});
    spec.cancelLabel = t(QStringLiteral("common.cancel"));
    spec.submitLabel = t(QStringLiteral("customers.merge"));
    spec.submitKey = QStringLiteral("merge-submit");
    spec.onSubmit = [this] { submit(); };
    const pages::DialogFrame frame = pages::buildDialogFrame(this, route, std::move(spec));
    m_submit = frame.submit;

    m_search = new kit::DashTextField;
    m_search->setObjectName(QStringLiteral("merge-search"));
    m_search->setLabel(t(QStringLiteral("customers.mergeWith")));
    m_search->setPlaceholder(t(QStringLiteral("customers.searchPlaceholder")));
    m_search->input()->setIcon(QStringLiteral("search"));
    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(300);
    connect(m_debounce, &QTimer::timeout, this,
            [this] { setQuery(m_search->input()->text().trimmed()); });
    m_search->setOnChanged([this](const QString &) { m_debounce->start(); });
    frame.column->addWidget(m_search);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("merge-pick"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    m_list = new QWidget;
    auto *listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    scroll->setWidget(m_list);
    frame.column->addWidget(scroll);

    m_notes = new QWidget;
    auto *notesLayout = new QVBoxLayout(m_notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    frame.column->addWidget(m_notes);
    apply();
}

QList<api::Customer> MergeDialog::options() const
{
    QList<api::Customer> shown;
    const auto pick = m_container.read(mergePickProvider(m_query));
    if (const auto *list = pick.value())
        for (const api::Customer &customer : *list)
            if (customer.id != m_duplicate.id)
                shown.append(customer);
    return shown;
}

void MergeDialog::setQuery(const QString &query)
{
    m_query = query;
    apply();
}

void MergeDialog::pick(const api::Customer &customer)
{
    m_picked = customer;
    m_turned = false;
    apply();
}

void MergeDialog::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    // The unfiltered first page loads from the start.
    (void)m_watcher.watch(mergePickProvider(QString()));
    const auto pick = m_watcher.watch(mergePickProvider(m_query));
    const QList<api::Customer> shown = options();

    QStringList listShown{m_query, QString::number(pick.value() != nullptr),
                          m_picked ? m_picked->id : QString()};
    for (const api::Customer &customer : shown)
        listShown << customer.toString();
    if (listShown != m_listShown) {
        m_listShown = listShown;
        for (QWidget *row : m_list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            row->deleteLater();
        if (shown.isEmpty()) {
            auto *empty = new QLabel(t(pick.value() ? QStringLiteral("common.noResults")
                                                    : QStringLiteral("common.loading")));
            empty->setAlignment(Qt::AlignCenter);
            m_list->layout()->addWidget(empty);
        }
        for (const api::Customer &customer : shown) {
            const bool selected = m_picked && m_picked->id == customer.id;
            QString label = customer.name;
            if (customer.isMember.value_or(false))
                label += QStringLiteral(", ") + t(QStringLiteral("customers.member"));
            auto *row = new kit::DashButton(customer.name);
            row->setObjectName(QStringLiteral("merge-option-") + customer.id);
            row->setVariant(selected ? kit::DashButtonVariant::Secondary
                                     : kit::DashButtonVariant::Ghost);
            row->setIcon(selected                            ? QStringLiteral("check")
                         : customer.isMember.value_or(false) ? QStringLiteral("star")
                                                             : QString());
            row->setExpand(true);
            row->setMinimumHeight(44);
            row->setAccessibleName(label);
            row->setSelected(selected);
            row->setAction([this, customer] { this->pick(customer); });
            m_list->layout()->addWidget(row);
        }
    }

    for (QWidget *note : m_notes->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        note->deleteLater();
    if (m_picked) {
        const MergeDirection direction = mergeDirection(m_duplicate, *m_picked, m_turned);
        std::vector<QWidget *> notes;
        if (direction.reversed) {
            auto *note = selling::noteText(selling::translateWith(
                t, QStringLiteral("customers.mergeMemberStays"),
                {{"member", direction.kept.name}, {"other", direction.from.name}}));
            note->setObjectName(QStringLiteral("merge-reversed"));
            notes.push_back(note);
        }
        if (direction.bothMembers) {
            auto *note = selling::noteText(selling::translateWith(
                t, QStringLiteral("customers.mergeBothMembers"),
                {{"from", direction.from.name}, {"into", direction.kept.name}}));
            note->setObjectName(QStringLiteral("merge-both-members"));
            notes.push_back(note);
        }
        notes.push_back(selling::noteText(selling::translateWith(
            t, QStringLiteral("customers.mergeConfirm"),
            {{"from", direction.from.name}, {"into", direction.kept.name}})));
        m_notes->layout()->addWidget(new selling::StatusNote(notes));
        m_submit->setLabel(
            direction.reversed ? selling::translateWith(
                t, QStringLiteral("customers.mergeReversed"), {{"name", direction.kept.name}})
                               : t(QStringLiteral("customers.merge")));
    } else {
        m_submit->setLabel(t(QStringLiteral("customers.merge")));
    }
    m_submit->setEnabled(m_picked.has_value());
    m_submit->setLoading(m_merging);
}

void MergeDialog::submit()
{
    if (!m_picked || m_merging)
        return;
    const MergeDirection direction = mergeDirection(m_duplicate, *m_picked, m_turned);
    m_merging = true;
    apply();
    sendMerge(QPointer<MergeDialog>(this), &m_container, direction.from.id, direction.kept.id,
              direction.reversed, m_onMerged, m_route);
}

void MergeDialog::finish(std::exception_ptr failure, bool reversedAtSend)
{
    m_merging = false;
    if (isMemberMustSurvive(failure) && !reversedAtSend) {
        // The service keeps members: ask again the other way round.
        m_turned = true;
    } else {
        const state::Translator t = m_container.read(state::tProvider);
        kit::DashToast::error(this, pages::requestErrorText(failure, t));
    }
    apply();
}

kit::DashOverlayRoute *showMergeDialog(QWidget *context, platform::ProviderContainer &container,
                                       const api::Customer &duplicate,
                                       std::function<void(const api::CustomerDetail &)> onMerged)
{
    return kit::showDashDialog(context,
                               [&container, duplicate, onMerged](kit::DashOverlayRoute *route) {
                                   return new MergeDialog(container, duplicate, onMerged, route);
                               });
}

} // namespace velto::customers
