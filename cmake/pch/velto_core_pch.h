// Precompiled header of the app's Qt Core libraries (platform, api, state): Qt Core, Boost.JSON
// and the standard library; nothing that paints.
#pragma once
#include <QtCore/QtCore>
#include <boost/json.hpp>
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
