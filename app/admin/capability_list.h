// The capability groups the access pages draw: a card per group of standard capabilities, the
// advanced toggle with its count, and, once expanded, a card per group of advanced ones. Each row
// shows the label, the hint and the control the page makes for the capability; rows are built once
// and the page updates the controls it made in place. The cards come one a turn, each once the
// event loop has rested: made and shown together, a catalogue's rows held the window for frames.
// A control is made with its card, so the page sets what it shows as it makes it.
#pragma once

#include "state/authz/capability_catalogue.h"

#include <QWidget>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class QTextLayout;
class QTimer;
class QVBoxLayout;

namespace velto::kit {
class DashDisclosureLine;
} // namespace velto::kit

namespace velto::admin {

struct CatalogGroup;

// The lock pill shown in place of a switch for a capability always on for the role.
class AlwaysOnBadge : public QWidget
{
public:
    AlwaysOnBadge(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A capability's label over its hint, laid out once per width and painted from that layout: a
// catalogue of rows repaints without shaping its texts again. Both wrap, never widening the row.
class CapabilityText : public QWidget
{
public:
    CapabilityText(QString label, QString hint, QWidget *parent = nullptr);
    ~CapabilityText() override;

    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] const QString &hint() const { return m_hint; }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lays both texts out for `width`; answers the height they take and where the hint starts.
    int layOut(QTextLayout &label, QTextLayout &hint, int width, int *hintTop) const;

    QString m_label;
    QString m_hint;
    std::unique_ptr<QTextLayout> m_labelLayout;
    std::unique_ptr<QTextLayout> m_hintLayout;
    // The width the kept layouts were last laid out for, measured or painted.
    mutable int m_laidWidth = -1;
    mutable int m_laidHeight = 0;
    mutable int m_hintTop = 0;
    mutable int m_naturalWidth = -1;
    mutable std::map<int, int> m_measured;
};

class CapabilityGroupsList : public QWidget
{
public:
    using ControlMaker = std::function<QWidget *(const state::CapabilityMeta &, QWidget *parent)>;

    // stacked: the control sits under the label, at the end; else beside it.
    CapabilityGroupsList(ControlMaker control, bool stacked, const QString &locale,
                         const QString &advancedText, QWidget *parent = nullptr);

    [[nodiscard]] bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // The advanced toggle; hidden until the standard cards all stand.
    [[nodiscard]] kit::DashDisclosureLine *advancedToggle() const { return m_toggle; }
    // Whether cards or rows are still to come.
    [[nodiscard]] bool building() const { return !m_pending.empty() || !m_built; }
    // Whether the standard cards all stand; told to `setOnBuilt`'s function, in a rest after the
    // last of them.
    [[nodiscard]] bool built() const { return m_built; }
    void setOnBuilt(std::function<void()> built) { m_onBuilt = std::move(built); }
    // Makes no more cards nor controls: the list is being replaced, and a card made after would
    // hand the page a control of what it no longer shows.
    void stopBuilding();

private:
    // A card still to come, or whose rows still come: each rest adds a few rows to it.
    struct PendingCard
    {
        const CatalogGroup *group;
        bool advanced;
        QWidget *body = nullptr;
        std::size_t made = 0;
    };
    void buildNext();
    // The card of `pending`'s group with its title, not shown yet.
    QWidget *startCard(PendingCard &pending);
    // The next rows of `pending`, as one widget in its card's body.
    QWidget *nextRows(PendingCard &pending);
    QWidget *row(const state::CapabilityMeta &meta, QWidget *parent);

    ControlMaker m_control;
    std::function<void()> m_onBuilt;
    bool m_stacked;
    QString m_locale;
    bool m_expanded = false;
    kit::DashDisclosureLine *m_toggle = nullptr;
    QWidget *m_advanced = nullptr;
    std::deque<PendingCard> m_pending;
    QTimer *m_next = nullptr;
    int m_standardShown = 0;
    bool m_built = false;
};

} // namespace velto::admin
