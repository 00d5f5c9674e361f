// Open enumerations of the generated client: a value holds one wire text; the known values are
// listed in a fixed order, and any other text is kept as it came, so a newer service never
// breaks an older client.
//
//     struct BranchKind : OpenEnum<BranchKind> {
//         using OpenEnum::OpenEnum;
//         static constexpr std::string_view kValues[] = {"branch", "warehouse"};
//     };
#pragma once

#include "api/client/model.h"

#include <QString>

#include <span>
#include <string_view>

namespace velto::api {

template<class E> class OpenEnum
{
public:
    OpenEnum() = default;
    explicit OpenEnum(QString value)
        : m_value(std::move(value))
    {}
    explicit OpenEnum(const char *value)
        : OpenEnum(std::string_view(value))
    {}
    explicit OpenEnum(std::string_view value)
        : m_value(QString::fromUtf8(value.data(), qsizetype(value.size())))
    {}

    // The known values, in their listed order.
    [[nodiscard]] static QList<E> known()
    {
        QList<E> values;
        for (std::string_view value : E::kValues)
            values.append(E(value));
        return values;
    }

    // Any text is a value; a known text and a value read from JSON compare alike.
    [[nodiscard]] static E fromJson(const QString &text) { return E(text); }

    [[nodiscard]] const QString &value() const { return m_value; }
    [[nodiscard]] QString toJson() const { return m_value; }
    [[nodiscard]] QString toString() const { return m_value; }

    [[nodiscard]] bool isKnown() const
    {
        for (std::string_view known : E::kValues) {
            if (m_value == QLatin1String(known.data(), qsizetype(known.size())))
                return true;
        }
        return false;
    }

    friend bool operator==(const E &left, const E &right) { return left.m_value == right.m_value; }
    friend bool operator==(const E &left, std::string_view right)
    {
        return left.m_value == QLatin1String(right.data(), qsizetype(right.size()));
    }

private:
    QString m_value;
};

// Enumerations go into queries and paths as their wire text.
template<class E> [[nodiscard]] QString queryValue(const OpenEnum<E> &value)
{
    return value.value();
}

template<class T>
concept ApiOpenEnum = std::is_base_of_v<OpenEnum<T>, T>;

template<ApiOpenEnum E> struct FieldCodec<E>
{
    static E read(JsonArg value, std::string_view path)
    {
        return decEnum(value, path, [](const QString &text) { return E::fromJson(text); });
    }
    static E readTape(TapeArg value) { return E::fromJson(tapeString(value)); }
    static JsonValue write(const E &value, WriteMode)
    {
        return FieldCodec<QString>::write(value.value(), WriteMode::Json);
    }
};

} // namespace velto::api
