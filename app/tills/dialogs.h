// The two small dialogs of the tills page, each a declared form (data/forms.h) on the form host:
// opening a till at a branch with a counted opening cash (filled with the service's suggestion
// until the user types), and recording cash put into or taken out of an open till. Each keeps
// one id for the record it makes across every try, so a retry after a lost answer opens one till
// and records the cash once.
#pragma once

#include "api/client/tills.h"

#include "pages/form_dialog.h"

#include "kit/foundation/press.h"
#include "platform/provider_container.h"
#include "state/format/piastres.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace velto::kit {
class DashButton;
class DashOverlayRoute;
class DashTextField;
} // namespace velto::kit

namespace velto::tills {

class OpenTillDialog : public pages::FormDialog
{
public:
    OpenTillDialog(platform::ProviderContainer &container, QString branchId,
                   kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});

    // The text the field shows: the suggestion until the user types, then the typing.
    [[nodiscard]] QString cashText() const;
    [[nodiscard]] std::optional<std::int64_t> amount() const;
    [[nodiscard]] state::Piastres suggested() const { return m_suggested; }
    // The new till's id, chosen once for every try of this dialog.
    [[nodiscard]] const QString &tillKey() const { return m_tillId; }
    [[nodiscard]] kit::DashTextField *cashField() const;
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }

protected:
    void follow() override;

private:
    OpenTillDialog(platform::ProviderContainer &container, QString branchId, QString tillId,
                   kit::DashOverlayRoute *route, QPointer<QWidget> opener);

    QString m_branchId;
    QString m_tillId;
    state::Piastres m_suggested;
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

class CashMovementDialog : public pages::FormDialog
{
public:
    CashMovementDialog(platform::ProviderContainer &container, QString tillId,
                       kit::DashOverlayRoute *route, QPointer<QWidget> opener = {});

    [[nodiscard]] CashDirection direction() const;
    [[nodiscard]] kit::DashTextField *amountField() const;
    [[nodiscard]] kit::DashTextField *noteField() const;
    [[nodiscard]] DirectionButton *cashInButton() const { return m_in; }
    [[nodiscard]] DirectionButton *cashOutButton() const { return m_out; }
    [[nodiscard]] kit::DashButton *submitButton() const { return saveButton(); }
    void setDirection(CashDirection direction);

private:
    DirectionButton *m_in = nullptr;
    DirectionButton *m_out = nullptr;
};

kit::DashOverlayRoute *showOpenTillDialog(QWidget *context, platform::ProviderContainer &container,
                                          const QString &branchId);
kit::DashOverlayRoute *showCashMovementDialog(QWidget *context,
                                              platform::ProviderContainer &container,
                                              const QString &tillId);

} // namespace velto::tills
