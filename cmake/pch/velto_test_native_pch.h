// Precompiled header of the native test programs: the native libraries' one and Google Test.
#pragma once
#include <gtest/gtest.h>
#include <velto_native_pch.h>
