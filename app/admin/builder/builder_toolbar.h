// The builder's editing toolbar and its menus: the add menu (slots, printers and sections), undo,
// redo, removing what is selected and a hint on wide windows; and the menu row and heading the
// add menu and the versions list share.
#pragma once

#include "kit/foundation/press.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace velto::kit {
class DashButton;
class DashIconButton;
class DashPopover;
class DashPopoverController;
} // namespace velto::kit

namespace velto::state {
class Translator;
}

namespace velto::admin {

// A menu's row: a glyph, the label and an optional muted second line; runs only when enabled.
class BuilderMenuRow : public kit::DashPressable
{
    Q_OBJECT
public:
    BuilderMenuRow(const QString &icon, const QString &label, const QString &second, bool enabled,
                   std::function<void()> onTap, QWidget *parent = nullptr);
    [[nodiscard]] const QString &label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_label;
};

// A small muted heading over menu rows.
[[nodiscard]] QLabel *builderMenuLabel(const QString &text, QWidget *parent);
// The hairline between a menu's groups.
[[nodiscard]] QWidget *builderMenuDivider(QWidget *parent);

// What the toolbar asks of the editor.
struct BuilderToolbarActions
{
    std::function<void(const QString &kind)> addDevice;  // "pos", "waiter", "kitchen"
    std::function<void(const QString &role)> addPrinter; // "receipt", "kitchen"
    std::function<void()> addSection;
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> removeSelected;
};

class BuilderToolbar : public QWidget
{
    Q_OBJECT
public:
    BuilderToolbar(const state::Translator &t, BuilderToolbarActions actions,
                   QWidget *parent = nullptr);
    ~BuilderToolbar() override;

    void setState(bool canUndo, bool canRedo, bool canRemove, int windowWidth);
    [[nodiscard]] kit::DashButton *addButton() const { return m_add; }
    [[nodiscard]] kit::DashIconButton *undoButton() const { return m_undo; }
    [[nodiscard]] kit::DashIconButton *redoButton() const { return m_redo; }
    [[nodiscard]] kit::DashIconButton *removeButton() const { return m_remove; }
    [[nodiscard]] kit::DashPopoverController *addMenu() const { return m_menuController; }
    [[nodiscard]] QWidget *hint() const { return m_hint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *menu(const state::Translator &t);

    BuilderToolbarActions m_actions;
    kit::DashButton *m_add;
    kit::DashIconButton *m_undo;
    kit::DashIconButton *m_redo;
    kit::DashIconButton *m_remove;
    QWidget *m_hint;
    kit::DashPopoverController *m_menuController;
    kit::DashPopover *m_popover;
};

} // namespace velto::admin
