// Precompiled header of the app's widgets libraries: the Qt, QCoro and Boost.JSON headers most of
// their units include, and the standard library. Only what most units read belongs here: every unit
// loads all of it, and a unit that needs more parses the rest itself.
#pragma once
#include <velto_core_pch.h>
#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>
#include <QTimer>
#include <QVariant>
#include <QWidget>
