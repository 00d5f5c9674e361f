#pragma once
// A page of records as a grid of cards edited in place one field at a time, with search, an add
// button, a pager and a paste import that turns rows copied from a spreadsheet into new records.
// The grid never changes a record: edits go to the owner as {field key: new value} maps (text for
// text and select fields, integer minor units for money, bool for switches). Records are addressed
// by their index in the owner's current page.

#include "kit/select.h"
#include "state/format/piastres.h"

#include <QBoxLayout>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QLabel;
class QTimer;

namespace velto::kit {

class DashButton;
class DashSearchInput;
class DashPagination;
class DashOverlayRoute;
struct DashMenuItem;
class DashPopoverController;

enum class DashEditableType { Text, Money, Select, Boolean };

// The value a Money field's valueOf gives: the amount's whole piastres.
[[nodiscard]] inline QVariant dashMoneyValue(state::Piastres amount)
{
    return QVariant(qlonglong(amount.value()));
}

struct DashEditableField
{
    QString key;
    QString label;
    // The value of the field for the record at an index (invalid for none).
    std::function<QVariant(int index)> valueOf;
    DashEditableType type = DashEditableType::Text;
    std::vector<DashOption> options;
    // Replaces the read-only display.
    std::function<QWidget *(int index)> display;
    bool editable = true;
};

struct DashPasteColumn
{
    QString key;
    QString label;
};

using DashPasteRow = std::map<QString, QString>;

// Pasted text as rows of trimmed cells: carriage returns dropped, blank lines skipped, split at
// tabs when any line has one, else at commas (no quoting).
[[nodiscard]] std::vector<QStringList> dashParsePasted(const QString &text);
// The records of pasted rows under a column mapping ("__ignore__" skips a column; a later column
// wins over an earlier one with the same target).
[[nodiscard]] std::vector<DashPasteRow> dashPastedRecords(const std::vector<QStringList> &rows,
                                                          const QStringList &targets);
// The initial mapping: the i-th paste column for the i-th cell of the first row, then ignore.
[[nodiscard]] QStringList dashInitialTargets(const std::vector<QStringList> &rows,
                                             const std::vector<DashPasteColumn> &columns);
// Columns for a grid width: 4 from 1152, 3 from 896, 2 from 608, else 1.
[[nodiscard]] int dashEditableColumns(double width);

inline constexpr const char *kDashPasteIgnore = "__ignore__";

// Calls `done` with null on success or the failure.
using DashPasteHandler = std::function<void(std::vector<DashPasteRow> rows,
                                            std::function<void(std::exception_ptr)> done)>;

struct DashEditableGridSpec
{
    DashEditableField titleField;
    std::vector<DashEditableField> fields;
    std::function<void(int index, QVariantMap changes)> onCommit;
    std::function<QWidget *(int index)> leading;
    std::function<QWidget *(int index)> footer;
    std::function<std::vector<DashMenuItem>(int index)> menuItems;
    QString searchPlaceholder;
    QWidget *toolbar = nullptr;
    std::function<void()> onAdd;
    std::function<void()> onAddIntent;
    QString addLabel;
    DashPasteHandler onPaste;
    std::function<std::optional<QString>(const DashPasteRow &)> validateRow;
    std::optional<std::vector<DashPasteColumn>> pasteColumns;
    std::function<void(int page)> onPage;
    std::function<void(int page)> onPageIntent;
    std::function<void(int index)> onWarm;
    std::function<void(const QString &)> onQuery;
};

// One field of one card: shown read-only, edited in place on a tap.
class DashInlineCell : public QWidget
{
    Q_OBJECT
public:
    DashInlineCell(const DashEditableField &field, int index, bool isTitle,
                   std::function<void(QVariantMap)> commit, QWidget *parent = nullptr);

    [[nodiscard]] bool editing() const { return m_editing; }
    [[nodiscard]] QString editText() const { return m_edit; }
    [[nodiscard]] QString shownText() const;
    // Why the committed text was refused; empty while none was.
    [[nodiscard]] const QString &refusal() const { return m_refusal; }
    void startEditing();
    void setEditText(const QString &text);
    // Enter or focus loss.
    void commitEdit();
    void cancelEdit();
    // Switch and select cells.
    void toggle(bool on);
    void choose(const QString &value);

private:
    void rebuild();
    // A refused amount keeps the cell editing; the editor takes focus back only when asked.
    void commit(bool refocus);

    DashEditableField m_field;
    int m_index;
    bool m_isTitle;
    std::function<void(QVariantMap)> m_commit;
    bool m_editing = false;
    QString m_edit;
    QString m_initial;
    QString m_refusal;
    bool m_focusEditor = true;
};

class DashPasteDialog : public QWidget
{
    Q_OBJECT
public:
    DashPasteDialog(std::vector<DashPasteColumn> columns, DashPasteHandler onPaste,
                    std::function<std::optional<QString>(const DashPasteRow &)> validateRow,
                    DashOverlayRoute *route, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] bool mapping() const { return m_mapping; }
    [[nodiscard]] const QStringList &targets() const { return m_targets; }
    void setTarget(int column, const QString &key);
    [[nodiscard]] bool canGoNext() const;
    void next();
    [[nodiscard]] std::vector<DashPasteRow> validRecords() const;
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString summary() const;
    [[nodiscard]] DashButton *primaryButton() const { return m_primary; }
    void create();

private:
    void rebuild();

    std::vector<DashPasteColumn> m_columns;
    DashPasteHandler m_onPaste;
    std::function<std::optional<QString>(const DashPasteRow &)> m_validate;
    QPointer<DashOverlayRoute> m_route;
    QString m_text;
    bool m_mapping = false;
    QStringList m_targets;
    bool m_busy = false;
    QWidget *m_body = nullptr;
    DashButton *m_primary = nullptr;
};

class DashEditableCardGrid : public QWidget
{
    Q_OBJECT
public:
    explicit DashEditableCardGrid(DashEditableGridSpec spec, QWidget *parent = nullptr);

    // The owner's page: how many records, whether it loads, the pager and the query.
    void setItems(int count);
    void setLoading(bool loading);
    void setEmpty(QWidget *empty);
    void setPages(int page, int pageCount);
    void setQuery(const QString &query);
    // The choices of the select field of the key; cards already made are made again with them.
    void setFieldOptions(const QString &key, std::vector<DashOption> options);

    [[nodiscard]] int columns() const { return m_columns; }
    // The records the owner gave.
    [[nodiscard]] int count() const { return m_count; }
    // Every card of the page (or its placeholders, or its empty state); record cards not made yet
    // are made now. The grid itself makes a record's card only once it comes near the view.
    [[nodiscard]] const std::vector<QWidget *> &cards();
    // The record cards made so far: always the first ones, in their order.
    [[nodiscard]] std::vector<QWidget *> madeCards() const;
    [[nodiscard]] DashPagination *pagination() const { return m_pagination; }
    [[nodiscard]] DashButton *pasteButton() const { return m_paste; }
    [[nodiscard]] DashButton *addButton() const { return m_add; }
    [[nodiscard]] DashSearchInput *search() const { return m_search; }
    [[nodiscard]] std::vector<DashPasteColumn> pasteColumns() const;
    DashOverlayRoute *openPaste();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildBody();
    // Places the cards and makes those the view shows (and with `withRowAhead` the row past
    // them); with `all`, every one.
    void place(bool all = false, bool withRowAhead = false);
    // The lowest line of the body the window can show now (body coordinates), past which cards
    // wait; kOutOfSight while the body is out of sight.
    static constexpr int kOutOfSight = std::numeric_limits<int>::min();
    [[nodiscard]] int shownBottom() const;
    // Follows the nearest scroll area's scrolling and resizing, which bring cards into view.
    void watchScroller();
    // Makes the cards a scroll or a taller view brought near.
    void placeIfReached();
    // On a phone the buttons join the search and filters in one wrap; otherwise they stand at
    // the row's end.
    void placeToolbarActions();
    void fitSearch();
    QWidget *buildCard(int index);

    DashEditableGridSpec m_spec;
    int m_count = 0;
    bool m_loading = false;
    QPointer<QWidget> m_empty;
    int m_page = 0;
    int m_pageCount = 1;
    int m_columns = 1;
    DashSearchInput *m_search;
    QWidget *m_lead = nullptr;
    QLayout *m_leadWrap = nullptr;
    QBoxLayout *m_toolbar = nullptr;
    bool m_actionsWrapped = false;
    DashButton *m_paste = nullptr;
    DashButton *m_add = nullptr;
    QWidget *m_body;
    // One slot a record (null until made), else the placeholders or the empty state.
    std::vector<QWidget *> m_cards;
    // The card menu open now, and whether the cards wait for it to close to be made again.
    QPointer<DashPopoverController> m_openMenu;
    bool m_rebuildDue = false;
    bool m_records = false;
    // The height an unmade card is given: the last made row's.
    int m_estimate = 0;
    // Where the first row holding an unmade card starts (body coordinates).
    int m_unbuiltTop = 0;
    bool m_placeDue = false;
    // Makes the row past the view.
    QTimer *m_ahead = nullptr;
    QPointer<QAbstractScrollArea> m_scroller;
    // Its viewport, the one the grid watches: asked of the scroll area while Qt destroys it, the
    // scroll area would be read as one when it is no longer.
    QPointer<QWidget> m_scrollerView;
    DashPagination *m_pagination;
};

} // namespace velto::kit
