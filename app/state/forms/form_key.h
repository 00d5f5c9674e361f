// A declared field's handle: its key together with the type of the value its kind holds. A form
// names each of its fields once, as a constant beside the form's declaration; the makers of
// form_spec.h take the handle, and the dialog reads and writes the draft, the view and the host
// through the same handle. A misspelled handle, a handle given to a maker of another kind, or a
// value of another type does not compile. The key as text stays for what is truly dynamic (the
// fields of one line among many).
//
//     namespace categoryKeys {
//     inline constexpr state::FormKey<QStringList> name{"name"};
//     inline constexpr state::FormKey<bool> active{"is_active"};
//     } // namespace categoryKeys
//
//     state::bilingualField(categoryKeys::name, "menu.categoryName")   // a text key does not fit
//     const bool on = draft().value(categoryKeys::active);             // a bool, not a QVariant
//     form()->switchField(categoryKeys::active)->setEnabled(false);
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <concepts>

namespace velto::state {

// The values a field holds, one type per kind (form_spec.h's FieldKind): text and every figure,
// select, date, time and image a QString; bilingual and time range a QStringList; a switch a
// bool; a list of sub-forms a QVariantList.
template<typename T>
concept FormValue = std::same_as<T, QString> || std::same_as<T, QStringList> || std::same_as<
    T, bool> || std::same_as<T, QVariantList>;

template<FormValue T> class FormKey
{
public:
    using Value = T;

    // Keys are ASCII words: the element names and wire members are made from them.
    explicit constexpr FormKey(const char *key)
        : m_key(key)
    {}

    [[nodiscard]] constexpr QLatin1String view() const { return QLatin1String(m_key); }
    [[nodiscard]] QString name() const { return QString::fromLatin1(m_key); }

    // The host tells a change by the key as text: `if (key == keys::name)`.
    friend bool operator==(const FormKey &handle, const QString &key)
    {
        return key == handle.view();
    }

private:
    const char *m_key;
};

// Any field's handle, whatever its kind: where fields of several kinds are named together (the
// fields a step of a dialog shows). Made from a FormKey, never from text.
class AnyFormKey
{
public:
    template<FormValue T>
    constexpr AnyFormKey(const FormKey<T> &key) // NOLINT: a handle of any kind stands for one
        : m_key(key.view())
    {}

    [[nodiscard]] QString name() const { return QString(m_key); }
    friend bool operator==(const AnyFormKey &handle, const QString &key)
    {
        return key == handle.m_key;
    }

private:
    QLatin1String m_key;
};

} // namespace velto::state
