// Precompiled for every target on Qt Widgets: the Core set and the widget headers most units
// include.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "qt_core.h"
