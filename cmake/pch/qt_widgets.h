// Precompiled for every target on Qt Widgets: the Core set and the widget headers most units
// include.
#pragma once

#include "qt_core.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
