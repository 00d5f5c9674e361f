// The pieces the recipe bases and packaging rules pages share: a row of a base or rule with its
// edit and delete buttons, the loading placeholder, a notice box and a disclosure closed at first.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace velto::design {
class VeltoIcon;
} // namespace velto::design

namespace velto::kit {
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

// Asks before a delete; `confirmed` runs only when the user confirms while `page` still stands.
void confirmModelingDelete(QWidget *page, const QString &title, const QString &description,
                           const QString &deleteLabel, const QString &cancelLabel,
                           std::function<void()> confirmed);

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
    [[nodiscard]] QString glyph() const;

private:
    void refresh();

    bool m_open = false;
    kit::DashPressable *m_header;
    design::VeltoIcon *m_icon;
    QWidget *m_child;
};

} // namespace velto::menu
