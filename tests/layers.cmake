# The layers' one-way rule, checked over the sources: gui -> core -> link, ctl -> core -> link.
# cmake -DSOURCE_DIR=<tree> -P layers.cmake; fails naming every include that breaks it.
set(rules
    # folder   includes it may not have
    "link|#include [<\"](Q|core/|gui/|ctl/)"
    "core|#include [<\"](gui/|ctl/|QtWidgets|QtPrintSupport|Q(Widget|Application|Dialog|MessageBox|Label|Menu|Action|Print[A-Za-z]*)[>.\"])"
    "ctl|#include [<\"](gui/|QtWidgets|Q(Widget|Application)[>.\"])"
    "gui|#include [<\"]ctl/"
)
set(broken "")
foreach(rule IN LISTS rules)
    string(FIND "${rule}" "|" bar)
    string(SUBSTRING "${rule}" 0 ${bar} folder)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${rule}" ${start} -1 pattern)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            if(line MATCHES "${pattern}")
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
                string(APPEND broken "  ${name}: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(broken)
    message(FATAL_ERROR "Includes against the layers (gui -> core -> link, ctl -> core -> link):\n${broken}")
endif()
message(STATUS "The layers hold: gui -> core -> link, ctl -> core -> link")
