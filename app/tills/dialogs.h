// The two small dialogs of the tills page: opening a till at a branch with a counted opening cash
// (pre-filled with the service's suggestion), and recording cash put into or taken out of an open
// till. Each mints one key when it opens and sends it with every try, so a retry after a lost
// answer opens one till and records the cash once.
#pragma once

#include "api/client/tills.h"

#include "kit/foundation/press.h"
#include "platform/provider_container.h"
#include "platform/widgets/providers.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::tills {

class OpenTillDialog : public QWidget
{
public:
    OpenTillDialog(platform::ProviderContainer &container, QString branchId,
                   kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    // The text the field shows: the typed cash after the first edit, else the suggestion.
    [[nodiscard]] QString cashText() const;
    [[nodiscard]] std::optional<std::int64_t> amount() const;
    [[nodiscard]] std::int64_t suggested() const { return m_suggested; }
    [[nodiscard]] bool busy() const { return m_busy; }
    // The new till's id, chosen once for every try of this dialog.
    [[nodiscard]] const QString &tillKey() const { return m_key; }
    [[nodiscard]] kit::DashTextField *cashField() const { return m_cash; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    void setCashText(const QString &text);
    void submit();
    void clearBusy();

private:
    void apply();

    platform::ProviderContainer &m_container;
    QString m_branchId;
    QPointer<kit::DashOverlayRoute> m_route;
    platform::widgets::ProviderWatcher m_watcher;
    std::optional<QString> m_typed;
    bool m_busy = false;
    std::int64_t m_suggested = 0;
    QString m_key;
    kit::DashTextField *m_cash = nullptr;
    kit::DashButton *m_submit = nullptr;
};

enum class CashDirection { CashIn, CashOut };

// One tile of the two-way direction selector, exposed as a toggle.
class DirectionButton : public kit::DashPressable
{
public:
    DirectionButton(const QString &label, const QString &icon, design::DashTone tone,
                    QWidget *parent = nullptr);
    void setSelectedTile(bool selected);
    [[nodiscard]] bool selectedTile() const { return m_selected; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_label;
    QString m_icon;
    design::DashTone m_tone;
    bool m_selected = false;
};

class CashMovementDialog : public QWidget
{
public:
    CashMovementDialog(platform::ProviderContainer &container, QString tillId,
                       kit::DashOverlayRoute *route, QWidget *parent = nullptr);

    [[nodiscard]] CashDirection direction() const { return m_direction; }
    [[nodiscard]] bool valid() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const QString &clientRef() const { return m_key; }
    [[nodiscard]] kit::DashTextField *amountField() const { return m_amount; }
    [[nodiscard]] kit::DashTextField *noteField() const { return m_note; }
    [[nodiscard]] DirectionButton *cashInButton() const { return m_in; }
    [[nodiscard]] DirectionButton *cashOutButton() const { return m_out; }
    [[nodiscard]] kit::DashButton *submitButton() const { return m_submit; }
    void setDirection(CashDirection direction);
    void setAmountText(const QString &text);
    void setNoteText(const QString &text);
    void submit();
    void clearBusy();

private:
    void refresh();

    platform::ProviderContainer &m_container;
    QString m_tillId;
    QPointer<kit::DashOverlayRoute> m_route;
    CashDirection m_direction = CashDirection::CashIn;
    QString m_amountText;
    QString m_noteText;
    bool m_busy = false;
    QString m_key;
    DirectionButton *m_in = nullptr;
    DirectionButton *m_out = nullptr;
    kit::DashTextField *m_amount = nullptr;
    kit::DashTextField *m_note = nullptr;
    kit::DashButton *m_submit = nullptr;
};

kit::DashOverlayRoute *showOpenTillDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId);
kit::DashOverlayRoute *showCashMovementDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              const QString &tillId);

} // namespace velto::tills
