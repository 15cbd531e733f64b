// Precompiled for the tests on Qt Core: the Core set and GoogleTest.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qt_core.h"
