// Precompiled for the tests on Qt Widgets: the Widgets set and GoogleTest.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "qt_widgets.h"
