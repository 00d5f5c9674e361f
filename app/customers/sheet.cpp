/*
 * Builds the side panel that shows one customer, and keeps it in step with the providers it
 * watches. The constructor lays out a fixed header and a scrolling body of empty slots; from then
 * on apply() does the work, running again whenever a watched provider changes. Each pass reads the
 * rights, then the customer and the membership they allow, and rebuilds just those slots whose
 * listed values differ from what was last shown. The addresses and bookings are widgets of their
 * own, kept until the customer's id changes. Editing, merging and erasing start from buttons in
 * the top slot and work on the copy of the customer that the latest pass stored.
 */
#include "customers/sheet.h"

#include "customers/dialogs.h"
#include "customers/member_section.h"
#include "customers/sections.h"

#include "pages/read_mark.h"
#include "selling/data/labels.h"
#include "selling/people.h"
#include "selling/phone_rule.h"

#include "state/errors/request_error.h"

#include "kit/breakpoints.h"
#include "kit/buttons.h"
#include "kit/display.h"
#include "kit/foundation/l10n.h"
#include "kit/foundation/overlay_layer.h"
#include "kit/foundation/wrap_layout.h"
#include "kit/foundation/wrap_text.h"
#include "kit/heading_role.h"
#include "kit/overlays.h"
#include "kit/toast.h"
#include "platform/future.h"
#include "state/data/core_providers.h"
#include "state/data/query_cache.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include "design/clipped_text.h"
#include "design/tokens/typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <QCoroTask>

namespace velto::customers {

namespace {

// Swaps what a slot of the body holds; none hides the slot.
void setContent(QWidget *slot, QWidget *content)
{
    // Direct children are enough, as deeper widgets go with their parents. The slot must already
    // have a layout, as the pill and phone holders and those from slotWidget do.
    const auto children = slot->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Deletion is deferred because the swap can be set off from inside the old content, such as a
    // button whose action leads to apply(); deleting it at once would destroy a widget that is
    // still running its handler.
    for (QWidget *child : children)
        child->deleteLater();
    if (content)
        slot->layout()->addWidget(content);
    // A hidden widget takes neither room nor spacing in a box layout, so an empty slot leaves no
    // gap between its neighbours.
    slot->setVisible(content != nullptr);
}

// Appends an empty, hidden slot to the end of the body; setContent shows it once it has something
// to hold. Call order is therefore display order, unless the caller moves the slot afterwards.
QWidget *slotWidget(QVBoxLayout *body)
{
    auto *slot = new QWidget;
    auto *layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(slot);
    slot->hide();
    return slot;
}

// Erases the customer; the people invalidation runs once the service took it, shown or not.
QCoro::Task<bool> sendErase(QPointer<CustomerSheet> sheet, platform::ProviderContainer *container,
                            QString id, std::function<void()> announce, state::Translator t)
{
    // Only the request is guarded. A failure is reported here and returned as false, so the caller
    // needs no message of its own and the invalidation is skipped.
    try {
        co_await container->read(state::apiProvider)->customers().eraseCustomer(id);
    } catch (...) {
        // The toast is shown on the sheet, which may have been closed while the request ran.
        if (sheet)
            kit::DashToast::error(sheet, state::requestErrorText(std::current_exception(), t));
        co_return false;
    }
    // Runs before the result is returned, so the queries are already marked when the caller's
    // completion handler closes the sheet.
    announce();
    co_return true;
}

} // namespace

// The container is kept by reference and must outlive the sheet. The route may be null, in which
// case close() does nothing. The watcher is tied to apply() here, but the first pass is made by
// hand at the end, once every widget that apply() touches exists.
CustomerSheet::CustomerSheet(platform::ProviderContainer &container, QString id,
                             CustomerSheetOptions options, kit::DashOverlayRoute *route,
                             QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_id(std::move(id))
    , m_options(std::move(options))
    , m_route(route)
    , m_watcher(this, container, [this] { apply(); })
{
    setObjectName(QStringLiteral("customer-sheet"));
    const state::Translator t = container.read(state::tProvider);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    // The header stays outside the scroll area, so the name and the close button remain in view
    // while the body scrolls.
    auto *header = new QWidget;
    m_headerLayout = new QHBoxLayout(header);
    m_headerLayout->setContentsMargins(0, 0, 0, 0);
    m_titleBlock = new QVBoxLayout;
    auto *titleLine = new QHBoxLayout;
    // A name of one unbroken word wraps too, rather than widening the sheet.
    m_title = new kit::DashWrapText;
    m_title->setObjectName(QStringLiteral("customer-sheet-title"));
    m_title->setTextStyle(design::DashType::sectionTitle());
    kit::dashHeading(m_title);
    titleLine->addWidget(m_title);
    m_pill = new QWidget;
    auto *pillLayout = new QHBoxLayout(m_pill);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    titleLine->addWidget(m_pill);
    titleLine->addStretch(1);
    m_titleBlock->addLayout(titleLine);
    m_phone = new QWidget;
    auto *phoneLayout = new QHBoxLayout(m_phone);
    phoneLayout->setContentsMargins(0, 0, 0, 0);
    m_titleBlock->addWidget(m_phone);
    m_headerLayout->addLayout(m_titleBlock, 1);
    auto *close = new kit::DashIconButton(QStringLiteral("x"), t(QStringLiteral("common.close")));
    close->setObjectName(QStringLiteral("customer-sheet-close"));
    close->setVariant(kit::DashButtonVariant::Ghost);
    // Written with this-> because the local button named close hides the method of the same name
    // in this scope.
    close->setAction([this] { this->close(); });
    m_close = close;
    m_headerLayout->addWidget(close, 0, Qt::AlignTop);
    layout->addWidget(header);
    // The customer, the membership, the addresses and the bookings kept from an earlier answer
    // once read again in vain; the bookings at the length their section asked for.
    m_readMark = new pages::ReadMarkLine(container, [this]() -> std::vector<pages::ShownRead> {
        // The list is made anew on each call, so it follows m_id and m_customer after a switch.
        // The membership key is formed just as in apply(): the id in the loaded customer if there
        // is one, otherwise the id asked for. A different key here would report on another query
        // than the one shown.
        std::vector<pages::ShownRead> reads{
            customerDetailProvider(m_id),
            loyaltyMemberProvider(
                LoyaltyMemberKey{m_options.branchId, m_customer ? m_customer->id : m_id}),
            customerAddressesProvider(m_id)};
        // The bookings section exists only while a customer is shown, and its limit is part of the
        // query's key, so both are taken from the section itself.
        if (m_bookings)
            reads.emplace_back(
                customerBookingsProvider({m_bookings->customerId(), m_bookings->limit()}));
        return reads;
    });
    layout->addWidget(m_readMark);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget;
    m_body = new QVBoxLayout(holder);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(20);
    m_state = slotWidget(m_body);
    m_top = slotWidget(m_body);
    m_loyalty = slotWidget(m_body);
    // The orders slot is made by the first applySections() call, which places it below the
    // sections inserted there.
    m_orders = nullptr;
    // The stretch takes up the spare height and keeps the sections at the top. It must stay the
    // last item, as applySections() counts back from the end to place the orders.
    m_body->addStretch(1);
    scroll->setWidget(holder);
    layout->addWidget(scroll, 1);
    apply();
}

// The surface is looked up on show rather than in the constructor, since showCustomerSheet creates
// the sheet without a parent. It can run many times, so the close button is taken out of the
// layout before it is placed again.
void CustomerSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Full screen puts the close button first, where a back button would be.
    const bool full
        = kit::DashSurfaceScope::maybeOf(this) == std::optional(kit::DashSurfaceMode::FullScreen);
    m_headerLayout->removeWidget(m_close);
    if (full)
        m_headerLayout->insertWidget(0, m_close, 0, Qt::AlignTop);
    else
        m_headerLayout->addWidget(m_close, 0, Qt::AlignTop);
}

// Hides QWidget::close: leaving the sheet means popping its route, not closing a window.
void CustomerSheet::close()
{
    if (m_route)
        m_route->pop();
}

// Points the open sheet at another customer; the id already shown is ignored, so neither a new
// pass nor onSwitch follows.
void CustomerSheet::switchTo(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_customer.reset();
    // The remembered values are dropped because two customers can yield equal lists while their
    // content differs. If both loads failed, the state list is the language, "failed" and "0" each
    // time, yet the retry button on screen still holds the earlier id and would reload the wrong
    // customer.
    m_topShown.forget();
    m_loyaltyShown.forget();
    m_stateShown.forget();
    m_headerShown.forget();
    // The sheet shows the new customer before onSwitch tells the owner of the id.
    apply();
    if (m_options.onSwitch)
        m_options.onSwitch(id);
}

// Shared by the customer and the membership failures. With busy set the retry button shows as
// loading, so callers pass the query's loading flag and must rebuild the block when that flag
// changes.
QWidget *CustomerSheet::failure(const QString &title, const std::exception_ptr &error, bool busy,
                                std::function<void()> retry)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *button = new kit::DashButton(t(QStringLiteral("common.retry")));
    button->setObjectName(QStringLiteral("customer-sheet-retry"));
    button->setVariant(kit::DashButtonVariant::Outline);
    button->setLoading(busy);
    button->setAction(std::move(retry));
    auto *state = new kit::DashEmptyState(title, state::requestErrorText(error, t),
                                          QStringLiteral("alert-triangle"), button);
    state->setObjectName(QStringLiteral("customer-sheet-failed"));
    return state;
}

// Makes the content of the top slot from scratch: the note, the figures, the permitted actions and
// the details. Whatever it reads that can change has to be listed in topShown in apply(), or a
// change won't reach the screen.
QWidget *CustomerSheet::buildTop(const api::CustomerDetail &detail)
{
    const state::Translator t = m_container.read(state::tProvider);
    auto *top = new QWidget;
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    if (detail.resolvedFrom) {
        auto *note = new selling::StatusNote(
            {selling::noteText(t(QStringLiteral("customers.resolvedFrom")))});
        note->setObjectName(QStringLiteral("customer-resolved-from"));
        layout->addWidget(note);
    }
    layout->addWidget(customerStats(m_container, detail.customer));
    // Read-only mode overrides the rights: with canEdit, canMerge and canErase all true, a
    // read-only sheet still shows no action row.
    const bool canEdit = m_access.canEdit && !m_options.readOnly;
    const bool canMerge = m_access.canMerge && !m_options.readOnly;
    const bool canErase = m_access.canErase && !m_options.readOnly;
    // The earlier buttons go with the old content, so the pointers are cleared first; one whose
    // action isn't permitted now stays null.
    m_edit = m_merge = m_erase = nullptr;
    if (canEdit || canMerge || canErase) {
        auto *actions = new QWidget;
        actions->setObjectName(QStringLiteral("customer-actions"));
        auto *row = new kit::DashWrapLayout(actions, 8, 8);
        if (canEdit) {
            m_edit = new kit::DashButton(t(QStringLiteral("common.edit")));
            m_edit->setObjectName(QStringLiteral("customer-edit"));
            m_edit->setButtonSize(kit::DashButtonSize::Compact);
            m_edit->setIcon(QStringLiteral("pencil"));
            m_edit->setAction([this] { edit(); });
            row->addWidget(m_edit);
        }
        if (canMerge) {
            m_merge = new kit::DashButton(t(QStringLiteral("customers.mergeInto")));
            m_merge->setObjectName(QStringLiteral("customer-merge"));
            m_merge->setButtonSize(kit::DashButtonSize::Compact);
            m_merge->setIcon(QStringLiteral("git-merge"));
            m_merge->setAction([this] { merge(); });
            // Warms the pick list as soon as the user shows an intent to press, so that the merge
            // dialog has less to wait for.
            m_merge->setOnIntent(
                [this] { state::DashPrefetcher(m_container).warm(mergePickProvider(QString())); });
            row->addWidget(m_merge);
        }
        if (canErase) {
            // m_erasing is passed in when the button is made, so its state changes only by a
            // rebuild; erase() calls apply() after each change of the flag for that reason.
            m_erase = selling::destructiveOutline(t(QStringLiteral("customers.erase")), m_erasing,
                                                  [this] { erase(); });
            m_erase->setObjectName(QStringLiteral("customer-erase"));
            row->addWidget(m_erase);
        }
        layout->addWidget(actions);
    }
    layout->addWidget(customerIdentity(m_container, detail));
    return top;
}

// Picks one of three contents under the same section title. A value comes first, so a membership
// that is already loaded stays on screen even if a later read fails; then the failure with its
// retry, then the skeleton.
QWidget *CustomerSheet::buildLoyalty(const platform::AsyncValue<api::MemberDetail> &member,
                                     const LoyaltyMemberKey &key)
{
    const state::Translator t = m_container.read(state::tProvider);
    QWidget *child = nullptr;
    if (const auto *detail = member.value()) {
        // The callbacks are handed to other widgets and may be called after the sheet is gone, so
        // they check a guarded pointer instead of holding this.
        QPointer<CustomerSheet> self(this);
        MemberSectionOptions options;
        options.branchId = m_options.branchId;
        options.readOnly = m_options.readOnly;
        options.openOrder = [self](const QString &orderId) {
            if (self)
                self->openOrder(orderId);
        };
        // Without the right to view customers the membership is all the sheet has, so it closes
        // once the member has left. With that right the customer's own sections remain and the
        // sheet stays open.
        options.onLeft = [self] {
            if (self && !self->m_access.canView)
                self->close();
        };
        child = memberSection(this, m_container, *detail, options);
    } else if (state::failedFirst(member)) {
        // The key parameter refers to a local of apply(), so the retry keeps its own copy, along
        // with a pointer to the container rather than to the sheet.
        auto *container = &m_container;
        child = failure(t(QStringLiteral("loyalty.memberLoadFailed")), member.error(),
                        member.isLoading(),
                        [container, key] { container->invalidate(loyaltyMemberProvider(key)); });
    } else {
        child = kit::dashSkeleton(std::nullopt, 96, 10);
    }
    auto *section = peopleSection(t(QStringLiteral("customers.loyalty")), child);
    section->setObjectName(QStringLiteral("customer-loyalty"));
    return section;
}

// Runs from the constructor, on provider changes and by hand after a change of m_id or m_erasing.
// The order matters: the rights decide which queries are watched, and the customer decides the
// membership key and whether a membership is looked up at all.
void CustomerSheet::apply()
{
    const state::Translator t = m_watcher.watch(state::tProvider);
    (void)m_watcher.watch(state::formatProvider);
    m_access = m_watcher.watch(peopleAccessProvider);

    // Stays empty without the right to view, so that the customer query isn't watched then. Later
    // uses of detail-> are reached only when canView holds.
    std::optional<platform::AsyncValue<api::CustomerDetail>> detail;
    m_customer.reset();
    if (m_access.canView) {
        detail = m_watcher.watch(customerDetailProvider(m_id));
        if (const auto *value = detail->value())
            m_customer = value->customer;
    }
    const QString memberId = m_customer ? m_customer->id : m_id;
    // The right to see members is needed in each case. With canView too, the customer must have
    // loaded and be flagged as a member, a missing flag counting as no; without canView there is
    // no flag to wait for and the membership is read at once.
    const bool membershipShown
        = m_access.canSeeMembers
          && (m_access.canView ? m_customer && m_customer->isMember.value_or(false) : true);
    const LoyaltyMemberKey memberKey{m_options.branchId, memberId};
    // Refreshed after m_customer is set, as the list of reads takes the membership key from it.
    m_readMark->refresh();
    std::optional<platform::AsyncValue<api::MemberDetail>> member;
    if (membershipShown)
        member = m_watcher.watch(loyaltyMemberProvider(memberKey));
    // Points into the local member value, so it is good for this pass only and must not be stored.
    const api::MemberView *memberView
        = member && member->value() ? &member->value()->member : nullptr;

    // Header.
    QString title = t(QStringLiteral("customers.customer"));
    // The customer's name wins over the member's, and the general title stands in until one of
    // them has loaded.
    if (m_customer)
        title = m_customer->name;
    else if (memberView)
        title = memberView->name;
    // Once the customer has loaded its own flag decides, even if a membership is at hand; the
    // membership counts only when there is no customer.
    const bool pill = m_customer ? m_customer->isMember.value_or(false) : memberView != nullptr;
    QString phone;
    // An empty phone is treated like a missing one, so the membership's number can still fill in.
    if (m_customer && m_customer->phone && !m_customer->phone->isEmpty())
        phone = *m_customer->phone;
    else if (memberView)
        phone = memberView->phone;
    // The header is rebuilt only when one of these four differs, which spares the widgets on
    // passes caused by something else, such as a loading flag. The pill enters the list as "1" or
    // "0".
    if (m_headerShown.changed({t.language(), title, QString::number(pill), phone})) {
        m_title->setText(title);
        if (const auto direction = kit::dashTextDirectionOf(title))
            m_title->setLayoutDirection(*direction);
        setContent(m_pill,
                   pill ? selling::memberPill(t(QStringLiteral("customers.member"))) : nullptr);
        // setContent hides a slot that got nothing; the pill's holder is shown again so that it
        // stays in the title line either way.
        m_pill->show();
        auto *phoneWidget = phone.isEmpty()
                                ? nullptr
                                : selling::phoneText(selling::phoneRuleOf(m_container), phone);
        if (phoneWidget)
            phoneWidget->setObjectName(QStringLiteral("customer-sheet-phone"));
        setContent(m_phone, phoneWidget);
    }

    // Body, by the primary query.
    const bool hasPrimary = m_access.canView || m_access.canSeeMembers;
    // The primary query is the customer with canView and the membership without it. In the second
    // case member may be empty because the right to see members is missing too, which counts as
    // neither failed nor loaded.
    const bool failed
        = m_access.canView ? state::failedFirst(*detail) : member && state::failedFirst(*member);
    const bool hasValue
        = m_access.canView ? detail->value() != nullptr : member && member->value() != nullptr;
    // Describes one of three states. A failure adds "failed" and the loading flag, so pressing
    // retry turns "0" into "1" and rebuilds the button as busy; waiting adds "loading"; a loaded
    // query leaves just the language, for which no content is built and the slot is hidden.
    QStringList stateShown{t.language()};
    if (failed) {
        stateShown << QStringLiteral("failed")
                   << QString::number(m_access.canView ? detail->isLoading() : member->isLoading());
    } else if (!hasPrimary || !hasValue) {
        stateShown << QStringLiteral("loading");
    }
    if (m_stateShown.changed(stateShown)) {
        QWidget *content = nullptr;
        if (failed && m_access.canView) {
            auto *container = &m_container;
            // Copied so that the retry reloads the customer whose failure is shown, without
            // reaching into the sheet.
            const QString id = m_id;
            content = failure(
                t(QStringLiteral("customers.loadFailed")), detail->error(), detail->isLoading(),
                [container, id] { container->invalidate(customerDetailProvider(id)); });
        } else if (failed) {
            auto *container = &m_container;
            content = failure(t(QStringLiteral("loyalty.memberLoadFailed")), member->error(),
                              member->isLoading(), [container, memberKey] {
                                  container->invalidate(loyaltyMemberProvider(memberKey));
                              });
        } else if (!hasPrimary || !hasValue) {
            content = kit::dashSkeleton(std::nullopt, 160, 10);
        }
        setContent(m_state, content);
    }
    const bool showSections = hasValue && !failed;

    // Null for a viewer who may see members only. showSections can still be true then, so the
    // membership section appears while the top, addresses, bookings and orders stay away.
    const api::CustomerDetail *value = detail && detail->value() ? detail->value() : nullptr;
    // Lists the inputs of buildTop, with the whole customer detail as text, so a change in any of
    // its printed fields rebuilds the slot. The erasing flag is here so that the erase button
    // follows it.
    QStringList topShown{t.language(),
                         QString::number(showSections),
                         QString::number(m_erasing),
                         QString::number(m_options.readOnly),
                         QString::number(m_access.canEdit),
                         QString::number(m_access.canMerge),
                         QString::number(m_access.canErase),
                         value ? value->toString() : QString()};
    if (m_topShown.changed(topShown))
        setContent(m_top, showSections && value ? buildTop(*value) : nullptr);

    // The membership adds its failure, loading flag and text when it is watched, followed by the
    // rights that affect it. A right withdrawn while the sheet is open therefore rebuilds the
    // section, even if the member's data is unchanged.
    QStringList loyaltyShown{t.language(), QString::number(showSections && membershipShown)};
    if (member) {
        loyaltyShown << QString::number(state::failedFirst(*member))
                     << QString::number(member->isLoading())
                     << (member->value() ? member->value()->toString() : QString());
        loyaltyShown << QString::number(m_access.canAdjustPoints)
                     << QString::number(m_access.canDeleteMembers)
                     << QString::number(m_access.isPlatformOperator);
    }
    if (m_loyaltyShown.changed(loyaltyShown))
        setContent(m_loyalty, showSections && member ? buildLoyalty(*member, memberKey) : nullptr);

    // Passing null while the primary query is failed or loading removes the addresses and bookings
    // and empties the orders.
    applySections(t, showSections ? value : nullptr);
}

// The addresses and bookings read their own queries; they are made again for a new customer.
void CustomerSheet::applySections(const state::Translator &t, const api::CustomerDetail *value)
{
    const bool sections = value != nullptr;
    const bool addressesWanted = sections && m_access.canViewAddresses;
    // The first test also protects the second: addressesWanted is true only with a value, so value
    // is never read when null. The widget is deleted directly, which also takes it out of the
    // body's layout before a successor is inserted.
    if (!addressesWanted || (m_addresses && m_addresses->customerId() != value->customer.id)) {
        delete m_addresses;
        m_addresses = nullptr;
    }
    if (addressesWanted && !m_addresses) {
        m_addresses = new AddressesSection(m_container, value->customer.id);
        // Placed by its neighbour rather than by a fixed index, so addresses that become permitted
        // later still land between the membership and any bookings already there.
        m_body->insertWidget(m_body->indexOf(m_loyalty) + 1, m_addresses);
    }
    if (!sections || (m_bookings && m_bookings->customerId() != value->customer.id)) {
        delete m_bookings;
        m_bookings = nullptr;
    }
    // An existing section for the same customer is kept, and with it the length the user has
    // expanded the bookings to.
    if (sections && !m_bookings) {
        m_bookings = new BookingsSection(m_container, value->customer.id);
        m_body->insertWidget(
            m_body->indexOf(m_addresses ? static_cast<QWidget *>(m_addresses) : m_loyalty) + 1,
            m_bookings);
    }
    // slotWidget appends behind the stretch, so the slot is taken out and put back just before it.
    // With the state, top, loyalty and bookings items and the stretch, the count is 5 after
    // removal and the slot goes in at index 4. Sections added later are inserted above it.
    if (!m_orders) {
        m_orders = slotWidget(m_body);
        m_body->removeWidget(m_orders);
        m_body->insertWidget(m_body->count() - 1, m_orders);
    }
    const bool phoneWidth = kit::DashBreakpoints::isPhone(this);
    // The phone layout is part of the comparison, so the same orders are rebuilt when a pass finds
    // the width class changed.
    QStringList ordersShown{t.language(), QString::number(sections), QString::number(phoneWidth)};
    if (value)
        for (const api::CustomerOrder &order : value->recentOrders)
            ordersShown << order.toString();
    if (m_ordersShown.changed(ordersShown)) {
        QPointer<CustomerSheet> self(this);
        const selling::OrderOpen open = [self](const QString &orderId) {
            if (self)
                self->openOrder(orderId);
        };
        setContent(m_orders, sections
                                 ? recentOrders(m_container, value->recentOrders, open, phoneWidth)
                                 : nullptr);
    }
}

// A read-only sheet gives way to the order, while an ordinary one stays open. The callback is
// copied first because closing pops the route and the sheet's members may be gone afterwards; an
// empty callback opens nothing.
void CustomerSheet::openOrder(const QString &orderId)
{
    const selling::OrderOpen open = m_options.openOrder;
    if (m_options.readOnly)
        close();
    if (open)
        open(orderId);
}

// The customer is absent while it loads, after a failed first load and without the right to view,
// and then there is nothing to edit.
void CustomerSheet::edit()
{
    if (!m_customer)
        return;
    showCustomerDialog(this, m_container, m_customer, {});
}

void CustomerSheet::merge()
{
    if (!m_customer)
        return;
    QPointer<CustomerSheet> self(this);
    // The dialog reports the surviving customer and the sheet moves on to it. If the survivor is
    // the one already shown, switchTo returns without doing anything.
    showMergeDialog(this, m_container, *m_customer, [self](const api::CustomerDetail &survivor) {
        if (self)
            self->switchTo(survivor.customer.id);
    });
}

// Asks first, then sends the request in the background. The flag refuses a second erase while one
// is under way.
void CustomerSheet::erase()
{
    if (!m_customer || m_erasing)
        return;
    const state::Translator t = m_container.read(state::tProvider);
    // Copied because each pass resets m_customer, and the confirmed erase must hit the customer
    // named in the question even if the sheet has changed since.
    const api::Customer customer = *m_customer;
    auto *confirm = kit::showDashConfirm(
        this,
        selling::translateWith(t, QStringLiteral("customers.eraseTitle"),
                               {{"name", customer.name}}),
        t(QStringLiteral("customers.eraseBody")), t(QStringLiteral("customers.erase")), {}, true);
    QPointer<CustomerSheet> self(this);
    confirm->onFinished([self, customer](const std::optional<QVariant> &result) {
        // Dismissing the dialog gives no result and declining gives false; either ends here, as
        // does a sheet that has gone in the meantime.
        if (!result || !result->toBool() || !self)
            return;
        // Set before the pass so that the rebuilt erase button shows the request is running.
        self->m_erasing = true;
        self->apply();
        // Made while the sheet is known to exist and then moved into the task, which can thus
        // invalidate the queries without the sheet.
        state::StaleMarker invalidate(self->m_container, stale::erasure());
        const state::Translator t = self->m_container.read(state::tProvider);
        auto task = sendErase(self, &self->m_container, customer.id, std::move(invalidate), t);
        platform::runDetached(
            std::move(task), self.data(), "erase the customer", [self, t](bool erased) {
                if (!self)
                    return;
                // Cleared before either outcome is handled. Success closes the sheet with no
                // further pass; failure, already reported by sendErase, needs one to make the
                // erase button usable again.
                self->m_erasing = false;
                if (erased) {
                    kit::DashToast::success(self, t(QStringLiteral("customers.erased")));
                    self->close();
                    return;
                }
                self->apply();
            });
    });
}

kit::DashOverlayRoute *showCustomerSheet(QWidget *context, platform::ProviderContainer &container,
                                         const QString &id, CustomerSheetOptions options)
{
    // The id and options are captured by value, so the builder doesn't depend on the caller's
    // arguments; the container is held by reference. The route goes to the sheet so that it can
    // close itself.
    return kit::showDashSidePanel(
        context,
        [&container, id, options](kit::DashOverlayRoute *route) {
            return new CustomerSheet(container, id, options, route);
        },
        672, true);
}

} // namespace velto::customers
