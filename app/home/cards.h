// The cards of the home page: the KPI strip with the open tills, the revenue trend, the payment
// mix, the branch ranking, the margin watch, the delivery section and the onboarding nudge. Each
// shows a placeholder while its first answer is awaited, an error with a retry when it failed for
// good, and keeps its previous figures during a reload.
#pragma once

#include "home/data/home_queries.h"
#include "home/widgets.h"
#include "kit/saved_note.h"

#include "platform/widgets/providers.h"
#include "state/format/dash_format.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QVBoxLayout;

namespace velto::kit {
class DashChartCard;
}

namespace velto::home {

// A card that swaps its body as its state changes.
class HomeCardFrame : public QWidget
{
public:
    explicit HomeCardFrame(const QString &objectName, QWidget *parent = nullptr);
    // Replaces the body; the old one goes at once.
    void setBody(QWidget *body);
    // The placeholder as the body; one already shown stays, its shimmer unbroken.
    void setSkeleton(double height);
    [[nodiscard]] QWidget *body() const { return m_body; }
    // The note above the body that the figures are a saved answer (none: the service's own).
    void setSavedNote(const std::optional<QString> &text, const QString &retryLabel,
                      std::function<void()> retry);

protected:
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_body;
    kit::DashSavedNoteSlot m_note;
};

class HomeKpiStrip : public HomeCardFrame
{
public:
    explicit HomeKpiStrip(QWidget *parent = nullptr);
    void setData(const HomeData &data, const state::Translator &t,
                 const AverageTicketRule &avgTicket);
};

class HomeOpenTillsCard : public HomeCardFrame
{
public:
    HomeOpenTillsCard(platform::ProviderContainer &container, QString branchId,
                      QWidget *parent = nullptr);
    [[nodiscard]] const QString &branchId() const { return m_branchId; }

private:
    void update();
    platform::ProviderContainer &m_container;
    QString m_branchId;
    platform::widgets::ProviderWatcher m_watcher;
};

// A titled chart card whose chart area is the body.
class HomeChartFrame : public QWidget
{
public:
    HomeChartFrame(const QString &objectName, const QString &title, QWidget *parent = nullptr);
    void setBody(QWidget *body);
    // The placeholder as the body; one already shown stays, its shimmer unbroken.
    void setSkeleton(double height);
    void setTitle(const QString &title);
    [[nodiscard]] QWidget *body() const { return m_body; }
    [[nodiscard]] kit::DashChartCard *card() const { return m_card; }
    // The note under the title that the chart is a saved answer (none: the service's own).
    void setSavedNote(const std::optional<QString> &text, const QString &retryLabel,
                      std::function<void()> retry);

private:
    kit::DashChartCard *m_card;
    QPointer<QWidget> m_body;
    std::optional<QString> m_noteText;
};

class HomeRevenueTrendCard : public HomeChartFrame
{
public:
    HomeRevenueTrendCard(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void setScope(const state::Scope &scope);
    [[nodiscard]] bool holding() const { return m_hold.holding(); }

private:
    void update();
    platform::ProviderContainer &m_container;
    state::Scope m_scope;
    platform::widgets::ProviderWatcher m_watcher;
    HomeHold m_hold;
};

class HomePaymentMixCard : public HomeChartFrame
{
public:
    HomePaymentMixCard(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void setData(const HomeData &data);
    [[nodiscard]] bool holding() const { return m_hold.holding(); }

private:
    void build(const HomeData &data);
    platform::ProviderContainer &m_container;
    std::optional<HomeData> m_held; // the latest data while held
    HomeHold m_hold;
};

// Whether the payment legend stacks its lines for the width it has.
[[nodiscard]] bool homeLegendStacked(int availableWidth);
// A slice's share in the payment legend, one decimal for every slice ("14.0%", "42.6%").
[[nodiscard]] QString homeLegendShare(const state::DashFormat &format, double ratio);

class HomeBranchPerformanceCard : public HomeChartFrame
{
public:
    HomeBranchPerformanceCard(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void setData(const HomeData &data);
    [[nodiscard]] bool holding() const { return m_hold.holding(); }

private:
    void build(const HomeData &data);
    platform::ProviderContainer &m_container;
    std::optional<HomeData> m_held; // the latest data while held
    HomeHold m_hold;
};

class HomeMarginWatchCard : public HomeChartFrame
{
public:
    HomeMarginWatchCard(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void setScope(const state::Scope &scope);
    [[nodiscard]] bool holding() const { return m_hold.holding(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void update();
    // Stands the two lists side by side or stacks them by the window's width, in place.
    void fitLists();
    platform::ProviderContainer &m_container;
    state::Scope m_scope;
    QPointer<QBoxLayout> m_lists; // of the shown body, if it has the lists
    platform::widgets::ProviderWatcher m_watcher;
    HomeHold m_hold;
};

class HomeDeliverySection : public HomeCardFrame
{
public:
    HomeDeliverySection(platform::ProviderContainer &container, QWidget *parent = nullptr);
    void setScope(const state::Scope &scope);
    [[nodiscard]] bool holding() const { return m_hold.holding(); }

private:
    void update();
    platform::ProviderContainer &m_container;
    state::Scope m_scope;
    QString m_shownLanguage; // of the shown channels, if any
    platform::widgets::ProviderWatcher m_watcher;
    HomeHold m_hold;
};

// The onboarding nudge: shown while the organisation's checklist is unfinished, to a user who may
// edit its settings, until dismissed for this run.
class HomeKeepBuildingCard : public HomeCardFrame
{
public:
    explicit HomeKeepBuildingCard(platform::ProviderContainer &container,
                                  QWidget *parent = nullptr);
    // Whether the card has something to show; watches the status only when it may.
    [[nodiscard]] static std::optional<std::pair<int, int>>
    visible(platform::widgets::ProviderWatcher &watcher);
    void setProgress(std::pair<int, int> progress);

    [[nodiscard]] QWidget *dismissButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeClose();
    platform::ProviderContainer &m_container;
    // What the content was made for: its texts and colours.
    QStringList m_madeFor;
    QPointer<QWidget> m_close;
    QPointer<QWidget> m_tile;
    // The card's face as last drawn, and what it was drawn for.
    QPixmap m_face;
    QRect m_faceTile;
    QColor m_faceFill;
};

} // namespace velto::home
