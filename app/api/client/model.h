// Models of the generated client. A model is a plain struct with one member per wire key and
// one field table (key, member, options) defined next to it; the generic reader, writer and
// text form below serve every model, so a model never writes its own JSON code.
//
//     struct PinSuggestion {
//         QString pin;
//         VELTO_API_MODEL(PinSuggestion)
//     };
//     VELTO_API_FIELDS(PinSuggestion, field<&M::pin>("pin", kSecret))   // in the .cpp
//
// Member types: QString, qint64, double, bool, ApiDateTime, JsonObject ("JSON object"),
// JsonValue ("any JSON value"), QList<T>, ApiMap<T>, another model, an open enumeration;
// std::optional<T> marks a key that may be null; kPresent marks a list or map key that must come
// (absent fails rather than reading as empty). A request model with nullable keys also holds
// `ExplicitNulls explicitNulls`: the absent keys its writer sends as JSON null (answer models
// never carry any, so they leave the member out). Keys are written in table order (alphabetical,
// unless a model says otherwise) and read in the order the answer holds them.
#pragma once

#include "api/client/model_codecs.h"
#include "api/client/model_fields.h"
#include "api/client/model_io.h"
#include "api/client/model_spec.h"
