// The order sheet: one order in a side panel — reference, status and time, who took it, how it
// was paid, the void and refused-reward notices, the lines with combos, add-ons, deals, staff
// drinks, rewards and ingredients, and the money summary with cost of goods.
#pragma once

#include "orders/data/lines.h"

#include "api/client/delivery.h"
#include "api/client/inventory.h"
#include "design/tokens/colors.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"
#include "state/ports/till.h"

#include "kit/foundation/overlay_layer.h"
#include "kit/overlays.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
} // namespace velto::kit

namespace velto::pages {
class ReadMarkLine;
} // namespace velto::pages

namespace velto::orders {

class SheetLine;
class SheetLineShapes;
struct SheetLinePill;
struct SheetLineText;

struct SummaryLine
{
    QString key; // stable element key
    QString label;
    QString value;
    bool strong = false;
    bool struck = false;
};

// The text with its spaces made no-break, so an amount never breaks across lines.
[[nodiscard]] QString noBreak(QString text);

// The money summary of an order, in display order.
[[nodiscard]] std::vector<SummaryLine> orderSummaryLines(state::CatalogPort &rules,
                                                         const state::Translator &t,
                                                         const state::DashFormat &format,
                                                         const api::OrderFull &order);

// "voided", "cancelled", "rejected", "refunded" → danger, "pending" → warning, else success.
[[nodiscard]] design::DashTone orderStatusTone(const QString &status);
[[nodiscard]] QString orderStatusLabel(const state::Translator &t, const QString &status);
[[nodiscard]] QString channelLabel(const state::Translator &t, const QString &channel);

// A small rounded chip with the channel's icon ("store" in the mall, "bike" otherwise) and a label.
class DeliveryChannelBadge : public QWidget
{
    Q_OBJECT
public:
    DeliveryChannelBadge(const QString &channel, const QString &label, QWidget *parent = nullptr);
    [[nodiscard]] const QString &icon() const { return m_icon; }
    [[nodiscard]] const QString &label() const { return m_label; }
    // Whole, it shows the icon and the label; squeezed, the icon alone, then nothing (the label
    // stays its accessible name and tool tip).
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_icon;
    QString m_label;
    static constexpr int kIconSize = 12;
    QWidget *m_iconWidget = nullptr;
    QLabel *m_text = nullptr;
};
// The direction of the first strong character; none for a text without one.
[[nodiscard]] std::optional<Qt::LayoutDirection> textDirectionOf(const QString &text);

// One step of a delivery's progress.
struct DeliveryStep
{
    QString name;
    QString labelKey;
    std::optional<api::ApiDateTime> at;
    bool done = false;
    bool connectorDone = false;
    bool last = false;
};

// The six steps in their fixed order; none for a cancelled or rejected delivery.
[[nodiscard]] std::vector<DeliveryStep> deliverySteps(const api::DeliveryOrder &record);
// A map search for the coordinates.
[[nodiscard]] QUrl mapsSearchLink(double latitude, double longitude);
// The note of a delivery placed for someone other than the account holder; the emphasised parts
// are the holder's name and the contact.
[[nodiscard]] QString contactNoteText(state::TillPort &rules, const state::Translator &t,
                                      const api::DeliveryOrder &record,
                                      const std::optional<QString> &holderName);
// The delivery's contact: its name, then " · " and the phone kept left to right with no-break
// spaces.
[[nodiscard]] QString deliveryContact(state::TillPort &rules, const api::DeliveryOrder &record);

// The sizes the labels of one sheet have found, kept for its labels of the same text and look.
class SheetTextSizes;
struct SheetTextSizesDeleter
{
    void operator()(SheetTextSizes *sizes) const;
};
using SheetTextSizesHandle = std::unique_ptr<SheetTextSizes, SheetTextSizesDeleter>;
[[nodiscard]] SheetTextSizesHandle makeSheetTextSizes();

class OrderSheet : public QWidget
{
    Q_OBJECT
public:
    using VoidAction = std::function<void(const api::OrderFull &)>;

    OrderSheet(platform::ProviderContainer &container, QString orderId, VoidAction onVoid,
               std::function<void(const QString &)> onOpenOrder, kit::DashOverlayRoute *route,
               QWidget *parent = nullptr);

    [[nodiscard]] const QString &orderId() const { return m_orderId; }
    [[nodiscard]] QLabel *titleLabel() const { return m_title; }
    [[nodiscard]] kit::DashButton *voidButton() const { return m_void; }
    [[nodiscard]] bool hasOrder() const { return m_hasOrder; }
    // Opens or closes a line's ingredients.
    void toggleIngredients(const QString &lineId);
    [[nodiscard]] SheetTextSizes &textSizes() const { return *m_textSizes; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void alignTitle();
    void apply();
    QWidget *buildBody(const api::OrderFull &order,
                       const std::optional<QList<api::OrgIngredient>> &catalog);
    void addNotices(QVBoxLayout *column, const api::OrderFull &order, const OrderRewards &rewards);
    QWidget *buildInfo(const api::OrderFull &order, const OrderRewards &rewards);
    QWidget *buildDelivery(const api::OrderFull &order);
    QWidget *buildTimeline(const api::DeliveryOrder &record);
    QWidget *buildItems(const api::OrderFull &order,
                        const std::optional<QList<api::OrgIngredient>> &catalog,
                        const OrderRewards &rewards);
    QWidget *buildSummary(const api::OrderFull &order);
    std::vector<SheetLineText> lineTexts(const api::OrderItemFull &line, bool inCombo,
                                         const OrderRewards &rewards,
                                         const QList<api::OrderDeal> &deals,
                                         const std::optional<StaffDrinkLine> &staff,
                                         std::vector<SheetLinePill> &pills);
    void addIngredients(SheetLine *view, const api::OrderItemFull &line,
                        const std::map<QString, double> &costs);
    QWidget *buildLine(const api::OrderItemFull &line, bool inCombo, bool isLast,
                       const OrderRewards &rewards, const QList<api::OrderDeal> &deals,
                       const std::map<QString, double> &costs);

    platform::ProviderContainer &m_container;
    QString m_orderId;
    VoidAction m_onVoid;
    std::function<void(const QString &)> m_onOpenOrder;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    std::set<QString> m_expanded;
    bool m_hasOrder = false;
    std::optional<api::OrderFull> m_order;
    // The latest values delivered, kept while a reload runs or after it failed.
    std::optional<QString> m_deliveryId;
    pages::ReadMarkLine *m_readMark = nullptr;
    std::optional<api::DeliveryOrder> m_deliveryRecord;
    std::optional<QString> m_ownerId;
    std::optional<QString> m_ownerName;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_pills = nullptr;
    kit::DashButton *m_void = nullptr;
    kit::DashButton *m_close = nullptr;
    QHBoxLayout *m_headerLayout = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_body = nullptr;
    SheetTextSizesHandle m_textSizes = makeSheetTextSizes();
    // Kept across reloads: opening a line's ingredients shapes none of the texts again.
    std::shared_ptr<SheetLineShapes> m_lineShapes;
};

// Opens the sheet in a side panel 448 wide.
kit::DashOverlayRoute *showOrderSheet(QWidget *context, platform::ProviderContainer &container,
                                      std::function<void(const QString &)> onOpenOrder,
                                      const QString &orderId, OrderSheet::VoidAction onVoid = {});

} // namespace velto::orders
