cmake_policy(SET CMP0057 NEW)
# The layers' one-way rule, checked over the sources: gui -> core -> link, ctl -> core -> link,
# service -> core -> link; core's own folders in one order; tools/ apart from the borv libraries.
# cmake -DSOURCE_DIR=<tree> -P layers.cmake; fails naming every include that breaks it.
set(widgets "QtWidgets|QtPrintSupport|Q(Widget|Application|Dialog|MessageBox|Label|Menu|Action|Print[A-Za-z]*)[>.\"]")
set(rules
    # folder   includes it may not have
    "link|#include [<\"](Q|core/|gui/|ctl/|service/|tools/)"
    "core|#include [<\"](gui/|ctl/|service/|tools/|${widgets})"
    "ctl|#include [<\"](gui/|service/|tools/|QtWidgets|Q(Widget|Application)[>.\"])"
    "service|#include [<\"](gui/|ctl/|tools/|${widgets})"
    "gui|#include [<\"](ctl/|service/|tools/|link/)"
    "tools|#include [<\"](link/|core/|gui/|ctl/|service/)"
)
# core's folders, lowest first: each includes only the folders before it.
set(core_order base language fonts playlist display print sign schedule)
set(above "")
list(REVERSE core_order)
foreach(folder IN LISTS core_order)
    if(above)
        list(JOIN above "|" names)
        list(APPEND rules "core/${folder}|#include [<\"]core/(${names})/")
    endif()
    list(APPEND above ${folder})
endforeach()
list(REVERSE core_order)

set(broken "")
foreach(rule IN LISTS rules)
    string(FIND "${rule}" "|" bar)
    string(SUBSTRING "${rule}" 0 ${bar} folder)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${rule}" ${start} -1 pattern)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.c")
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
# A folder of core that is not in the order would escape the check.
file(GLOB entries RELATIVE "${SOURCE_DIR}/core" "${SOURCE_DIR}/core/*")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${SOURCE_DIR}/core/${entry}" AND NOT entry IN_LIST core_order)
        string(APPEND broken "  core/${entry}: a folder missing from the order of core's folders\n")
    endif()
endforeach()
list(JOIN core_order " < " order)
if(broken)
    message(FATAL_ERROR "Includes against the layers (gui -> core -> link, ctl and service -> core -> link, "
                        "core: ${order}, tools apart):\n${broken}")
endif()
message(STATUS "The layers hold: gui -> core -> link, ctl and service -> core -> link, core: ${order}, tools apart")
