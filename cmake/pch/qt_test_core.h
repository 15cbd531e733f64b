// Precompiled for the tests on Qt Core: the Core set and GoogleTest.
#pragma once

#include "qt_core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
