// The editor of one branch's equipment plan: it holds the working copy (a PlanDraft) fed from the
// service's plan, lays out the header actions, the toolbar, the canvas and the inspector, turns
// the plan and its checks into the cards the canvas draws, and carries out what the canvas, the
// inspector, the toolbar and the keyboard ask for. Saving, versions and the review are in
// builder_saving.cpp; adding pieces and the shortcuts in builder_adding.cpp.
//
// It is a form page over no fields: the plan is not a form, so its header offers save and
// discard, and the page's leave guard asks while the plan has edits to lose (a discard there
// drops them).
#pragma once

#include "admin/builder/builder_review.h"
#include "admin/builder/canvas/canvas_paint.h"
#include "admin/builder/inspector_frame.h"

#include "api/client/branch_plan.h"
#include "kit/live_region.h"
#include "pages/form_page.h"
#include "platform/async_value.h"
#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"
#include "state/branch_plan/checks.h"
#include "state/branch_plan/draft.h"
#include "state/branch_plan/viewport.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashOverlayRoute;
class DashPageScaffold;
class DashPopover;
class DashPopoverController;
} // namespace velto::kit

namespace velto::admin::builder {
class BuilderCanvas;
}

namespace velto::pages {
class ReadMarkLine;
}

namespace velto::admin {

class BuilderToolbar;

class BranchBuilder : public pages::FormPage
{
    Q_OBJECT
public:
    BranchBuilder(platform::ProviderContainer &container,
                  std::shared_ptr<platform::widgets::PageNavigator> navigator, QString branchId,
                  QWidget *parent = nullptr);
    ~BranchBuilder() override;

    [[nodiscard]] state::PlanDraft &draft() { return m_draft; }
    [[nodiscard]] state::BuilderViewport &viewport() { return m_viewport; }
    [[nodiscard]] const QString &branchId() const { return m_branchId; }
    [[nodiscard]] bool editing() const { return m_editing; }
    void setEditing(bool editing);
    [[nodiscard]] bool savingPlan() const { return m_saving; }
    [[nodiscard]] const QSet<QString> &selection() const { return m_selection; }
    [[nodiscard]] const std::optional<state::PlanLink> &selectedLink() const
    {
        return m_selectedLink;
    }
    [[nodiscard]] BuilderInspector *inspector() const { return m_inspector; }
    [[nodiscard]] builder::BuilderCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] BuilderToolbar *toolbar() const { return m_toolbar; }
    [[nodiscard]] ReviewDialog *review() const { return m_review; }
    // Says the plan, its devices' presence and its cooking counts are an earlier answer's.
    [[nodiscard]] pages::ReadMarkLine *readMark() const { return m_readMark; }
    // The draft's plan, or the one empty plan while it holds none.
    [[nodiscard]] state::PlanPtr plan() const;
    // The server's answer the draft was last fed, or null.
    [[nodiscard]] const api::BranchPlanView *view() const { return m_view.value(); }

    void select(std::optional<state::PieceRef> ref);
    void selectKeys(QSet<QString> keys);
    void selectLink(std::optional<state::PlanLink> link);
    void remove(const QSet<QString> &keys);
    void removeSelected();
    void frame();
    void link(const state::PieceRef &from, const state::PieceRef &to);
    void pickSetup(state::Setup setup);

    // Saving, versions and the review (builder_saving.cpp).
    void openReview();
    void closeReview();
    void save();
    void loadVersion(const api::PlanVersionView &version);
    [[nodiscard]] kit::DashPopoverController *historyMenu() const { return m_historyController; }

    // Adding and the shortcuts (builder_adding.cpp).
    void addDevice(const QString &kind);
    void addPrinter(const QString &role);
    void addSection();
    // Answers whether the builder took the key.
    bool handleKey(QKeyEvent *event);

    // The builder form of the service's plan: names in the user's language, bindings to devices
    // the branch no longer lists dropped.
    [[nodiscard]] static state::PlanPtr savedOf(const api::BranchPlanView &view,
                                                const state::Translator &t);

protected:
    void follow() override;
    [[nodiscard]] bool editsToLose() const override;
    void discarded() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void refresh();
    void refreshHeader(const QList<state::Problem> &problems);
    void refreshContent();
    void onDraft();
    [[nodiscard]] std::vector<builder::PieceView>
    pieces(const state::BuilderPlan &plan, const QList<state::Problem> &problems) const;
    [[nodiscard]] InspectorProps inspectorProps(const QList<state::Problem> &problems) const;
    [[nodiscard]] bool bbHeaderWide() const;
    [[nodiscard]] ReviewContent currentReview() const;
    [[nodiscard]] QWidget *setupPicker();
    [[nodiscard]] QWidget *errorState();
    void toItemRouting();
    static QCoro::Task<> saveTask(QPointer<BranchBuilder> self);

    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    QString m_branchId;
    state::PlanDraft m_draft;
    state::PlanDraft::ListenerId m_draftListener = 0;
    state::BuilderViewport m_viewport;
    bool m_saving = false;
    bool m_editing = false;
    QSet<QString> m_selection;
    std::optional<state::PlanLink> m_selectedLink;
    std::optional<QString> m_lastFitKey;
    bool m_fitting = false;  // set while the builder's own fit notifies the viewport's listeners
    bool m_fitHolds = false; // the last fit follows the canvas's size until the user pans or zooms
    platform::AsyncValue<api::BranchPlanView> m_answer;
    platform::AsyncValue<api::BranchPlanView> m_view; // the answer last fed into the draft
    QString m_lastLanguage;
    api::ApiDateTime m_now{};
    QTimer *m_clock;
    bool m_refreshing = false;
    QString m_headerSignature;
    QWidget *m_divider = nullptr;
    // Set while a drag step's live move is applied: the canvas moves only those cards, and the
    // checks, card texts, toolbar and inspector wait for the drag's end.
    const QHash<QString, QPointF> *m_liveMoves = nullptr;
    QList<state::Problem> m_problems;
    bool m_shownDirty = false;       // the dirty state the header last showed
    std::exception_ptr m_unreadable; // the newest answer's plan did not read

    kit::DashPageScaffold *m_scaffold = nullptr;
    std::vector<QWidget *> m_headerActions; // in the page header, made again as they change
    QWidget *m_banner = nullptr;
    kit::DashLiveRegion m_bannerSaid;
    pages::ReadMarkLine *m_readMark = nullptr;
    QWidget *m_card = nullptr;
    BuilderToolbar *m_toolbar = nullptr;
    QStackedWidget *m_area = nullptr;
    QWidget *m_skeleton = nullptr;
    QPointer<QWidget> m_error;
    QPointer<QWidget> m_picker;
    builder::BuilderCanvas *m_canvas = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_counts = nullptr;
    QWidget *m_legend = nullptr;
    QScrollArea *m_inspectorScroll = nullptr;
    BuilderInspector *m_inspector = nullptr;
    kit::DashPopoverController *m_historyController = nullptr;
    QPointer<kit::DashOverlayRoute> m_reviewRoute;
    QPointer<ReviewDialog> m_review;
};

} // namespace velto::admin
