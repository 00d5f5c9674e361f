// How a line's translations are read from an answer and written back.
#pragma once

#include "api/client/model_codecs.h"
#include "api/client/name_translations.h"

namespace velto::api {

// Refuses what is not an object as a JSON object member does, with the same failure.
template<> struct FieldCodec<NameTranslations>
{
    static NameTranslations read(JsonArg value, std::string_view path);
    static NameTranslations readTape(TapeArg value);
    static JsonValue write(const NameTranslations &value, WriteMode);
};

} // namespace velto::api
