// The panel of one device slot: its name, its receipt printer or the sections it shows, the
// registered device that fills it with that device's presence, and its set-up code.
#include "admin/builder/canvas/presence_dot.h"
#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/inspector_panels.h"
#include "admin/builder/inspector_parts.h"
#include "admin/builder/setup_code.h"

#include "kit/foundation/styled_label.h"
#include "kit/select.h"

#include "admin/data/plan_words.h"
#include "design/tokens/colors.h"
#include "design/tokens/spacing.h"
#include "design/tokens/typography.h"
#include "platform/provider_container.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/presence.h"
#include "state/i18n/providers.h"
#include "state/scope/state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::DashType;
using design::VeltoColors;
using design::VeltoSpace;

// Stands for "none" in both selects of this panel. The handlers turn it back into std::nullopt
// before the plan is edited, and they tell it from a real choice by this text alone, so it must
// never equal a printer or device id.
const QString kNoSlotChoice = QStringLiteral("__none__");

// The edit works on the plan it is given when it runs, not on the one the panel was drawn from, so
// changes made in between are kept. Slots with another id pass through as they are, and if no slot
// has the id any more, none changes.
PlanEdit slotEdit(const QString &id,
                  std::function<state::BuilderDevice::Change(const state::BuilderDevice &)> edit)
{
    return [id, edit = std::move(edit)](const state::PlanPtr &plan) {
        return state::sharePlan(plan->mapDevices([&](const state::BuilderDevice &device) {
            return device.id == id ? device.copyWith(edit(device)) : device;
        }));
    };
}

// Bound to one slot id for life. Each update() throws the blocks away and builds them anew from
// the props, except for the name field and the set-up code, which are kept so that a rebuild loses
// neither the typed text nor the code widget.
class DeviceInspector : public LaidOutPanel
{
public:
    DeviceInspector(platform::ProviderContainer &container, QString id, QWidget *parent)
        : LaidOutPanel(container, parent)
        , m_id(std::move(id))
    {}

    void update(const InspectorProps &props) override
    {
        // A slot that has left the plan ends the update before clear(), so the last layout stays
        // as it was instead of going blank halfway.
        const state::BuilderDevice *found = props.plan->device(m_id);
        if (!found)
            return;
        const state::BuilderDevice slot = *found;
        clear();
        const state::Translator t = m_container.read(state::tProvider);
        // The callbacks below outlast this call, so they hold copies of the function and the id
        // rather than the props reference.
        const auto change = props.change;
        const QString id = m_id;
        add(inspectorHeading(slotKindLabel(t, slot.kind), slot.name, this));

        CommitField *name
            = commitField(QStringLiteral("bb-name"), t(QStringLiteral("builder.name")), slot.name);
        // After the first update commitField() gives back the kept field and ignores the value
        // passed to it, so a name changed elsewhere reaches the field through this call.
        name->setValue(slot.name);
        name->setFieldEnabled(props.editing);
        // Set again on each update, so that the kept field calls the change function of the latest
        // props.
        name->setOnCommit([change, id](const QString &text) {
            change(slotEdit(id, [text](const state::BuilderDevice &) {
                state::BuilderDevice::Change edit;
                edit.name = text;
                return edit;
            }));
        });
        add(name);

        // The kind decides the middle block: "pos" and "waiter" slots get the receipt printer,
        // "kitchen" slots get the sections, and a slot of another kind gets neither.
        const bool front
            = slot.kind == QLatin1String("pos") || slot.kind == QLatin1String("waiter");
        if (front)
            add(receiptsGroup(props, slot, t));
        if (slot.kind == QLatin1String("kitchen"))
            add(showsGroup(props, t));
        add(deviceGroup(props, slot, t));
        if (props.editing) {
            add(inspectorRemoveButton(
                t(QStringLiteral("builder.removePiece")),
                [remove = props.remove, key = state::pieceKey(state::PieceKind::Device, m_id)] {
                    if (remove)
                        remove({key});
                },
                this));
        }
    }

private:
    QWidget *receiptsGroup(const InspectorProps &props, const state::BuilderDevice &slot,
                           const state::Translator &t)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.receipts")), {}, this);
        group->setObjectName(QStringLiteral("bb-receipts"));
        std::vector<kit::DashOption> options{
            kit::dashOption(kNoSlotChoice, t(QStringLiteral("builder.noPrinter")))};
        for (const state::BuilderPrinter &printer : props.plan->printers) {
            if (printer.role == QLatin1String("receipt"))
                options.push_back(kit::dashOption(printer.id, printer.name));
        }
        // The "none" entry is already in the list, so a size of 1 means that no printer of the
        // plan has the role "receipt". Printers with other roles do not count.
        if (options.size() == 1) {
            group->add(
                new InspectorEmptyBox(t(QStringLiteral("builder.noReceiptPrinters")), group));
            return group;
        }
        auto *select
            = new kit::DashSelect(std::move(options), t(QStringLiteral("builder.receipts")), group);
        select->setObjectName(QStringLiteral("bb-receipt-select"));
        select->setValue(slot.receiptPrinterId.value_or(kNoSlotChoice));
        select->setSelectEnabled(props.editing);
        const state::PieceRef me{state::PieceKind::Device, m_id};
        select->setOnChanged([change = props.change, me](const QVariant &value) {
            const QString chosen = value.toString();
            // Clearing writes the slot's own field, because there is no second piece to link to.
            // Choosing a printer goes through addLink() instead, with this slot as the start of
            // the link and the printer as its end.
            if (chosen == kNoSlotChoice) {
                change(slotEdit(me.id, [](const state::BuilderDevice &) {
                    state::BuilderDevice::Change edit;
                    edit.receiptPrinterId = std::nullopt;
                    return edit;
                }));
                return;
            }
            const state::PieceRef printer{state::PieceKind::Printer, chosen};
            change([me, printer](const state::PlanPtr &plan) {
                return state::addLink(plan, me, printer);
            });
        });
        group->add(select);
        return group;
    }

    QWidget *showsGroup(const InspectorProps &props, const state::Translator &t)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.showsSections")), {}, this);
        group->setObjectName(QStringLiteral("bb-shows-sections"));
        if (props.plan->sections.isEmpty())
            group->add(new InspectorEmptyBox(t(QStringLiteral("builder.noSections")), group));
        const state::PieceRef me{state::PieceKind::Device, m_id};
        // The section holds this link in its screenIds, so the tick is read from there and not
        // from the slot. The link runs from the section to the device, and adding and removing
        // must both name the two ends in that order.
        for (const state::BuilderSection &section : props.plan->sections) {
            const state::PieceRef from{state::PieceKind::Section, section.id};
            group->add(new InspectorCheckRow(
                section.screenIds.contains(m_id), section.name, {}, props.editing,
                [change = props.change, from, me](bool on) {
                    change([from, me, on](const state::PlanPtr &plan) {
                        return on ? state::addLink(plan, from, me)
                                  : state::removeLink(
                                      plan, state::PlanLink{state::LinkKind::Shows, from, me});
                    });
                },
                false, group));
        }
        return group;
    }

    QWidget *deviceGroup(const InspectorProps &props, const state::BuilderDevice &slot,
                         const state::Translator &t)
    {
        auto *group = new InspectorGroup(t(QStringLiteral("builder.theDevice")),
                                         t(QStringLiteral("builder.theDeviceHint")), this);
        group->setObjectName(QStringLiteral("bb-the-device"));
        QHash<QString, api::PlanRegisteredDevice> registered;
        for (const api::PlanRegisteredDevice &device : props.registeredDevices)
            registered.insert(device.id, device);
        const auto presence = state::presenceOf(slot.deviceId, registered, props.now);
        // An empty label counts as no label: a device with the label "" and the code "K7" is shown
        // as "K7".
        const auto tagOf = [](const api::PlanRegisteredDevice &device) {
            return device.label && !device.label->isEmpty() ? *device.label : device.code;
        };
        QString label;
        state::TranslateOptions words;
        // Filled before the switch because the offline and the online text are both given these
        // words.
        if (presence.device)
            words.args["code"] = tagOf(*presence.device).toStdString();
        switch (presence.presence) {
        case state::Presence::Unclaimed:
            label = t(QStringLiteral("builder.notSetUp"));
            break;
        case state::Presence::Offline:
            words.args["when"]
                = m_container.read(state::formatProvider)
                      .fmtStamp(state::DateValue(state::Instant(presence.device->lastSeenAt)),
                                state::Instant(props.now))
                      .toStdString();
            label = t(QStringLiteral("builder.lastSeen"), words);
            break;
        case state::Presence::Online:
            label = t(QStringLiteral("builder.onlineAs"), words);
            break;
        }
        group->add(new builder::PresenceDot(state::presenceTone(presence.presence), label, group));

        // Another slot holding a registered device, by that device's id.
        std::map<QString, QString> elsewhere;
        for (const state::BuilderDevice &other : props.plan->devices) {
            // This slot's own device is left out, so the option chosen here is not marked as being
            // in another place.
            if (other.id != m_id && other.deviceId)
                elsewhere[*other.deviceId] = other.name;
        }
        // A kitchen slot is filled by a registered device of the kind "kds"; for other slots the
        // two kinds have the same name. Comparing slot.kind directly would leave the "kds" devices
        // out of a kitchen slot's list.
        const QString wanted
            = slot.kind == QLatin1String("kitchen") ? QStringLiteral("kds") : slot.kind;
        std::vector<kit::DashOption> options{
            kit::dashOption(kNoSlotChoice, t(QStringLiteral("builder.noDevice")))};
        for (const api::PlanRegisteredDevice &device : props.registeredDevices) {
            if (device.kind != wanted)
                continue;
            QString text = tagOf(device);
            // A device held by another slot stays on offer, with that slot's name after its own,
            // and choosing it moves it here.
            if (const auto held = elsewhere.find(device.id); held != elsewhere.end()) {
                state::TranslateOptions in;
                in.args["name"] = held->second.toStdString();
                text += QStringLiteral(" · ") + t(QStringLiteral("builder.inPlace"), in);
            }
            options.push_back(kit::dashOption(device.id, text));
        }
        // With no registered device of the wanted kind only the "none" entry is there, and the
        // select is left out. The presence line and the set-up code still appear.
        if (options.size() > 1) {
            auto *select = new kit::DashSelect(std::move(options),
                                               t(QStringLiteral("builder.assignDevice")), group);
            select->setObjectName(QStringLiteral("bb-device-select"));
            select->setValue(slot.deviceId.value_or(kNoSlotChoice));
            select->setSelectEnabled(props.editing);
            select->setOnChanged([change = props.change, id = m_id](const QVariant &value) {
                const QString chosen = value.toString();
                change([id, chosen](const state::PlanPtr &plan) {
                    // One registered device fills at most one slot: it leaves any other.
                    return state::sharePlan(plan->mapDevices([&](const state::BuilderDevice &d) {
                        // Both sides of a move are one edit of the plan. If d2 holds tablet t1 and
                        // t1 is chosen for d1, d1 receives t1, d2 is emptied and the other slots
                        // are returned as they are. Choosing "none" empties this slot alone, which
                        // is why the second branch tests for it.
                        state::BuilderDevice::Change edit;
                        if (d.id == id)
                            edit.deviceId = chosen == kNoSlotChoice
                                                ? state::OptionalChange<QString>(std::nullopt)
                                                : state::OptionalChange<QString>(chosen);
                        else if (chosen != kNoSlotChoice && d.deviceId == chosen)
                            edit.deviceId = std::nullopt;
                        else
                            return d;
                        return d.copyWith(edit);
                    }));
                });
            });
            group->add(select);
        }
        // A kept code widget is found again by its object name. clear() has already moved it out
        // of the old group and back to the panel, so it is still among the panel's children while
        // the old group is not.
        auto *code = findChild<SetupCode *>(QStringLiteral("bb-code-") + m_id);
        if (!code) {
            code = new SetupCode(m_container, props.branchId, m_id,
                                 props.savedDeviceIds.contains(m_id), this);
            // Must be kept before the next clear(), which would otherwise delete the code together
            // with the group it sits in.
            keep(code);
        }
        // Passed on each update and not just at construction, because the kept widget outlives the
        // moment when its slot's id joins savedDeviceIds.
        code->setEnabledSlot(props.savedDeviceIds.contains(m_id));
        group->add(code);
        // clear() hid the kept widget when it took it out of the old group, and putting it into a
        // new one does not undo that.
        code->show();
        return group;
    }

    QString m_id;
};

} // namespace

// The panel has no blocks until its first update(). The slot id is part of the object name, so the
// panels of two slots can be told apart.
InspectorPanel *makeDeviceInspector(platform::ProviderContainer &container, const QString &slotId,
                                    QWidget *parent)
{
    auto *panel = new DeviceInspector(container, slotId, parent);
    panel->setObjectName(QStringLiteral("bb-device-") + slotId);
    return panel;
}

} // namespace velto::admin
