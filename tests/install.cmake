# The install tree, checked as a distribution would: cmake --install into a temporary prefix.
borv_add_test(tst_install tst_install.cpp)
target_compile_definitions(tst_install PRIVATE
    BORV_CMAKE="${CMAKE_COMMAND}" BORV_BUILD_DIR="${PROJECT_BINARY_DIR}" BORV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BORV_HAS_BORVCTL=$<TARGET_EXISTS:borvctl>)
# Building the test builds what it installs.
add_dependencies(tst_install borvqt signsim borvqt-icons)
if(TARGET borvctl)
    add_dependencies(tst_install borvctl)
endif()
set_tests_properties(tst_install PROPERTIES LABELS install TIMEOUT 120)
