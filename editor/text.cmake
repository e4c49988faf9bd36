target_sources(borvcore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/signtext.h ${CMAKE_CURRENT_LIST_DIR}/signtext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/arabicshaping.h ${CMAKE_CURRENT_LIST_DIR}/arabicshaping.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eepromimage.cpp
)
