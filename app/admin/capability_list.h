// The capability groups the access pages draw: a card per group of standard capabilities, the
// advanced toggle with its count, and, once expanded, a card per group of advanced ones. Each row
// shows the label, the hint and the control the page makes for the capability; rows are built once
// and the page updates the controls it made in place.
#pragma once

#include "state/authz/capability_catalogue.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QTextLayout;

namespace velto::kit {
class DashButton;
} // namespace velto::kit

namespace velto::admin {

struct CatalogGroup;

// The lock pill shown in place of a switch for a capability always on for the role.
class AlwaysOnBadge : public QWidget
{
public:
    AlwaysOnBadge(const QString &text, QWidget *parent = nullptr);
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
    [[nodiscard]] kit::DashButton *advancedToggle() const { return m_toggle; }

private:
    QWidget *groupCard(const CatalogGroup &group,
                       const std::vector<const state::CapabilityMeta *> &entries);
    QWidget *row(const state::CapabilityMeta &meta, QWidget *parent);

    ControlMaker m_control;
    bool m_stacked;
    QString m_locale;
    bool m_expanded = false;
    kit::DashButton *m_toggle = nullptr;
    QWidget *m_advanced = nullptr;
};

} // namespace velto::admin
