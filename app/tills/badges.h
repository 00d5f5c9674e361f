// The small views that mark a till's state wherever tills are listed or reported: its status,
// how its records were verified, whether it was opened while another till was open (with a link
// to that till's report) and whether its reconciliation has disagreed lines; and ReportLine,
// the label-and-figure row of the till report's cards.
#pragma once

#include "api/client/tills.h"
#include "kit/foundation/press.h"
#include "state/i18n/strings.h"

#include "design/tokens/colors.h"
#include "platform/provider_container.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace velto::tills {

// What one small status pill shows.
struct TillPill
{
    QString key;
    QString label;
    design::DashTone tone = design::DashTone::Neutral;
    QString icon;
    bool operator==(const TillPill &) const = default;
};

[[nodiscard]] TillPill tillStatusPill(const state::Translator &t, const QString &status);
// True exactly for "unverified" and "lan".
[[nodiscard]] bool verificationShows(const QString &verification);
[[nodiscard]] std::optional<TillPill> verificationPill(const state::Translator &t,
                                                       const QString &verification);
// True when the reconciliation disagreed on at least one line.
[[nodiscard]] bool disagreementShows(const api::Till &till);
[[nodiscard]] std::optional<TillPill> disagreementPill(const state::Translator &t,
                                                       const api::Till &till);

// The kit's status pill in its small size, named after the pill's key.
[[nodiscard]] QWidget *tillPillWidget(const TillPill &pill);

// The link of the flag badge: a pressable, underlined text.
class TillFlagLink : public kit::DashPressable
{
public:
    TillFlagLink(const QString &label, std::function<void()> onTap, std::function<void()> onIntent,
                 QWidget *parent = nullptr);
    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect,
                   const kit::DashPressState &state) override;

private:
    QString m_label;
};

// The warning pill "flagged", and after it the link to the till that was already open when the
// till has one and an open action is given. Null when the till was not opened over another.
[[nodiscard]] QWidget *flagBadge(platform::ProviderContainer &container, const api::Till &till,
                                 std::function<void(const QString &tillId)> openTill);

// In order: the status; the verification when it shows; the flag when opened over another till;
// the disagreements when they show.
[[nodiscard]] std::vector<QWidget *>
tillBadges(platform::ProviderContainer &container, const api::Till &till,
           std::function<void(const QString &tillId)> openTill);

// A report card's row: the label taking the free width, the figure at the end.
class ReportLine : public QWidget
{
public:
    ReportLine(const QString &label, const QString &value,
               std::optional<QColor> color = std::nullopt, bool small = false, bool indent = false,
               QWidget *parent = nullptr);
    [[nodiscard]] class QLabel *labelWidget() const { return m_label; }
    [[nodiscard]] class QLabel *valueWidget() const { return m_value; }

private:
    class QLabel *m_label;
    class QLabel *m_value;
};

} // namespace velto::tills
