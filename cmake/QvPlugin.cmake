# qv_add_plugin(NAME SOURCES src...)
# One built-in plug-in: a static Qt plug-in library over the plug-in API
# (<quenvale/...>) and the SDK base, and nothing else: a header of the core outside
# the API does not compile in a plug-in. A plug-in never links another plug-in, so
# this call is its whole dependency map. The program imports it with
# Q_IMPORT_PLUGIN and links the core after it; QV_PLUGINS keeps the plug-ins in
# the order they were added.

include_guard(GLOBAL)

# The plug-ins' shared precompiled Qt headers: every plug-in is compiled with the
# same flags, so one holder built like them serves them all.
function(_qv_plugin_pch_holder)
    if(TARGET quenvale_plugin_pch)
        return()
    endif()
    set(src ${CMAKE_BINARY_DIR}/quenvale_plugin_pch.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Holds the plug-ins' precompiled headers.\n")
    add_library(quenvale_plugin_pch STATIC ${src})
    target_compile_definitions(quenvale_plugin_pch PRIVATE QT_STATICPLUGIN)
    target_link_libraries(quenvale_plugin_pch PRIVATE quenvale_plugin_api clientsdk_base)
    target_precompile_headers(quenvale_plugin_pch PRIVATE ${QV_QT_PCH_HEADERS})
endfunction()

function(qv_add_plugin name)
    cmake_parse_arguments(P "" "" "SOURCES" ${ARGN})
    if(P_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "qv_add_plugin(${name}): unknown arguments ${P_UNPARSED_ARGUMENTS}")
    endif()
    add_library(${name} STATIC ${P_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    # moc then writes the static instance function that Q_IMPORT_PLUGIN names.
    target_compile_definitions(${name} PRIVATE QT_STATICPLUGIN)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE quenvale_plugin_api clientsdk_base)
    if(QV_PCH)
        _qv_plugin_pch_holder()
        target_precompile_headers(${name} REUSE_FROM quenvale_plugin_pch)
    endif()
    set_property(GLOBAL APPEND PROPERTY QV_PLUGINS ${name})
endfunction()
