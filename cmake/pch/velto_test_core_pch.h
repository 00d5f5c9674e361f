// Precompiled header of the Qt Core libraries' test programs: their libraries' one and Google Test.
#pragma once
#include <gtest/gtest.h>
#include <velto_core_pch.h>
