#include "customers/dialogs.h"

#include "pages/declared_dialogs.h"
#include "selling/data/labels.h"
#include "selling/people.h"
#include "selling/phone_rule.h"

#include "pages/form_view.h"
#include "state/errors/request_error.h"

#include "kit/display.h"
#include "kit/fields.h"
#include "kit/form_fields.h"
#include "kit/foundation/popover.h"
#include "kit/overlays.h"
#include "kit/select.h"
#include "kit/toast.h"
#include "state/data/core_providers.h"
#include "state/i18n/providers.h"

#include "design/clipped_text.h"
#include "design/icons.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

namespace velto::customers {

namespace {

QCoro::Task<pages::FormSaved> sendMerge(std::shared_ptr<api::DashboardApi> api,
                                        platform::ProviderContainer *container, QString fromId,
                                        QString keptId,
                                        std::function<void(const api::CustomerDetail &)> onMerged)
{
    api::MergeCustomerRequest request;
    request.into = keptId;
    const api::CustomerDetail survivor = co_await api->customers().mergeCustomer(fromId, request);
    const state::Translator t = container->read(state::tProvider);
    co_return pages::FormSaved{std::nullopt,
                               selling::translateWith(t, QStringLiteral("customers.merged"),
                                                      {{"name", survivor.customer.name}}),
                               [onMerged, survivor] {
                                   if (onMerged)
                                       onMerged(survivor);
                               }};
}

pages::FormHostSpec mergeHost(QPointer<QWidget> opener)
{
    pages::FormHostSpec host;
    host.name = QStringLiteral("merge-dialog");
    host.fieldPrefix = QStringLiteral("merge");
    host.stale = stale::merge();
    host.toastFallback = std::move(opener);
    return host;
}

pages::FormDialogSpec mergeFrame(const state::Translator &t, const api::Customer &duplicate)
{
    pages::FormDialogSpec frame;
    frame.title = t(QStringLiteral("customers.mergeTitle"));
    frame.description = selling::translateWith(t, QStringLiteral("customers.mergeBody"),
                                               {{"name", duplicate.name}});
    frame.saveLabel = t(QStringLiteral("customers.merge"));
    frame.saveKey = QStringLiteral("merge-submit");
    return frame;
}

// One customer to merge with: the check of the picked one, the name in its own direction, a
// star for members and the phone as every page shows it (grouped, not raw as stored: one display
// of a number everywhere).
class MergeOptionRow : public kit::DashPressable
{
public:
    MergeOptionRow(const api::Customer &customer, bool selected, const QString &memberWord,
                   const selling::PhoneRule &rule, std::function<void()> onChoose)
    {
        setMinimumHeight(44);
        const bool member = customer.isMember.value_or(false);
        setSemanticLabel(member ? customer.name + QStringLiteral(", ") + memberWord
                                : customer.name);
        setSelected(selected);
        setOnTap(std::move(onChoose));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(6);
        auto *check = new design::VeltoIcon(selected ? QStringLiteral("check") : QString(), 14);
        check->setFixedSize(14, 14);
        row->addWidget(check);
        // The name gives way to the phone, which shows whole.
        auto *name = new design::VeltoClippedText(customer.name);
        name->setObjectName(QStringLiteral("merge-option-name"));
        name->setTextStyle(design::DashType::body());
        name->setTextDirection(selling::holdsArabic(customer.name) ? Qt::RightToLeft
                                                                   : Qt::LeftToRight);
        row->addWidget(name, 0);
        if (member)
            row->addWidget(new design::VeltoIcon(QStringLiteral("star"), 14));
        row->addStretch(1);
        if (customer.phone && !customer.phone->isEmpty()) {
            auto *phone = selling::phoneText(rule, *customer.phone);
            phone->setObjectName(QStringLiteral("merge-option-phone"));
            phone->setMinimumWidth(phone->sizeHint().width());
            row->addWidget(phone);
        }
        // The row takes the press, not its parts.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const kit::DashPressState &state) override
    {
        const design::VeltoColors &c = colors();
        if (state.highlighted() || state.focused)
            painter.fillRect(rect, c.inkSoft);
    }
};

} // namespace

MergeDialog::MergeDialog(platform::ProviderContainer &container, api::Customer duplicate,
                         std::function<void(const api::CustomerDetail &)> onMerged,
                         kit::DashOverlayRoute *route, QPointer<QWidget> opener)
    : FormDialog(container, route, mergeForm(), mergeHost(std::move(opener)),
                 mergeFrame(container.read(state::tProvider), duplicate))
    , m_duplicate(std::move(duplicate))
    , m_onMerged(std::move(onMerged))
{
    const state::Translator t = container.read(state::tProvider);
    m_spec.errorText = [self = QPointer<MergeDialog>(this), t](const std::exception_ptr &failure) {
        if (self && isMemberMustSurvive(failure) && !self->m_reversedAtSend) {
            // The service keeps members: asked again the other way round, as another write
            // the next press may send.
            self->m_turned = true;
            self->newSubmission();
            self->fill(customerKeys::turned, true);
            self->follow();
            return QString();
        }
        return state::requestErrorText(failure, t);
    };
    // The picker is the field's editor: a trigger that opens the searchable options in a
    // popover, under the field's label and over its refusal.
    auto *frame = new kit::DashFormField;
    frame->setLabel(t(QStringLiteral("customers.mergeWith")));
    m_picker = new kit::DashSelectTrigger;
    m_picker->setObjectName(QStringLiteral("merge-pick"));
    m_picker->setLabel(t(QStringLiteral("customers.mergeWith")));
    m_picker->setTrailingIcon(QStringLiteral("chevrons-up-down"));
    m_popover = new kit::DashPopover(
        m_picker, [this](kit::DashPopoverController *) { return buildOptions(); });
    m_popover->setWidth(288);
    m_popover->setMaxHeight(360);
    m_popover->setAlign(kit::DashPopoverAlign::Start);
    m_popover->setAutofocus(true);
    QPointer<kit::DashPopoverController> controller(m_popover->controller());
    m_picker->setOnTap([controller] {
        if (controller)
            controller->toggle();
    });
    QPointer<kit::DashSelectTrigger> picker(m_picker);
    frame->setInput(m_picker, [picker](bool invalid) {
        if (picker)
            picker->setInvalid(invalid);
    });
    form()->setEditor(customerKeys::into,
                      pages::FormEditor{frame, {}, [frame](const std::optional<QString> &error) {
                                            frame->setErrorText(error);
                                        }});

    form()->setFieldVisible(customerKeys::turned, false);
    m_notes = new QWidget;
    auto *notesLayout = new QVBoxLayout(m_notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_notes);
    MergeDialog::follow();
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

QWidget *MergeDialog::buildOptions()
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *options = new QWidget;
    options->setObjectName(QStringLiteral("merge-options"));
    auto *column = new QVBoxLayout(options);
    column->setContentsMargins(8, 8, 8, 8);
    auto *search = new kit::DashTextInput;
    search->setObjectName(QStringLiteral("merge-search"));
    search->setPlaceholder(t(QStringLiteral("customers.searchPlaceholder")));
    search->setIcon(QStringLiteral("search"));
    search->setAutofocus(true);
    // The timer goes with the options: closing them cancels a search still waiting.
    auto *debounce = new QTimer(options);
    debounce->setSingleShot(true);
    debounce->setInterval(300);
    QPointer<kit::DashTextInput> input(search);
    connect(debounce, &QTimer::timeout, this, [this, input] {
        if (input)
            setQuery(input->text().trimmed());
    });
    search->setOnChanged([debounce](const QString &) { debounce->start(); });
    column->addWidget(search);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    m_list = list;
    m_listScroll = scroll;
    m_listShown.clear();
    QTimer::singleShot(0, this, [self = QPointer<MergeDialog>(this)] {
        if (self)
            self->follow();
    });
    return options;
}

void MergeDialog::setQuery(const QString &query)
{
    m_query = query;
    follow();
}

void MergeDialog::pick(const api::Customer &customer)
{
    m_picked = customer;
    m_turned = false;
    fill(customerKeys::turned, false);
    // The user's pick: the draft holds it, so leaving asks and the check reads it.
    (void)draft().setValue(customerKeys::into, customer.id);
    follow();
}

void MergeDialog::follow()
{
    if (!m_picker)
        return;
    const state::Translator t = m_watcher.watch(state::tProvider);
    // The unfiltered first page loads from the start.
    (void)m_watcher.watch(mergePickProvider(QString()));
    const auto pick = m_watcher.watch(mergePickProvider(m_query));
    const QList<api::Customer> shown = options();

    QStringList listShown{m_query, QString::number(pick.value() != nullptr),
                          m_picked ? m_picked->id : QString()};
    for (const api::Customer &customer : shown)
        listShown << customer.toString();
    if (m_list && listShown != m_listShown) {
        m_listShown = listShown;
        for (QWidget *row : m_list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            row->deleteLater();
        int rowsHeight = 0;
        if (shown.isEmpty()) {
            auto *empty = new QLabel(t(pick.value() ? QStringLiteral("common.noResults")
                                                    : QStringLiteral("common.loading")));
            empty->setAlignment(Qt::AlignCenter);
            m_list->layout()->addWidget(empty);
            rowsHeight += empty->sizeHint().height();
        }
        const selling::PhoneRule rule = selling::phoneRuleOf(m_container);
        QPointer<MergeDialog> self(this);
        for (const api::Customer &customer : shown) {
            const bool selected = m_picked && m_picked->id == customer.id;
            auto *row = new MergeOptionRow(
                customer, selected, t(QStringLiteral("customers.member")), rule, [self, customer] {
                    if (!self)
                        return;
                    self->m_popover->controller()->close();
                    self->pick(customer);
                });
            row->setObjectName(QStringLiteral("merge-option-") + customer.id);
            m_list->layout()->addWidget(row);
            rowsHeight += row->sizeHint().height();
        }
        static_cast<QVBoxLayout *>(m_list->layout())->addStretch(1);
        // A scroll asks for little height of its own, and the popover had opened a row and a half
        // tall: the options ask for their rows' height, up to six and a half rows, which with the
        // search stays within the popover's 360.
        if (m_listScroll)
            m_listScroll->setMinimumHeight(std::min(rowsHeight, 44 * 6 + 22));
    }
    m_picker->setText(m_picked ? m_picked->name : t(QStringLiteral("customers.mergePick")),
                      !m_picked);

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
        if (saveButton())
            saveButton()->setLabel(
                direction.reversed ? selling::translateWith(
                    t, QStringLiteral("customers.mergeReversed"), {{"name", direction.kept.name}})
                                   : t(QStringLiteral("customers.merge")));
    } else if (saveButton()) {
        saveButton()->setLabel(t(QStringLiteral("customers.merge")));
    }
}

std::optional<pages::FormSave> MergeDialog::saving()
{
    if (!m_picked)
        return std::nullopt;
    const MergeDirection direction = mergeDirection(m_duplicate, *m_picked, m_turned);
    m_reversedAtSend = direction.reversed;
    return [container = &m_container, from = direction.from.id, kept = direction.kept.id,
            onMerged = m_onMerged](std::shared_ptr<api::DashboardApi> api, boost::json::object) {
        return sendMerge(std::move(api), container, from, kept, onMerged);
    };
}

void MergeDialog::failureTold(const QString &text)
{
    // Told by the error text: the service keeps members, so the dialog turns round instead.
    if (text.isEmpty())
        return;
    FormDialog::failureTold(text);
}

kit::DashOverlayRoute *showMergeDialog(QWidget *context, platform::ProviderContainer &container,
                                       const api::Customer &duplicate,
                                       std::function<void(const api::CustomerDetail &)> onMerged)
{
    QPointer<QWidget> opener(context);
    return pages::showFormDialog(
        context, [&container, duplicate, onMerged, opener](kit::DashOverlayRoute *route) {
            return new MergeDialog(container, duplicate, onMerged, route, opener);
        });
}

} // namespace velto::customers

namespace {

// Where a user opens it, for the walk over the dialogs.
const velto::pages::DeclaredDialog kMergeOpens("merge-dialog", "/customers", "row:customers-table",
                                               "", "customer-merge");

} // namespace
