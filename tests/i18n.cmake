# English beside French: the catalogue against the sources, the window in both languages, and the
# built program under the user's locale settings.
borv_add_test(tst_translations tst_translations.cpp)
add_dependencies(tst_translations borvqt)
list(JOIN BORV_TRANSLATED_DIRS "," borv_dirs)
target_compile_definitions(tst_translations PRIVATE
    BORVQT_PROGRAM="$<TARGET_FILE:borvqt>" BORV_LUPDATE="$<TARGET_FILE:Qt6::lupdate>"
    BORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" BORV_TS_FILE="${PROJECT_SOURCE_DIR}/i18n/borvqt_en.ts"
    BORV_TRANSLATED_DIRS="${borv_dirs}")
