// The pieces the recipe bases and packaging rules pages share: the list's frame and the body it
// shows, a row of a base or rule with its edit and delete buttons, the loading placeholder, a
// notice box and a disclosure closed at first.
#pragma once

#include "kit/page.h"
#include "pages/read_mark.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto::kit {
class DashIcon;
class DashIconButton;
class DashPressable;
} // namespace velto::kit

namespace velto::menu {

struct ModelingRowSpec
{
    QString title;
    QString subtitle;
    bool active = true;
    QString inactiveLabel;
    bool oneLineSubtitle = false;
    std::function<void()> onEdit; // none: no edit button
    std::function<void()> onEditIntent;
    std::function<void()> onDelete; // none: no delete button
    QString editLabel;
    QString deleteLabel;
};

class ModelingRow : public QWidget
{
public:
    explicit ModelingRow(ModelingRowSpec spec, QWidget *parent = nullptr);
    [[nodiscard]] const ModelingRowSpec &spec() const { return m_spec; }
    [[nodiscard]] kit::DashIconButton *editButton() const { return m_edit; }
    [[nodiscard]] kit::DashIconButton *deleteButton() const { return m_delete; }
    [[nodiscard]] QWidget *inactivePill() const { return m_pill; }

private:
    ModelingRowSpec m_spec;
    QWidget *m_pill = nullptr;
    kit::DashIconButton *m_edit = nullptr;
    kit::DashIconButton *m_delete = nullptr;
};

[[nodiscard]] QWidget *modelingSkeleton();

// Which body a modelling list shows: "error" (failed, not retrying), "loading" (nothing yet),
// "empty" (no organisation or no entries) or "list".
[[nodiscard]] QString modelingListState(bool hasOrg, bool failed, bool loading, const void *value,
                                        bool isEmpty);

// What a modelling list shows in its body for each state of modelingListState().
struct ModelingListBodySpec
{
    // Names the body "<name>-<state>".
    QString name;
    // "error": the failure's text, and whether its retry is under way.
    QString errorText;
    bool retrying = false;
    std::function<void()> onRetry;
    QString errorTitle;
    QString retryLabel;
    // "empty"
    QString emptyTitle;
    QString emptyHint;
    QString emptyIcon;
    // "list": each row with its object name.
    std::vector<std::pair<QString, ModelingRowSpec>> rows;
};

// A modelling list page's frame: its header over a reading-width body, and the one body it shows
// (the load error, the loading placeholder, the empty state or a card of rows).
class ModelingListFrame
{
public:
    // Empties `page`'s layout and places `header` over a new body holding only a stretch; no
    // state is shown until show(). Given reads, a line over the body marks the rows kept from
    // an earlier answer once they were read again in vain.
    void build(QWidget *page, kit::DashPageHeaderSpec header,
               platform::ProviderContainer *container = nullptr,
               std::function<std::vector<pages::ShownRead>()> reads = {});
    [[nodiscard]] QVBoxLayout *body() const { return m_body; }
    // The state shown last; empty after build().
    [[nodiscard]] const QString &state() const { return m_state; }
    [[nodiscard]] QList<ModelingRow *> rows() const;
    // Replaces the shown body with the one for `state`, placed at `index` of the body.
    void show(const QString &state, ModelingListBodySpec spec, int index = 0);

private:
    QVBoxLayout *m_body = nullptr;
    QWidget *m_shown = nullptr;
    QString m_state;
    QList<QPointer<ModelingRow>> m_rows;
};

// A bordered box announced to screen readers when shown or changed.
class ModelingAlert : public QWidget
{
public:
    ModelingAlert(const QString &title, const QString &body, QWidget *parent = nullptr);
    void setTexts(const QString &title, const QString &body);
    [[nodiscard]] QString body() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QLabel *m_body;
};

// A header that opens and closes its content; closed when made.
class ModelingDisclosure : public QWidget
{
public:
    ModelingDisclosure(const QString &title, QWidget *child, QWidget *parent = nullptr);
    void toggle();
    [[nodiscard]] bool isOpen() const { return m_open; }
    // The icon shown: a chevron down when open, else one pointing along the reading direction.
    [[nodiscard]] QString glyph() const;

private:
    void refresh();

    bool m_open = false;
    kit::DashPressable *m_header;
    kit::DashIcon *m_icon;
    QWidget *m_child;
};

} // namespace velto::menu
