// Precompiled for the tests on Qt Widgets: the Widgets set and GoogleTest.
#pragma once

#include "qt_widgets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
