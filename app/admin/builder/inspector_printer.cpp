// The panel of one printer: its name, how it connects (address and port, or the slot it is
// plugged into), brand and paper, and the sections or tills it prints for.
#include "admin/builder/inspector_commit_field.h"
#include "admin/builder/inspector_fields.h"
#include "admin/builder/inspector_panels.h"
#include "admin/builder/inspector_parts.h"

#include "kit/controls.h"
#include "kit/select.h"

#include "admin/data/plan_words.h"
#include "design/tokens/spacing.h"
#include "platform/provider_container.h"
#include "state/branch_plan/edits.h"
#include "state/branch_plan/presence.h"
#include "state/i18n/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto::admin {

namespace {

using design::VeltoSpace;

// The menu entry for "no value". It exists only in the selects: reading turns an empty optional
// into it, and onChanged turns it back into std::nullopt, so it must never reach the plan or equal
// a device's id.
const QString kNoChoice = QStringLiteral("__none__");

// The plan with this printer replaced by `edit` of it.
PlanEdit
printerEdit(const QString &id,
            std::function<state::BuilderPrinter::Change(const state::BuilderPrinter &)> edit)
{
    // Nothing happens until the builder calls this with a plan, which may be newer than the one
    // the panel was laid out from. So `edit` should capture just the new input and read anything
    // else from the printer it is given. If the id is no longer in the plan, each printer is
    // handed back as it was.
    return [id, edit = std::move(edit)](const state::PlanPtr &plan) {
        return state::sharePlan(plan->mapPrinters([&](const state::BuilderPrinter &printer) {
            return printer.id == id ? printer.copyWith(edit(printer)) : printer;
        }));
    };
}

// Stacks the field under its label in a new box. The field may come without a parent, as the
// selects do here; the box becomes its owner.
QWidget *labelled(const QString &label, QWidget *field, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VeltoSpace::sm);
    column->addWidget(inspectorFieldLabel(label, box));
    field->setParent(box);
    column->addWidget(field);
    return box;
}

// Holds the printer's id and looks the printer up again on each update, so it has no copy that
// could grow stale. The name field and the address row survive from one update to the next; the
// menus, the check rows and the remove button are built anew. The callbacks capture `change`, ids
// and keys by value and never `this`, so they do not lean on the panel being alive.
class PrinterInspector : public LaidOutPanel
{
public:
    PrinterInspector(platform::ProviderContainer &container, QString id, QWidget *parent)
        : LaidOutPanel(container, parent)
        , m_id(std::move(id))
    {}

    void update(const InspectorProps &props) override
    {
        const state::BuilderPrinter *found = props.plan->printer(m_id);
        // The printer is gone from the plan. Returning before clear() leaves the last layout
        // standing instead of an empty panel.
        if (!found)
            return;
        // A copy, so the rest of the layout does not depend on a pointer into the plan's own
        // storage.
        const state::BuilderPrinter printer = *found;
        clear();
        const state::Translator t = m_container.read(state::tProvider);
        // Copied for the callbacks, which run long after this call, when the `props` reference may
        // no longer be valid.
        const auto change = props.change;
        const QString id = m_id;
        add(inspectorHeading(printerRoleLabel(t, printer.role), printer.name, this));

        CommitField *name = commitField(QStringLiteral("bb-name"),
                                        t(QStringLiteral("builder.name")), printer.name);
        // The field outlives the layout, so its value, its enabled state and its callback are all
        // set again each time. Without that it would go on calling the `change` of an earlier
        // update.
        name->setValue(printer.name);
        name->setFieldEnabled(props.editing);
        name->setOnCommit([change, id](const QString &text) {
            change(printerEdit(id, [text](const state::BuilderPrinter &) {
                state::BuilderPrinter::Change edit;
                edit.name = text;
                return edit;
            }));
        });
        add(name);

        add(connectionGroup(props, printer, t));
        // For other connections the row, once made, is simply not added, and placed() hides it.
        if (printer.network())
            add(addressRow(props, printer, t));

        // The brand and paper controls can be rebuilt each time because they hold a choice, not
        // half-typed text.
        auto *pair = new QWidget;
        auto *halves = new QHBoxLayout(pair);
        halves->setContentsMargins(0, 0, 0, 0);
        halves->setSpacing(VeltoSpace::lg);
        // In each option the first argument is the value written to the plan and the second the
        // words shown.
        std::vector<kit::DashOption> brands{
            kit::dashOption(kNoChoice, t(QStringLiteral("builder.brandOther"))),
            kit::dashOption(QStringLiteral("epson"), QStringLiteral("Epson")),
            kit::dashOption(QStringLiteral("star"), QStringLiteral("Star"))};
        auto *brand = new kit::DashSelect(std::move(brands), t(QStringLiteral("builder.brand")));
        brand->setObjectName(QStringLiteral("bb-brand"));
        brand->setValue(printer.brand.value_or(kNoChoice));
        brand->setSelectEnabled(props.editing);
        brand->setOnChanged([change, id](const QVariant &value) {
            const QString chosen = value.toString();
            change(printerEdit(id, [chosen](const state::BuilderPrinter &) {
                state::BuilderPrinter::Change edit;
                // "Other" is written as an explicit empty change. Leaving edit.brand alone would
                // mean something else: the name edit above does just that, and the brand stays as
                // it is.
                edit.brand = chosen == kNoChoice ? state::OptionalChange<QString>(std::nullopt)
                                                 : state::OptionalChange<QString>(chosen);
                return edit;
            }));
        });
        halves->addWidget(labelled(t(QStringLiteral("builder.brand")), brand, pair), 1);
        std::vector<kit::DashOption> widths;
        // The option's value is the number itself, so it can be matched with printer.paperMm.
        // Choosing 80 shows the label made with n = 80, comes back as a QVariant, and is read with
        // toLongLong() as 80.
        for (const qint64 mm : {58, 80}) {
            state::TranslateOptions n;
            n.args["n"] = mm;
            widths.push_back(kit::dashOption(mm, t(QStringLiteral("builder.mm"), n)));
        }
        auto *paper = new kit::DashSegmentedControl(std::move(widths));
        paper->setObjectName(QStringLiteral("bb-paper"));
        paper->setLabel(t(QStringLiteral("builder.paper")));
        paper->setValue(printer.paperMm);
        paper->setExpand(true);
        paper->setControlEnabled(props.editing);
        paper->setOnChanged([change, id](const QVariant &value) {
            const qint64 mm = value.toLongLong();
            change(printerEdit(id, [mm](const state::BuilderPrinter &) {
                state::BuilderPrinter::Change edit;
                edit.paperMm = mm;
                return edit;
            }));
        });
        // The widths read whole: the brand's menu gives way, whatever the scroll bar takes.
        paper->setMinimumWidth(paper->sizeHint().width());
        halves->addWidget(labelled(t(QStringLiteral("builder.paper")), paper, pair));
        add(pair);

        add(printsForGroup(props, printer, t));
        // A plan that is not being edited gets no remove button at all, whereas the other controls
        // stay visible but disabled.
        if (props.editing) {
            add(inspectorRemoveButton(
                t(QStringLiteral("builder.removePiece")),
                [remove = props.remove, key = state::pieceKey(state::PieceKind::Printer, m_id)] {
                    if (remove)
                        remove({key});
                },
                this));
        }
    }

private:
    // The choice of connection, and for a printer that is not on the network also the device it is
    // plugged into. Choosing another way changes the plan, and the next update decides from
    // printer.network() which of the host menu and the address row appears.
    QWidget *connectionGroup(const InspectorProps &props, const state::BuilderPrinter &printer,
                             const state::Translator &t)
    {
        const auto change = props.change;
        const QString id = m_id;
        auto *group = new InspectorGroup(t(QStringLiteral("builder.connectsBy")), {}, this);
        std::vector<kit::DashOption> ways;
        for (const char *way : {"network", "usb", "bluetooth"})
            ways.push_back(kit::dashOption(QString::fromLatin1(way),
                                           connectionLabel(t, QString::fromLatin1(way))));
        auto *connection = new kit::DashSegmentedControl(std::move(ways), group);
        connection->setObjectName(QStringLiteral("bb-connection"));
        connection->setLabel(t(QStringLiteral("builder.connectsBy")));
        connection->setExpand(true);
        connection->setValue(printer.connection);
        connection->setControlEnabled(props.editing);
        connection->setOnChanged([change, id](const QVariant &value) {
            const QString way = value.toString();
            // Reads `current`, not the printer shown, because the port depends on the plan at the
            // moment of the edit. A port of 9101 stays when network is chosen; usb clears it, and
            // going back to network then gives 9100. The address and the host device are not
            // touched here.
            change(printerEdit(id, [way](const state::BuilderPrinter &current) {
                state::BuilderPrinter::Change edit;
                edit.connection = way;
                // A network printer keeps its port (9100 when it had none); others have none.
                edit.port = way == QLatin1String("network")
                                ? state::OptionalChange<qint64>(
                                    current.port.value_or(kDefaultPrinterPort))
                                : state::OptionalChange<qint64>(std::nullopt);
                return edit;
            }));
        });
        group->add(connection);
        if (!printer.network()) {
            std::vector<kit::DashOption> hosts{
                kit::dashOption(kNoChoice, t(QStringLiteral("builder.pickDevice")))};
            // Every device of the plan is offered as a host, whatever its kind, unlike the receipt
            // rows in printsForGroup().
            for (const state::BuilderDevice &device : props.plan->devices)
                hosts.push_back(kit::dashOption(device.id, device.name));
            auto *host
                = new kit::DashSelect(std::move(hosts), t(QStringLiteral("builder.pluggedInto")));
            host->setObjectName(QStringLiteral("bb-host-select"));
            // A printer without a host shows the "pick a device" entry.
            host->setValue(printer.hostDeviceId.value_or(kNoChoice));
            host->setSelectEnabled(props.editing);
            host->setOnChanged([change, id](const QVariant &value) {
                const QString chosen = value.toString();
                change(printerEdit(id, [chosen](const state::BuilderPrinter &) {
                    state::BuilderPrinter::Change edit;
                    edit.hostDeviceId = chosen == kNoChoice
                                            ? state::OptionalChange<QString>(std::nullopt)
                                            : state::OptionalChange<QString>(chosen);
                    return edit;
                }));
            });
            group->add(labelled(t(QStringLiteral("builder.pluggedInto")), host, group));
        }
        return group;
    }

    // The address and port fields, kept while the panel lives so what is typed stays.
    QWidget *addressRow(const InspectorProps &props, const state::BuilderPrinter &printer,
                        const state::Translator &t)
    {
        const auto change = props.change;
        const QString id = m_id;
        // True on the first call, and again if the row has been deleted, since m_address is a
        // QPointer. Otherwise the same row and fields are used again.
        if (!m_address) {
            m_address = new QWidget(this);
            m_address->setObjectName(QStringLiteral("bb-address-row"));
            auto *line = new QHBoxLayout(m_address);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(VeltoSpace::md);
            CommitField *ip = commitField(QStringLiteral("bb-ip"), t(QStringLiteral("builder.ip")),
                                          printer.ip.value_or(QString()));
            // Starts empty because the port is filled in below on each call, the first included.
            CommitField *port = commitField(QStringLiteral("bb-port"),
                                            t(QStringLiteral("builder.port")), QString());
            // Moved under the row so that they are found there by name and are shown, hidden and
            // deleted along with it.
            ip->setParent(m_address);
            port->setParent(m_address);
            line->addWidget(ip, 1, Qt::AlignTop);
            line->addWidget(port, 0, Qt::AlignTop);
            // Without this clear() would delete the row, and with it whatever is being typed.
            keep(m_address);
        }
        // The fields are looked up by object name and used without a null check, so these names
        // must stay equal to the keys given to commitField() above.
        auto *ip = m_address->findChild<CommitField *>(QStringLiteral("bb-ip"));
        auto *port = m_address->findChild<CommitField *>(QStringLiteral("bb-port"));
        ip->setValue(printer.ip.value_or(QString()));
        ip->setPlaceholder(QStringLiteral("192.168.1.40"));
        // Addresses and digits keep their order even when the interface runs from right to left.
        ip->setLeftToRight(true);
        ip->setFieldEnabled(props.editing);
        ip->setOnCommit([change, id](const QString &text) {
            change(printerEdit(id, [text](const state::BuilderPrinter &) {
                state::BuilderPrinter::Change edit;
                // What is stored is the result of committedAddress(), not the raw text; the port
                // goes through parsePort() in the same way.
                edit.ip = state::OptionalChange<QString>(committedAddress(text));
                return edit;
            }));
        });
        // A printer without a port shows the default here, but showing it writes nothing: the
        // plan's port stays empty until an edit sets it.
        port->setValue(QString::number(printer.port.value_or(kDefaultPrinterPort)));
        port->setLeftToRight(true);
        port->setFieldEnabled(props.editing);
        port->setFixedWidth(88);
        port->setOnCommit([change, id](const QString &text) {
            const qint64 number = parsePort(text);
            change(printerEdit(id, [number](const state::BuilderPrinter &) {
                state::BuilderPrinter::Change edit;
                edit.port = number;
                return edit;
            }));
        });
        return m_address;
    }

    // These links are kept on the other end, in a section's printerIds or a device's
    // receiptPrinterId. That is why the rows use addLink and removeLink and not printerEdit(), and
    // why both put the section or device first and this printer second.
    QWidget *printsForGroup(const InspectorProps &props, const state::BuilderPrinter &printer,
                            const state::Translator &t)
    {
        const auto change = props.change;
        const state::PieceRef me{state::PieceKind::Printer, m_id};
        // The role decides which links are offered: a kitchen printer gets a row for each section,
        // any other role gets rows for devices.
        if (printer.role == QLatin1String("kitchen")) {
            auto *group = new InspectorGroup(t(QStringLiteral("builder.printsSections")), {}, this);
            group->setObjectName(QStringLiteral("bb-prints-sections"));
            if (props.plan->sections.isEmpty())
                group->add(new InspectorEmptyBox(t(QStringLiteral("builder.noSections")), group));
            for (const state::BuilderSection &section : props.plan->sections) {
                const state::PieceRef from{state::PieceKind::Section, section.id};
                // Checked when the section lists this printer. printerIds can hold several, so one
                // section may be checked in the panels of several printers.
                group->add(new InspectorCheckRow(
                    section.printerIds.contains(m_id), section.name, {}, props.editing,
                    [change, from, me](bool on) {
                        // The link is added or removed in the plan passed in at that moment.
                        // Adding needs only the two ends, while removing must also name the kind
                        // of link.
                        change([from, me, on](const state::PlanPtr &plan) {
                            return on ? state::addLink(plan, from, me)
                                      : state::removeLink(
                                          plan, state::PlanLink{state::LinkKind::Prints, from, me});
                        });
                    },
                    false, group));
            }
            return group;
        }
        auto *group = new InspectorGroup(t(QStringLiteral("builder.printsFor")), {}, this);
        group->setObjectName(QStringLiteral("bb-prints-for"));
        for (const state::BuilderDevice &device : props.plan->devices) {
            // Only these two kinds get a row for receipts; other devices are passed over.
            if (device.kind != QLatin1String("pos") && device.kind != QLatin1String("waiter"))
                continue;
            const state::PieceRef slot{state::PieceKind::Device, device.id};
            // A device has a single receiptPrinterId, so it is checked in the panel of one printer
            // at most. With receiptPrinterId "p1" the row is checked for printer "p1" and
            // unchecked for "p2".
            group->add(new InspectorCheckRow(
                device.receiptPrinterId == m_id, device.name, {}, props.editing,
                [change, slot, me](bool on) {
                    change([slot, me, on](const state::PlanPtr &plan) {
                        return on ? state::addLink(plan, slot, me)
                                  : state::removeLink(
                                      plan, state::PlanLink{state::LinkKind::Receipt, slot, me});
                    });
                },
                false, group));
        }
        return group;
    }

    // Set once in the constructor; another printer needs another panel.
    QString m_id;
    // Owned by Qt's parent chain, not by this pointer, which turns null by itself when the row is
    // deleted.
    QPointer<QWidget> m_address;
};

} // namespace

InspectorPanel *makePrinterInspector(platform::ProviderContainer &container,
                                     const QString &printerId, QWidget *parent)
{
    // The panel is empty until its first update(), which needs the plan to find the printer. The
    // object name carries the id, so printer "p1" gives "bb-printer-p1".
    auto *panel = new PrinterInspector(container, printerId, parent);
    panel->setObjectName(QStringLiteral("bb-printer-") + printerId);
    return panel;
}

} // namespace velto::admin
