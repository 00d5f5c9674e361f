// The draft of one declared form (form_spec.h): the values the form holds against the record
// they came from, which of them the user changed, the checks' messages once a save was tried,
// the body a save sends, the service's refusals placed under their fields, one save at a time,
// and a newer record refilling the form while the user has not typed (an edited form keeps its
// typing and compares against the newer record).
//
//     state::FormDraft draft(customerForm(), t);
//     draft.load(customer.toJson());             // or draft.loadNew() for a new record
//     draft.setValue("name", text);              // from the widget; marks it edited
//     if (draft.beginSubmit()) {                 // checks; false while a save runs
//         auto body = draft.body();              // only the changed members for a patch
//         ... send ...
//         draft.submitFailed(error) / draft.submitSucceeded(savedRecord);
//     }
#pragma once

#include "state/forms/form_spec.h"
#include "state/i18n/strings.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>

#include <boost/json/object.hpp>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace velto::state {

class FormDraft
{
public:
    FormDraft(FormSpec spec, Translator translator);

    [[nodiscard]] const FormSpec &spec() const { return m_spec; }
    void setTranslator(Translator translator);

    // A new record: every field at its initial value; the body sends every member.
    void loadNew();
    // The record as the service has it. Untouched, the form shows it; edited, the typing stays
    // and the record becomes what the draft compares with. Answers whether the values changed.
    bool load(const boost::json::object &record);
    // A newer record while edited: the fields the user changed keep their typing, every other
    // field takes the record's value, so a change made elsewhere is not sent back. Answers
    // whether the values changed.
    bool loadKeepingEdits(const boost::json::object &record);

    [[nodiscard]] QVariant value(const QString &key) const;
    [[nodiscard]] QString text(const QString &key) const;
    [[nodiscard]] bool flag(const QString &key) const;
    // A Money field's piastres, none while its text is not an amount.
    [[nodiscard]] std::optional<qint64> piastres(const QString &key) const;
    // A Number or Percent field's number, none while its text is not one.
    [[nodiscard]] std::optional<double> number(const QString &key) const;
    // The same, none too while the field's checks refuse it (a minimum of -5 where none is
    // allowed): what a preview, a price check or a total may use.
    [[nodiscard]] std::optional<qint64> usablePiastres(const QString &key) const;
    [[nodiscard]] std::optional<double> usableNumber(const QString &key) const;

    // The user's change: the field becomes edited and a refusal shown under it goes. Answers
    // whether the value changed.
    bool setValue(const QString &key, const QVariant &value);
    // A change made by the page, not the user (a derived default): the field stays untouched.
    bool assign(const QString &key, const QVariant &value);
    // Back to the record's values (discard).
    void reset();
    // A field written on its own, apart from the form's save (a logo, a switch saved as it is
    // flipped): `value` is the record's and the field's now; its refusal goes.
    void settle(const QString &key, const QVariant &value);
    // The same with the field's value read from the record the write answered.
    void settleFrom(const QString &key, const boost::json::object &record);
    // A field back to the record's value, as the service still holds it.
    void revert(const QString &key);
    // Why the service refused a field's own write, under the field until it changes; with an
    // entry (`index` of a list of sub-forms, its field `entryKey`), under that entry's field.
    void refuse(const QString &key, const QString &text, int index = -1,
                const QString &entryKey = {});

    // The same through a field's handle (form_key.h): the value comes as its kind's type, and a
    // value of another type does not compile.
    template<typename T> [[nodiscard]] T value(const FormKey<T> &key) const
    {
        return value(key.name()).template value<T>();
    }
    template<typename T> bool setValue(const FormKey<T> &key, const std::type_identity_t<T> &value)
    {
        return setValue(key.name(), QVariant::fromValue(value));
    }
    template<typename T> bool assign(const FormKey<T> &key, const std::type_identity_t<T> &value)
    {
        return assign(key.name(), QVariant::fromValue(value));
    }
    [[nodiscard]] std::optional<qint64> piastres(const FormKey<QString> &key) const
    {
        return piastres(key.name());
    }
    [[nodiscard]] std::optional<double> number(const FormKey<QString> &key) const
    {
        return number(key.name());
    }
    [[nodiscard]] std::optional<qint64> usablePiastres(const FormKey<QString> &key) const
    {
        return usablePiastres(key.name());
    }
    [[nodiscard]] std::optional<double> usableNumber(const FormKey<QString> &key) const
    {
        return usableNumber(key.name());
    }
    template<typename T> [[nodiscard]] bool dirty(const FormKey<T> &key) const
    {
        return dirty(key.name());
    }
    template<typename T> [[nodiscard]] std::optional<QString> error(const FormKey<T> &key) const
    {
        return error(key.name());
    }
    template<typename T>
    [[nodiscard]] std::optional<QString> checkMessage(const FormKey<T> &key) const
    {
        return checkMessage(key.name());
    }

    [[nodiscard]] bool isNew() const { return m_new; }
    [[nodiscard]] bool touched() const { return m_touched; }
    [[nodiscard]] bool dirty() const;
    [[nodiscard]] bool dirty(const QString &key) const;
    [[nodiscard]] int dirtyCount() const;

    // The check's message of each field, whether or not it is shown yet.
    [[nodiscard]] std::optional<QString> checkMessage(const QString &key) const;
    // What shows under the field: a refusal, else its check's message once a save was tried.
    [[nodiscard]] std::optional<QString> error(const QString &key) const;
    [[nodiscard]] bool valid() const;
    // The first check's message in declared order, shown or not.
    [[nodiscard]] std::optional<QString> firstCheckMessage() const;
    // The first field, in declared order, with an error to show.
    [[nodiscard]] std::optional<QString> firstError() const;
    [[nodiscard]] bool tried() const { return m_tried; }
    // One entry's field of a list of sub-forms: a refusal placed there, else that field's check
    // once a save was tried.
    [[nodiscard]] std::optional<QString> entryError(const QString &key, int index,
                                                    const QString &entryKey) const;
    // The list's first entry field, in entry then declared order, with an error to show.
    [[nodiscard]] std::optional<std::pair<int, QString>> firstEntryError(const QString &key) const;
    // The same by the list's and the entry field's handles.
    [[nodiscard]] std::optional<QString> entryError(const FormKey<QVariantList> &list, int index,
                                                    const AnyFormKey &entry) const
    {
        return entryError(list.name(), index, entry.name());
    }
    [[nodiscard]] std::optional<std::pair<int, QString>>
    firstEntryError(const FormKey<QVariantList> &list) const
    {
        return firstEntryError(list.name());
    }

    // Shows the checks' messages of these fields only (a wizard's step); answers whether they
    // all pass.
    bool tryFields(const QStringList &keys);
    // Shows the checks' messages; answers whether the form may be sent. False too while a save
    // runs: a second press sends nothing.
    bool beginSubmit();
    [[nodiscard]] bool submitting() const { return m_submitting; }
    // The save failed. A refusal meant for a field is shown under it and answered with its key;
    // any other failure answers none and the caller tells it. `wording`, when given, words a
    // refusal that names its field (the area's own text of the failure, naming the field by its
    // label) where no refusal row gives the text.
    std::optional<QString>
    submitFailed(const std::exception_ptr &failure,
                 const std::function<QString(const std::exception_ptr &)> &wording = {});
    // The save went through: the saved record (or, without one, the values sent) is the record.
    void submitSucceeded(const std::optional<boost::json::object> &saved = std::nullopt);

    // A new record: every member. An edit of a patch form: only the changed ones.
    [[nodiscard]] boost::json::object body() const;
    // One sub-form entry's body.
    [[nodiscard]] static boost::json::object entryBody(const FormSpec &entry,
                                                       const QVariantMap &values);
    // Entry `index` of a list of sub-forms as a draft of its own, for its checks: its values, and
    // the list it stands in (a choice that an earlier choice of the same slot already names).
    [[nodiscard]] static FormDraft entryDraft(const FormSpec &entry, const QVariantList &entries,
                                              int index, Translator translator);
    // Within an entry's draft, its place in its list and the list; -1 and none elsewhere.
    [[nodiscard]] int entryIndex() const { return m_entryIndex; }
    [[nodiscard]] const QVariantList &entries() const { return m_entries; }

    // Told after every change of values, errors or the saving state; the key is the field that
    // changed, empty for the whole form. One listener at a time: the view showing the draft (a
    // view rebuilt in its place takes over).
    void setOnChanged(std::function<void(const QString &key)> onChanged);

private:
    void changed(const QString &key);
    [[nodiscard]] QVariant readField(const FormField &field,
                                     const boost::json::object &record) const;
    [[nodiscard]] std::optional<QString> entryCheck(const FormField &field, int index,
                                                    const QString &entryKey) const;
    std::optional<QString> placeInEntry(const boost::json::object &vars, const QString &messageKey,
                                        TranslateOptions options, const QString &fallback);
    void dropEntryRefusals(const QString &key);

    FormSpec m_spec;
    Translator m_t;
    QHash<QString, QVariant> m_base;
    QHash<QString, QVariant> m_values;
    QHash<QString, QString> m_refusals;
    // Refusals under one entry's field, by entryRefusalKey.
    QHash<QString, QString> m_entryRefusals;
    bool m_new = true;
    bool m_touched = false;
    bool m_tried = false;
    QSet<QString> m_triedKeys; // fields whose checks show before the whole form was tried
    bool m_submitting = false;
    int m_entryIndex = -1;
    QVariantList m_entries;
    std::function<void(const QString &)> m_onChanged;
};

} // namespace velto::state
