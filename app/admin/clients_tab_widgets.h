// Pieces of the devices page's clients tab: its figures, the empty state that follows the window
// and the legacy filter, the legacy cell of a client, one left-to-right line (a client id, a path)
// and the legacy-only toggle; and the stamp cell the page's three tables share.
#pragma once

#include "api/client/devices.h"
#include "kit/foundation/press.h"
#include "state/i18n/strings.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;

namespace velto::design {
class VeltoClippedText;
struct VeltoTextStyle;
} // namespace velto::design

namespace velto::kit {
class DashSwitch;
} // namespace velto::kit

namespace velto::admin {

// A stamp cut before its clock: "12 Mar ·" and "3:45 PM" from "12 Mar · 3:45 PM" (the blank
// after the dot dropped); a stamp of today, with no " · ", is one piece.
[[nodiscard]] QStringList devicesStampPieces(const QString &stamp);
// The stamp's pieces as figures at the cell's end edge, the clock moving under the date when the
// cell is too narrow for both.
void bindDevicesStamp(QWidget *cell, const QString &stamp);
// The width the stamp's pieces take on one line, for a column fitted to its stamps.
[[nodiscard]] double devicesStampWidth(const QString &stamp);

struct ClientsEmpty
{
    QString title;
    QString hint;
    QString icon;
};

// With the legacy filter on: nothing on legacy calls in the window; off: nothing seen at all.
// The hint counts the window's days.
[[nodiscard]] ClientsEmpty clientsEmpty(const state::Translator &t, bool legacyOnly, int days);

// One line written left to right whatever the page's direction, at the page's start edge, cut
// with an ellipsis, at most 320 wide.
[[nodiscard]] design::VeltoClippedText *
clientsLtrLine(const QString &text, const design::VeltoTextStyle &style, QWidget *parent);

// The legacy cell: "Up to date", or the legacy pill beside when it last happened, the last kind
// (with "+n" other kinds) and the last legacy path.
void bindClientLegacyCell(QWidget *cell, const api::ClientSeen &row, const QString &stamp,
                          const state::Translator &t);
// The row the clients table declares: the legacy cell's three lines (pill and stamp, kind, path)
// in the row's padding, from the lines' own heights.
[[nodiscard]] int clientsLegacyRowHeight();
// The width the legacy cell's first line takes with the pill and the stamp side by side: the
// column is kept that wide, so the stamp never goes under the pill in a row of fixed height.
[[nodiscard]] double clientLegacyTopWidth(const api::ClientSeen &row, const QString &stamp,
                                          const state::Translator &t);

// The tab's three figures: the clients seen, those on legacy calls, and their distinct versions
// (an empty or absent version counts for none).
struct ClientsKpis
{
    int seen = 0;
    int legacy = 0;
    int versions = 0;
};
[[nodiscard]] ClientsKpis clientsKpis(const std::vector<api::ClientSeen> &rows);
// Their cards, each in its loading state while the first answer is awaited.
[[nodiscard]] std::vector<QWidget *> clientsKpiCards(const state::Translator &t,
                                                     const ClientsKpis &kpis, bool loading);

// The legacy-only filter as a bordered box: a press anywhere flips it, its switch sets it.
class ClientsLegacyToggle : public kit::DashPressable
{
    Q_OBJECT
public:
    ClientsLegacyToggle(const QString &label, std::function<void(bool)> choose,
                        QWidget *parent = nullptr);
    void setOn(bool on);
    [[nodiscard]] bool on() const;
    [[nodiscard]] kit::DashSwitch *toggle() const { return m_switch; }

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    kit::DashSwitch *m_switch = nullptr;
};

} // namespace velto::admin
