// Precompiled header of the widgets libraries' test programs: their libraries' one and Google
// Test.
#pragma once
#include <gtest/gtest.h>
#include <velto_widgets_pch.h>
