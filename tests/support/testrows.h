#pragma once
// A message row as the editor would hold it, from plain values.

#include "core/playlist/messagerow.h"

#include <QString>

borv::MessageRow messageRow(const QString& text, char mode, int speed, int passes, int duration, int font);
