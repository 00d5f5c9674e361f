#pragma once
// Single choice from a list: a trigger that looks like a field and a popover panel with the
// options, an optional search box and keyboard navigation. Values are QVariants so one select
// serves texts, numbers, booleans and enumerations.

#include "kit/foundation/press.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;
class QKeyEvent;

namespace velto::kit {

class DashPopover;
class DashPopoverController;
class DashTextInput;

struct DashOption
{
    QVariant value;
    QString label;
    QString group;
    QString detail;
    QString keywords;
    QString icon;
    bool enabled = true;

    // Case-insensitive substring match over label, keywords and detail; an empty query matches.
    [[nodiscard]] bool matches(const QString &query) const;
};

// An option of a value and its label.
[[nodiscard]] inline DashOption dashOption(const QVariant &value, const QString &label)
{
    DashOption option;
    option.value = value;
    option.label = label;
    return option;
}

// The list of options: rows with check marks, group headings, an optional search box. It does not
// close anything itself, so a caller that toggles values gets a multi-choice picker.
class DashOptionList : public QWidget
{
    Q_OBJECT
public:
    DashOptionList(std::vector<DashOption> options,
                   std::function<bool(const QVariant &)> isSelected,
                   std::function<void(const QVariant &)> onSelect, QWidget *parent = nullptr);

    void setOnIntent(std::function<void(const QVariant &)> onIntent);
    void setSearchable(bool searchable, const QString &searchHint = {});
    void setEmptyText(const QString &emptyText);

    [[nodiscard]] int highlight() const { return m_highlight; }
    [[nodiscard]] const QString &query() const { return m_query; }
    [[nodiscard]] std::vector<int> filtered() const;
    void setQuery(const QString &query);
    // The list's key handling (Up, Down, Enter); answers whether the key was used.
    bool handleKey(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuildRows();

    std::vector<DashOption> m_options;
    std::function<bool(const QVariant &)> m_isSelected;
    std::function<void(const QVariant &)> m_onSelect;
    std::function<void(const QVariant &)> m_onIntent;
    bool m_searchable = false;
    QString m_searchHint;
    QString m_emptyText;
    QString m_query;
    int m_highlight = -1;
    DashTextInput *m_search = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowLayout = nullptr;
    QVBoxLayout *m_column = nullptr;
};

class DashSelectTrigger : public DashPressable
{
    Q_OBJECT
public:
    explicit DashSelectTrigger(QWidget *parent = nullptr);

    void setText(const QString &text, bool isPlaceholder);
    void setInvalid(bool invalid);
    void setWarning(bool warning);
    void setIcon(const QString &icon);
    void setTrailingIcon(const QString &icon);
    void setLabel(const QString &label);
    void setBold(bool bold);
    void setExpand(bool expand);
    void setTriggerWidth(std::optional<double> width, std::optional<double> minWidth);

    [[nodiscard]] const QString &text() const { return m_text; }
    [[nodiscard]] bool isPlaceholder() const { return m_placeholder; }
    // The width that shows a text whole in this trigger, with its padding, chevron and icon.
    [[nodiscard]] double widthFor(const QString &text) const;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const DashPressState &state) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshLabel();
    void refreshCut();
    [[nodiscard]] QFont textFont() const;
    // What the trigger's width holds besides its text.
    [[nodiscard]] double chromeWidth() const;
    // The room the text has in a trigger of that width.
    [[nodiscard]] double textRoom(double width) const;
    [[nodiscard]] bool textCut() const;

    QString m_text;
    QString m_label;
    QString m_icon;
    QString m_trailingIcon = QStringLiteral("chevron-down");
    bool m_placeholder = true;
    bool m_invalid = false;
    bool m_warning = false;
    bool m_bold = false;
    bool m_expand = true;
    std::optional<double> m_width;
    double m_minWidth = 0;
};

class DashSelect : public QWidget
{
    Q_OBJECT
public:
    DashSelect(std::vector<DashOption> options, const QString &label, QWidget *parent = nullptr);

    void setOptions(std::vector<DashOption> options);
    void setValue(const QVariant &value);
    void setOnChanged(std::function<void(const QVariant &)> onChanged);
    void setOnIntent(std::function<void(const QVariant &)> onIntent);
    void setPlaceholder(const QString &placeholder);
    void setSearchable(bool searchable, const QString &searchHint = {});
    void setEmptyText(const QString &emptyText);
    void setInvalid(bool invalid);
    void setSelectEnabled(bool enabled);
    void setExpand(bool expand);
    void setTriggerWidth(std::optional<double> width, std::optional<double> minWidth = {});
    void setIcon(const QString &icon);
    void setBold(bool bold);

    [[nodiscard]] const QVariant &value() const { return m_value; }
    [[nodiscard]] const std::vector<DashOption> &options() const { return m_options; }
    // The trigger width that shows its longest choice whole: for a column of selects sized to
    // what they offer, not to a guess.
    [[nodiscard]] double choicesWidth() const;
    [[nodiscard]] DashSelectTrigger *trigger() const { return m_trigger; }
    [[nodiscard]] DashPopoverController *controller() const;
    [[nodiscard]] DashOptionList *openList() const;

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    QWidget *buildPanel(DashPopoverController *controller);

    std::vector<DashOption> m_options;
    QVariant m_value;
    QString m_placeholder;
    QString m_searchHint;
    QString m_emptyText;
    bool m_searchable = false;
    std::function<void(const QVariant &)> m_onChanged;
    std::function<void(const QVariant &)> m_onIntent;
    DashSelectTrigger *m_trigger;
    DashPopover *m_popover;
    QPointer<DashOptionList> m_list;
};

} // namespace velto::kit
