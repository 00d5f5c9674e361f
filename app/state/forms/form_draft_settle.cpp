// A field written on its own, apart from the form's save: its value settled as the record's, put
// back, or refused under it.
#include "state/forms/form_draft.h"

#include "state/forms/field_errors.h"

namespace velto::state {

namespace json = boost::json;

void FormDraft::settle(const QString &key, const QVariant &value)
{
    if (!m_spec.field(key))
        return;
    m_base.insert(key, value);
    m_values.insert(key, value);
    m_refusals.remove(key);
    changed(key);
}

void FormDraft::settleFrom(const QString &key, const json::object &record)
{
    if (const FormField *field = m_spec.field(key))
        settle(key, readField(*field, record));
}

void FormDraft::revert(const QString &key)
{
    if (!m_spec.field(key))
        return;
    m_values.insert(key, m_base.value(key));
    changed(key);
}

void FormDraft::refuse(const QString &key, const QString &text, int index, const QString &entryKey)
{
    if (!m_spec.field(key))
        return;
    if (index >= 0)
        m_entryRefusals.insert(entryRefusalKey(key, index, entryKey), text);
    else
        m_refusals.insert(key, text);
    changed(key);
}

} // namespace velto::state
