// The branch plan as the builder edits it: device slots (tills, waiter handsets, kitchen
// screens), receipt and kitchen printers and kitchen sections, each placed on the canvas, plus the
// branch-wide switch that lets the till print kitchen tickets. Values are plain and copied, with
// no equality of their own: code that must tell "unchanged" holds them through a shared pointer
// to const (PlanPtr) and compares pointers; contents compare through samePlan (wire.h).
//
// The JSON form (toJson/fromJson) is fixed key by key: the demo service stores saved plans in it.
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringView>

#include <boost/json/object.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace velto::state {

// The kinds of the plan's pieces; the member's name ("device") begins the piece's key.
enum class PieceKind { Device, Printer, Section };
// A link: shows (section to kitchen screen), prints (section to kitchen printer), receipt (till or
// handset to receipt printer), host (usb or bluetooth printer to the slot it hangs on).
enum class LinkKind { Shows, Prints, Receipt, Host };
// Whether a slot's registered device is seen; the tone of the same name shows it.
enum class Presence { Online, Offline, Unclaimed };
enum class PresenceTone { Online, Offline, Unclaimed };
// The halo of a card while a link is drawn: soft on every card that takes it, strong under the
// pointer.
enum class CardRing { Soft, Strong };
// The worst finding about one piece.
enum class PieceProblem { Blocking, Warning };
// The starting presets, in the picker's order.
enum class Setup { Till, TillPrinter, TillScreen, Sections };
enum class ProblemCode {
    SectionNoOutput,
    SectionNoName,
    SectionDuplicateName,
    NoDefaultSection,
    PrinterNoHost,
    PrinterNoAddress,
    PieceNoName,
    PosNoReceiptPrinter,
    ScreenNoSection,
    KitchenPrinterUnused,
    NoPos,
};

// The member's name as the plan and its texts spell it: "device", "shows", "tillPrinter",
// "sectionNoOutput".
[[nodiscard]] QString memberName(PieceKind kind);
[[nodiscard]] QString memberName(LinkKind kind);
[[nodiscard]] QString memberName(Presence presence);
[[nodiscard]] QString memberName(Setup setup);
[[nodiscard]] QString memberName(ProblemCode code);
[[nodiscard]] QString memberName(PresenceTone tone);
[[nodiscard]] QString memberName(CardRing ring);
[[nodiscard]] QString memberName(PieceProblem problem);
// The enumeration's name, a dot and the member's: "PieceKind.device".
[[nodiscard]] QString toString(PieceKind kind);
[[nodiscard]] QString toString(LinkKind kind);
[[nodiscard]] QString toString(Presence presence);
[[nodiscard]] QString toString(Setup setup);
[[nodiscard]] QString toString(ProblemCode code);
[[nodiscard]] QString toString(PresenceTone tone);
[[nodiscard]] QString toString(CardRing ring);
[[nodiscard]] QString toString(PieceProblem problem);

// "device:" followed by the id: how selections and maps name a piece.
[[nodiscard]] QString pieceKey(PieceKind kind, const QString &id);

// One piece of a plan, named without holding it.
struct PieceRef
{
    PieceKind kind = PieceKind::Device;
    QString id;

    [[nodiscard]] QString key() const { return pieceKey(kind, id); }
    [[nodiscard]] QString toString() const { return key(); }
    // The kind before the first colon, the id (which may hold colons) after it; none when there
    // is no colon or the kind is not a piece kind's name.
    [[nodiscard]] static std::optional<PieceRef> parse(QStringView key);
    bool operator==(const PieceRef &) const = default;
};

// A relation between two pieces; plans do not store links, they are read from the fields that
// carry them (edits.h). Equal when the kinds and both ends' ids are: the ends' piece kinds follow
// from the link's kind.
struct PlanLink
{
    LinkKind kind = LinkKind::Shows;
    PieceRef from;
    PieceRef to;

    bool operator==(const PlanLink &other) const
    {
        return kind == other.kind && from.id == other.from.id && to.id == other.to.id;
    }
};

[[nodiscard]] size_t qHash(const PieceRef &ref, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const PlanLink &link, size_t seed = 0) noexcept;

// One optional field's part of a copyWith: left out it keeps the field, given a value it sets it,
// given none (std::nullopt) it clears it.
template<typename T> class OptionalChange
{
public:
    OptionalChange() = default;
    OptionalChange(T value)
        : m_given(true)
        , m_value(std::move(value))
    {}
    OptionalChange(std::optional<T> value)
        : m_given(true)
        , m_value(std::move(value))
    {}
    OptionalChange(std::nullopt_t)
        : m_given(true)
    {}

    [[nodiscard]] std::optional<T> applyTo(const std::optional<T> &old) const
    {
        return m_given ? m_value : old;
    }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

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

    struct Change
    {
        std::optional<QString> name{};
        OptionalChange<QString> receiptPrinterId{};
        OptionalChange<QString> deviceId{};
        std::optional<double> x{};
        std::optional<double> y{};
    };
    // The named fields replaced, the others kept; id and kind never change.
    [[nodiscard]] BuilderDevice copyWith(const Change &change) const;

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

    struct Change
    {
        std::optional<QString> name{};
        std::optional<QString> connection{};
        OptionalChange<QString> brand{};
        OptionalChange<QString> ip{};
        OptionalChange<qint64> port{};
        std::optional<qint64> paperMm{};
        OptionalChange<QString> hostDeviceId{};
        std::optional<double> x{};
        std::optional<double> y{};
    };
    // The named fields replaced, the others kept; id and role never change.
    [[nodiscard]] BuilderPrinter copyWith(const Change &change) const;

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

    struct Change
    {
        std::optional<QString> name{};
        std::optional<bool> isDefault{};
        std::optional<QList<QString>> categoryIds{};
        std::optional<QList<QString>> screenIds{};
        std::optional<QList<QString>> printerIds{};
        std::optional<double> x{};
        std::optional<double> y{};
    };
    // The named fields replaced, the others kept; the id never changes.
    [[nodiscard]] BuilderSection copyWith(const Change &change) const;

    [[nodiscard]] static BuilderSection fromJson(const boost::json::object &object);
    [[nodiscard]] boost::json::object toJson() const;
};

struct BuilderPlan
{
    QList<BuilderDevice> devices;
    QList<BuilderPrinter> printers;
    QList<BuilderSection> sections;
    bool tillPrintsKitchen = false;

    struct Change
    {
        std::optional<QList<BuilderDevice>> devices{};
        std::optional<QList<BuilderPrinter>> printers{};
        std::optional<QList<BuilderSection>> sections{};
        std::optional<bool> tillPrintsKitchen{};
    };
    [[nodiscard]] BuilderPlan copyWith(const Change &change) const;
    // The plan with `edit` applied to each piece of that kind, in order; the rest kept.
    [[nodiscard]] BuilderPlan
    mapDevices(const std::function<BuilderDevice(const BuilderDevice &)> &edit) const;
    [[nodiscard]] BuilderPlan
    mapPrinters(const std::function<BuilderPrinter(const BuilderPrinter &)> &edit) const;
    [[nodiscard]] BuilderPlan
    mapSections(const std::function<BuilderSection(const BuilderSection &)> &edit) const;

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

// Plans are shared, never changed: the draft, its history and every view hold the same value,
// and an edit that changes nothing hands back the very pointer it was given.
using PlanPtr = std::shared_ptr<const BuilderPlan>;

// The one empty plan (no pieces, the till switch off), for callers that have none yet.
[[nodiscard]] const PlanPtr &emptyPlan();
[[nodiscard]] PlanPtr sharePlan(BuilderPlan plan);

// A dotted IPv4 address: four numbers 0-255 without leading zeros, nothing around them. The
// caller trims.
[[nodiscard]] bool isIpv4Address(const QString &text);

// The kitchen routing mode a plan implies: "off", "till", "kds" or "both".
[[nodiscard]] QString routingModeFor(const BuilderPlan &plan);

} // namespace velto::state
