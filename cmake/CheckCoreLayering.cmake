# Fails when a file under the core folder includes a header of a higher layer: a gui or audio header of
# the project, or a header of a Qt module other than Qt Core. The core target links Qt Core at most, but
# Qt's common include root lets the qualified form (<QtWidgets/QWidget>) compile anyway, so the build
# checks the includes themselves.
#
#   cmake -DCORE_DIR=<folder> -DQT_INCLUDE_ROOT=<folder holding QtCore, QtGui, ...> -P CheckCoreLayering.cmake
#
# Unqualified Qt headers (<QWidget>, <qpainter.h>) are recognised by looking them up in the installed
# include folders of the other Qt modules.

cmake_minimum_required(VERSION 3.16)

if(NOT IS_DIRECTORY "${CORE_DIR}")
    message(FATAL_ERROR "CheckCoreLayering: CORE_DIR '${CORE_DIR}' is not a folder")
endif()
if(NOT IS_DIRECTORY "${QT_INCLUDE_ROOT}/QtCore")
    message(FATAL_ERROR "CheckCoreLayering: QT_INCLUDE_ROOT '${QT_INCLUDE_ROOT}' holds no QtCore folder")
endif()

file(GLOB qtModuleDirs LIST_DIRECTORIES true RELATIVE "${QT_INCLUDE_ROOT}" "${QT_INCLUDE_ROOT}/Qt*")
set(otherQtModules "")
foreach(module IN LISTS qtModuleDirs)
    if(IS_DIRECTORY "${QT_INCLUDE_ROOT}/${module}" AND NOT module STREQUAL "QtCore")
        list(APPEND otherQtModules "${module}")
    endif()
endforeach()

# Returns in <out> why <header> does not belong in the core, or nothing when it does.
function(forbiddenReason header out)
    set(${out} "" PARENT_SCOPE)
    if(header MATCHES "^(\\./|\\.\\./)*(gui|audio)/")
        set(${out} "a header of the project's ${CMAKE_MATCH_2} layer" PARENT_SCOPE)
        return()
    endif()
    # A module header (<QtGui>) or a qualified one (<QtGui/QColor>).
    if(header MATCHES "^(Qt[A-Za-z0-9]+)(/|$)")
        set(module "${CMAKE_MATCH_1}")
        if(module IN_LIST otherQtModules)
            set(${out} "a header of ${module}" PARENT_SCOPE)
            return()
        endif()
    endif()
    # An unqualified one (<QWidget>, <qpainter.h>, <QtGuiVersion>): found only in another module's folder.
    if(header MATCHES "^[Qq][A-Za-z0-9_]*(\\.h)?$" AND NOT EXISTS "${QT_INCLUDE_ROOT}/QtCore/${header}")
        foreach(module IN LISTS otherQtModules)
            if(EXISTS "${QT_INCLUDE_ROOT}/${module}/${header}")
                set(${out} "a header of ${module}" PARENT_SCOPE)
                return()
            endif()
        endforeach()
    endif()
endfunction()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
    "${CORE_DIR}/*.h" "${CORE_DIR}/*.hpp" "${CORE_DIR}/*.cpp" "${CORE_DIR}/*.cc" "${CORE_DIR}/*.cxx")
list(SORT sources)
set(violations 0)
foreach(source IN LISTS sources)
    file(READ "${source}" content)
    # Keep backslashes, list separators and brackets in the text from splitting or joining lines.
    string(REPLACE "\\" "<backslash>" content "${content}")
    string(REPLACE ";" "<semicolon>" content "${content}")
    string(REPLACE "[" "<open>" content "${content}")
    string(REPLACE "]" "<close>" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(lineNumber 0)
    foreach(line IN LISTS lines)
        math(EXPR lineNumber "${lineNumber} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        set(header "${CMAKE_MATCH_1}")
        forbiddenReason("${header}" reason)
        if(reason)
            string(REGEX MATCH "[<\"].*[>\"]" written "${line}")
            message("${source}:${lineNumber}: the core includes ${written}, ${reason}; "
                    "the core may use Qt Core and the standard library only")
            math(EXPR violations "${violations} + 1")
        endif()
    endforeach()
endforeach()

if(violations GREATER 0)
    message(FATAL_ERROR "${violations} include(s) in ${CORE_DIR} break the layering (see above)")
endif()
