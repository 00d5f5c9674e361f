// Precompiled header of the Qt Core libraries' test programs: their libraries' one, Google Test
// and Qt Test.
#pragma once
#include <QTest>
#include <gtest/gtest.h>
#include <velto_core_pch.h>
