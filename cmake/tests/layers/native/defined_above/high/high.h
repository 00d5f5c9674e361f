#pragma once

namespace fixture {
int high_value();
} // namespace fixture
