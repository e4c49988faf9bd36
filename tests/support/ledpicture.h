#pragma once
// A frame as text, one line per row, '#' lit, so that a failed comparison shows the picture.

#include "core/display/ledframe.h"

#include <QString>

QString picture(const borv::LedFrame& frame);
