// Precompiled header of the app's Qt Core libraries (platform, api, state): the Qt Core, QCoro and
// Boost.JSON headers most of their units include, and the standard library; nothing that paints.
// Only what most units read belongs here: every unit loads all of it, and a unit that needs more
// parses the rest itself.
#pragma once
#include <QCoroTask>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <boost/json/value.hpp>
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>
