// The review page at "/access/review", a tab of the access section: the organisation's offline
// actions the service flagged, open ones first to see, each marked reviewed alone or many at once
// with one note. Reviewed flags show on request.
#pragma once

#include "api/client/authz.h"

#include "platform/widgets/page_navigator.h"
#include "platform/widgets/providers.h"

#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

namespace velto::kit {
class DashButton;
class DashCheckbox;
class DashDataTable;
class DashTextInput;
} // namespace velto::kit

namespace velto::pages {
template<typename Row, typename Key, typename Answer> class ListPage;
} // namespace velto::pages

namespace velto::state {
class Translator;
} // namespace velto::state

namespace velto::admin {

class ReviewToolbarBox;

// A flag's capability read as its base and, for a known finding, its text key and tone.
struct FlagCapability
{
    QString base;
    QString detailKey; // empty: no known finding
    int tone = 0;      // design::DashTone of the finding
};
[[nodiscard]] FlagCapability readFlagCapability(const QString &capability);

class ReviewPage : public QWidget
{
public:
    ReviewPage(platform::ProviderContainer &container,
               std::shared_ptr<platform::widgets::PageNavigator> navigator,
               QWidget *parent = nullptr);
    ~ReviewPage() override;

    [[nodiscard]] kit::DashDataTable *table() const;
    [[nodiscard]] int shownRows() const;
    [[nodiscard]] QWidget *bulkBar() const { return m_bulkBar; }
    void setShowReviewed(bool on);
    [[nodiscard]] bool showsReviewed() const;
    void selectAll(bool on);
    void toggle(qint64 id);
    void review(const api::ReplayFlag &flag);
    void bulkReview();
    void setNote(const QString &note) { m_note = note; }
    // The flags not reviewed yet, which the bulk review covers.
    [[nodiscard]] std::vector<api::ReplayFlag> openFlags() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void offerActions(bool offered);
    QWidget *buildBulkBar(const state::Translator &t);
    using List = pages::ListPage<api::ReplayFlag, bool, QList<api::ReplayFlag>>;

    [[nodiscard]] std::vector<qint64> selectedOpen() const;
    void apply();
    void reviewEnded(qint64 id, const std::exception_ptr &failure);
    void bulkEnded(const std::optional<api::BulkReviewResult> &result,
                   const std::exception_ptr &failure);

    platform::ProviderContainer &m_container;
    std::shared_ptr<platform::widgets::PageNavigator> m_navigator;
    platform::widgets::ProviderWatcher m_watcher;
    std::unique_ptr<List> m_list;
    bool m_canReview = false;
    QSet<qint64> m_selected;
    QSet<qint64> m_inProgress;
    QString m_note;
    bool m_bulkBusy = false;
    kit::DashCheckbox *m_selectAll = nullptr;
    ReviewToolbarBox *m_selectAllBox = nullptr;
    std::optional<bool> m_actionsOffered;
    QWidget *m_bulkBar = nullptr;
    class QLabel *m_selectedCount = nullptr;
    kit::DashTextInput *m_noteInput = nullptr;
    kit::DashButton *m_bulkButton = nullptr;
};

} // namespace velto::admin
