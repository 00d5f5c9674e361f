// Precompiled header of the widgets libraries' test programs: their libraries' one, Google Test
// and Qt Test.
#pragma once
#include <QTest>
#include <gtest/gtest.h>
#include <velto_widgets_pch.h>
