// The widget half of a declared form (state/forms/form_spec.h): one kit field per declared
// field, laid out in a column (pairs side by side where the page asks and the width allows),
// each showing the value its draft holds and its error under it; a save that fails its checks
// or is refused for a field scrolls to that field and focuses it; a dialog's way out asks before
// it drops unsaved edits.
//
// The form host (form_host.h) makes one over its draft; a dialog or page reaches it through
// `form()`:
//
//     form()->setOptions(customerKeys::branch, branches);
//     form()->textField(customerKeys::phone)->input()->setPlaceholder(hint);
//
// Widgets are named "<prefix>-<key>". Money, number and percent fields refuse a keystroke or a
// paste that cannot become a number, so the text on screen is always the text the draft reads.
#pragma once

#include "state/forms/form_draft.h"
#include "state/i18n/strings.h"

#include "kit/select.h"

#include <QDate>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QDate;
class QVBoxLayout;

namespace velto::kit {
class DashButton;
class DashFormField;
class DashSegmentedControl;
class DashOverlayRoute;
class DashSelectField;
class DashSwitchField;
class DashTextField;
} // namespace velto::kit

namespace velto::pages {

// A field's editor that a page makes itself (an image picker, the rows of sub-forms): its
// widget and how it shows a value and an error.
struct FormEditor
{
    QWidget *widget = nullptr;
    std::function<void(const QVariant &value)> show;
    std::function<void(const std::optional<QString> &error)> showError;
};

// How the rows of a list of sub-forms focus one entry's field, answering the widget to scroll
// to: a save the checks or the service refuse lands on that row's field. The rows show each
// entry's own errors (`FormDraft::entryError`).
using FocusEntry = std::function<QWidget *(int index, const QString &entryKey)>;

// An editor of the page's own whose refusal stands under it (a dialog's lines, which the service
// may refuse as a whole): `content` over a small error line named `errorName`, hidden until a
// refusal comes. Coloured by the theme of `themed`.
[[nodiscard]] FormEditor editorWithErrorBelow(QWidget *content, const QString &errorName,
                                              const QWidget *themed);

// The question leaving asks; the forms' own words ("Discard your changes?") when empty.
struct LeaveWords
{
    QString title;
    QString body;
    QString leave;
    QString stay;
};

// Escape, the barrier, close and cancel of the route ask before leaving while `dirty()` holds;
// for a dialog whose unsaved state is more than one form's. While `saving()` holds they say the
// save is under way and stay.
void guardLeavingWhile(kit::DashOverlayRoute *route, QWidget *context, std::function<bool()> dirty,
                       state::Translator translator, std::function<bool()> saving = {},
                       LeaveWords words = {});

class FormView : public QWidget
{
    Q_OBJECT
public:
    // The `held` fields get their widgets only at `buildHeld` (a card below the fold opened
    // later): until then they have no widget (the accessors answer none for them), while the
    // draft holds, checks and sends their values as any other's.
    FormView(state::FormDraft &draft, state::Translator translator, QString namePrefix,
             QWidget *parent = nullptr, const QStringList &held = {});
    ~FormView() override;

    // Makes the held fields' widgets, in the form's order at the end of their column, showing
    // what the draft holds now and its errors; nothing once made. A held field never stands in
    // a declared row or card of the form.
    void buildHeld();
    [[nodiscard]] bool holding() const { return m_holding; }

    // The fields that take a place in the form, in rows as laid out now: a pair side by side is
    // one row of two, a field whose pair partner is hidden a row of its own.
    [[nodiscard]] std::vector<QStringList> lines() const;
    // Lays the fields side by side while the form is at least `minWidth` wide.
    void placeSideBySide(const QStringList &keys, int minWidth = 300);
    void placeSideBySide(const state::FieldRow &spec);
    // Hands the field's widget to the page to place elsewhere (a card of its own); the view keeps
    // showing its value and error.
    [[nodiscard]] QWidget *takeField(const QString &key);
    // The choices of a ProviderSelect (or a Select's, replaced).
    void setOptions(const QString &key, std::vector<kit::DashOption> options);
    void setEditor(const QString &key, FormEditor editor);
    void setEditor(const QString &key, FormEditor editor, FocusEntry focusEntry);
    void setFieldVisible(const QString &key, bool visible);
    void setFieldEnabled(const QString &key, bool enabled);
    void setDescription(const QString &key, const QString &description);
    // A widget of the page's own (a group's heading, a note) placed just before or after the
    // field, in whatever column holds it (the form's, a card's, a row's). The view owns it then.
    void placeBefore(const QString &key, QWidget *widget);
    void placeAfter(const QString &key, QWidget *widget);
    // The card a declared `FieldCard` made, by its name; none for another name.
    [[nodiscard]] QWidget *card(const QString &name) const;
    void setPlaceholder(const QString &key, const QString &placeholder);
    // The day the date fields' calendars open on and mark as today (the branch's business day,
    // not the computer's date).
    void setToday(const QDate &today);
    // The day set, for the date cells of the form's lines; none until one is.
    [[nodiscard]] std::optional<QDate> today() const { return m_today; }
    // Told after each change of the draft, with the field's key (empty: the whole form).
    void setOnChanged(std::function<void(const QString &key)> onChanged);
    // Enter in a text field.
    void setOnSubmit(std::function<void()> onSubmit);
    // The press of a field's declared trailing action (`FormField::trailingAction`).
    void setOnAction(const QString &name, std::function<void()> onAction);
    [[nodiscard]] kit::DashButton *actionButton(const QString &name) const;

    // The checks, then one save at a time: true when the caller may send `draft.body()`. A
    // form that fails its checks shows them and focuses the first.
    bool submit();
    // The save failed: a refusal meant for a field shows under it and focuses it; any other
    // failure is told in a toast. Answers the field's key when one took it.
    std::optional<QString> failed(const std::exception_ptr &failure);
    void focusField(const QString &key);
    void focusFirstError();
    // Escape, the barrier, close and cancel ask before dropping unsaved edits.
    void guardLeaving(kit::DashOverlayRoute *route);

    [[nodiscard]] state::FormDraft &draft() const { return m_draft; }
    // Whether the form declares the key. The widget accessors below fail loudly for a key it does
    // not (logged under "velto.forms" in every build, a test's failure in the tests): ask this
    // first for a field that only some forms of a page declare.
    [[nodiscard]] bool declares(const QString &key) const;
    [[nodiscard]] QWidget *fieldWidget(const QString &key) const;
    [[nodiscard]] kit::DashTextField *textField(const QString &key) const;
    [[nodiscard]] kit::DashSelectField *selectField(const QString &key) const;
    [[nodiscard]] kit::DashSwitchField *switchField(const QString &key) const;
    [[nodiscard]] kit::DashSegmentedControl *segments(const QString &key) const;

    // The same through a field's handle (state/forms/form_key.h): the text field's accessor
    // takes a text's handle only, the switch's a switch's.
    template<typename T> [[nodiscard]] bool declares(const state::FormKey<T> &key) const
    {
        return declares(key.name());
    }
    template<typename T> [[nodiscard]] QWidget *fieldWidget(const state::FormKey<T> &key) const
    {
        return fieldWidget(key.name());
    }
    [[nodiscard]] kit::DashTextField *textField(const state::FormKey<QString> &key) const
    {
        return textField(key.name());
    }
    [[nodiscard]] kit::DashSelectField *selectField(const state::FormKey<QString> &key) const
    {
        return selectField(key.name());
    }
    [[nodiscard]] kit::DashSwitchField *switchField(const state::FormKey<bool> &key) const
    {
        return switchField(key.name());
    }
    [[nodiscard]] kit::DashSegmentedControl *segments(const state::FormKey<QString> &key) const
    {
        return segments(key.name());
    }
    template<typename T> [[nodiscard]] QWidget *takeField(const state::FormKey<T> &key)
    {
        return takeField(key.name());
    }
    void setOptions(const state::FormKey<QString> &key, std::vector<kit::DashOption> options)
    {
        setOptions(key.name(), std::move(options));
    }
    template<typename T> void setEditor(const state::FormKey<T> &key, FormEditor editor)
    {
        setEditor(key.name(), std::move(editor));
    }
    template<typename T>
    void setEditor(const state::FormKey<T> &key, FormEditor editor, FocusEntry focusEntry)
    {
        setEditor(key.name(), std::move(editor), std::move(focusEntry));
    }
    template<typename T> void setFieldVisible(const state::FormKey<T> &key, bool visible)
    {
        setFieldVisible(key.name(), visible);
    }
    template<typename T> void setFieldEnabled(const state::FormKey<T> &key, bool enabled)
    {
        setFieldEnabled(key.name(), enabled);
    }
    template<typename T>
    void setDescription(const state::FormKey<T> &key, const QString &description)
    {
        setDescription(key.name(), description);
    }
    template<typename T>
    void setPlaceholder(const state::FormKey<T> &key, const QString &placeholder)
    {
        setPlaceholder(key.name(), placeholder);
    }
    template<typename T> void focusField(const state::FormKey<T> &key) { focusField(key.name()); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Entry;
    struct Block
    {
        const state::FieldCard::Block *spec = nullptr;
        QWidget *box = nullptr;
        QVBoxLayout *column = nullptr;
    };
    struct Card
    {
        const state::FieldCard *spec = nullptr;
        QWidget *card = nullptr;
        QVBoxLayout *column = nullptr;
        bool filled = false;
        std::vector<Block> blocks;
    };

    void build(const state::FormField &field, Entry &entry);
    void buildText(Entry &entry, const state::FormField &field);
    void buildSegments(Entry &entry, const state::FormField &field);
    void show(const QString &key);
    void showErrors();
    void showLooks();
    static void showSegment(kit::DashSegmentedControl *control, const QVariant &value);
    void applyLook(Entry &entry, const state::FormField &field);
    void changed(const QString &key);
    void arrange();
    // Where a field's frame goes as it is built: its card's column (made at its first field), or
    // the form's.
    [[nodiscard]] QBoxLayout *columnFor(const QString &key);
    // The card's bordered block holding the key (made at its first field); none outside one.
    // The column of the bordered block of `specs` holding the key, made in `holder` at its first
    // field; none when no block holds it.
    [[nodiscard]] QBoxLayout *blockFor(const std::vector<state::FieldCard::Block> &specs,
                                       std::vector<Block> &blocks, QBoxLayout *holder,
                                       const QString &key);
    // The columns fields stand in: the form's, each card's and each block's.
    [[nodiscard]] std::vector<QBoxLayout *> columns() const;
    // A block shows while any of its fields does.
    void showBlocks();
    // The box layout holding the widget (or the card, panel or row-mate it stands in) and its
    // place there; none when the view does not hold it.
    [[nodiscard]] std::pair<QBoxLayout *, int> holderOf(QWidget *widget) const;
    void place(const QString &key, QWidget *widget, int offset);
    void edit(const QString &key, const QVariant &value);
    void typedInto(const QString &key, const QString &typed,
                   const std::function<std::optional<QString>(const QString &)> &cleans,
                   bool figures);
    [[nodiscard]] QString label(const state::FormField &field) const;

    state::FormDraft &m_draft;
    state::Translator m_t;
    QString m_prefix;
    std::optional<QDate> m_today;
    QVBoxLayout *m_column;
    std::vector<Entry> m_entries;
    std::vector<std::pair<QBoxLayout *, state::FieldRow>> m_rows; // side-by-side rows
    std::vector<Card> m_cards;
    std::vector<Block> m_blocks;          // the form's own, outside the cards
    QHash<QString, QWidget *> m_dividers; // above a divided card's field
    QPointer<QWidget> m_window;           // watched for its width while a row is measured by it
    bool m_applying = false;
    bool m_holding = false;
    std::function<void(const QString &)> m_onChanged;
    std::function<void()> m_onSubmit;
    QHash<QString, std::function<void()>> m_actions;
};

} // namespace velto::pages
