# The help viewer; its pages and marble paper are compiled in.
target_sources(borvgui PRIVATE helplcd.h helplcd.cpp helppages.cpp)
