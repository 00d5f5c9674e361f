// The branch plan as the builder edits it: device slots (tills, waiter handsets, kitchen
// screens), receipt and kitchen printers and kitchen sections, each placed on the canvas, plus the
// branch-wide switch that lets the till print kitchen tickets. Values are plain and copied, with
// no equality of their own: code that must tell "unchanged" holds them through a shared pointer
// to const and compares pointers; contents compare through their JSON form.
//
// The JSON form (toJson/fromJson) is fixed key by key: the demo service stores saved plans in it.
#pragma once

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <stdexcept>

namespace velto::state {

// A plan JSON that lacks a required key or holds a value of another type.
class PlanFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct BuilderDevice
{
    QString id;
    QString kind; // "pos", "waiter" or "kitchen"; other texts stay as read
    QString name; // as typed, untrimmed
    std::optional<QString> receiptPrinterId;
    std::optional<QString> deviceId; // the registered device filling the slot
    double x = 0;
    double y = 0;

    [[nodiscard]] static BuilderDevice fromJson(const boost::json::object &object);
    [[nodiscard]] boost::json::object toJson() const;
};

struct BuilderPrinter
{
    QString id;
    QString role;       // "receipt" or "kitchen"
    QString name;       // as typed, untrimmed
    QString connection; // "network", "usb" or "bluetooth"
    std::optional<QString> brand;
    std::optional<QString> ip;
    std::optional<qint64> port;
    qint64 paperMm = 80;
    std::optional<QString> hostDeviceId; // the slot a usb or bluetooth printer hangs on
    double x = 0;
    double y = 0;

    [[nodiscard]] bool network() const { return connection == QLatin1String("network"); }
    [[nodiscard]] static BuilderPrinter fromJson(const boost::json::object &object);
    [[nodiscard]] boost::json::object toJson() const;
};

struct BuilderSection
{
    QString id;
    QString name; // as typed, untrimmed
    bool isDefault = false;
    QList<QString> categoryIds;
    QList<QString> screenIds;  // kitchen screen slots showing the section
    QList<QString> printerIds; // kitchen printers printing its tickets
    double x = 0;
    double y = 0;

    [[nodiscard]] static BuilderSection fromJson(const boost::json::object &object);
    [[nodiscard]] boost::json::object toJson() const;
};

struct BuilderPlan
{
    QList<BuilderDevice> devices;
    QList<BuilderPrinter> printers;
    QList<BuilderSection> sections;
    bool tillPrintsKitchen = false;

    // The first piece with that id, or nullptr; valid until the plan changes.
    [[nodiscard]] const BuilderDevice *device(const QString &id) const;
    [[nodiscard]] const BuilderPrinter *printer(const QString &id) const;
    [[nodiscard]] const BuilderSection *section(const QString &id) const;
    // No slot, printer or section; tillPrintsKitchen does not count.
    [[nodiscard]] bool isEmpty() const;

    // Missing lists read as empty and a missing "till_prints_kitchen" as false; a missing
    // required key or a value of the wrong type is a PlanFormatError.
    [[nodiscard]] static BuilderPlan fromJson(const boost::json::object &object);
    // Every key is written, absent optional values as null, positions as reals.
    [[nodiscard]] boost::json::object toJson() const;
};

// A dotted IPv4 address: four numbers 0-255 without leading zeros, nothing around them. The
// caller trims.
[[nodiscard]] bool isIpv4Address(const QString &text);

// The kitchen routing mode a plan implies: "off", "till", "kds" or "both".
[[nodiscard]] QString routingModeFor(const BuilderPlan &plan);

} // namespace velto::state
