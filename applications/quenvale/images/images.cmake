# Every image the program and its plug-ins show, under the resource name the code
# uses. "tango:" takes a 16 px file of the Tango icon theme; "svg:" renders one of
# our drawings in svg/ (at its own size, or at the size given after "@").
set(QV_IMAGES
    # General actions.
    ":/images/filenew.png=tango:actions/document-new"
    ":/images/fileopen.png=tango:actions/document-open"
    ":/images/filesave.png=tango:actions/document-save"
    ":/images/filesaveas.png=tango:actions/document-save-as"
    ":/images/fileexit.png=tango:actions/system-log-out"
    ":/images/refresh.png=tango:actions/view-refresh"
    ":/images/rebrowse.png=tango:actions/view-refresh"
    ":/images/clear.png=tango:actions/edit-clear"
    ":/images/clearlog.png=tango:actions/edit-clear"
    ":/images/reset.png=tango:actions/edit-undo"
    ":/images/deletenode.png=tango:actions/edit-delete"
    ":/images/expandall.png=tango:actions/go-down"
    ":/images/addtab.png=tango:actions/tab-new"
    ":/images/closetab.png=tango:actions/process-stop"
    ":/images/documentadd.png=tango:actions/window-new"
    ":/images/documentremove.png=tango:actions/edit-delete"
    ":/images/toggle_dockwidgets.png=tango:apps/preferences-system-windows"
    ":/images/settingsconfigure.png=tango:categories/preferences-system"
    ":/images/settingsplugins.png=tango:mimetypes/package-x-generic"
    ":/images/helpmanual.png=tango:apps/help-browser"
    ":/images/helpwhatsthis.png=tango:status/dialog-information"
    ":/images/user.png=tango:apps/system-users"
    ":/images/clock.png=tango:actions/appointment"
    ":/images/globe.png=tango:categories/gnome-globe"
    ":/images/folder.png=tango:places/folder"
    ":/images/treefolder.png=tango:places/folder"
    ":/images/error.png=tango:status/dialog-error"
    ":/images/warning.png=tango:status/dialog-warning"
    # Servers and their connection states.
    ":/images/serveradd.png=tango:actions/list-add"
    ":/images/serverremove.png=tango:actions/list-remove"
    ":/images/serverproperties.png=tango:actions/document-properties"
    ":/images/serverconnect.png=tango:status/connect_no"
    ":/images/serverconnect_creating.png=tango:status/connect_creating"
    ":/images/serverconnect_established.png=tango:status/connect_established"
    ":/images/serverdisconnect.png=tango:status/network-offline"
    ":/images/contact_busy_overlay.png=svg:contact_busy_overlay"
    ":/images/status_unknown_overlay.png=svg:status_unknown_overlay"
    # Node classes and references.
    ":/images/object.png=svg:object"
    ":/images/objecttype.png=svg:objecttype"
    ":/images/variable.png=svg:variable"
    ":/images/variabletype.png=svg:variabletype"
    ":/images/property.png=svg:property"
    ":/images/method.png=svg:method"
    ":/images/datatype.png=svg:datatype"
    ":/images/reftype.png=svg:reftype"
    ":/images/view.png=svg:view"
    ":/images/hierarchy.png=svg:hierarchy"
    ":/images/nonhierarchy.png=svg:nonhierarchy"
    # States.
    ":/images/good.png=svg:good"
    ":/images/on.png=svg:on"
    ":/images/off.png=svg:off"
    ":/images/target.png=svg:target"
    ":/images/sandglass.png=svg:sandglass"
    # The program.
    ":/images/quenvale.png=svg:quenvale"
    ":/images/quenvale_logo_16x16.png=svg:quenvale@16"
    ":/images/quenvale_splash.png=svg:quenvale_splash"
    # The widget library's images.
    ":/brimlet/images/add.png=tango:actions/list-add"
    ":/brimlet/images/remove.png=tango:actions/list-remove"
    ":/brimlet/images/refresh.png=tango:actions/view-refresh"
    ":/brimlet/images/clearlog.png=tango:actions/process-stop"
    ":/brimlet/images/settingsconfigure.png=tango:categories/preferences-system"
    ":/brimlet/images/showGroup.png=tango:actions/go-down"
    ":/brimlet/images/hideGroup.png=tango:actions/go-up"
    ":/brimlet/images/on.png=svg:good"
    ":/brimlet/images/view.png=tango:actions/system-search"
    ":/brimlet/images/server.png=tango:places/network-server"
    ":/brimlet/images/domain.png=tango:places/network"
    ":/brimlet/images/network.png=tango:places/network-workgroup"
    ":/brimlet/images/comDaServer.png=svg:comDaServer"
    ":/brimlet/images/comAeServer.png=svg:comAeServer"
    ":/brimlet/images/comHdaServer.png=svg:comHdaServer"
    ":/brimlet/images/unencrypted.png=svg:unencrypted"
    ":/brimlet/images/signed.png=svg:signed"
    ":/brimlet/images/encrypted.png=svg:encrypted"
    ":/brimlet/images/signed_deprecated.png=svg:signed_deprecated"
    ":/brimlet/images/encrypted_deprecated.png=svg:encrypted_deprecated"
    ":/brimlet/images/overlay_error.png=svg:overlay_error"
    ":/brimlet/images/overlay_warning.png=svg:overlay_warning"
    # Plug-ins whose images are not in their own collection.
    ":/qvelfiletransferplugin/images/fileread.png=tango:actions/document-open"
    ":/qvelfiletransferplugin/images/filewrite.png=tango:actions/document-save")

# Builds the images and a resource collection of them; sets <out_var> to the
# generated C++ sources, whose registration functions are qInitResources_<name>
# (the PNG files) and qInitResources_<name>_raw (each image pre-decoded under
# :/qvelraw/..., which qvelPngPixmap copies instead of decoding the PNG).
function(qv_add_images out_var name)
    if(NOT TARGET qvel_rawimage)
        add_executable(qvel_rawimage ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/rawimage.cpp)
        target_link_libraries(qvel_rawimage PRIVATE Qt5::Gui)
        target_include_directories(qvel_rawimage PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../src/common)
    endif()
    find_program(QV_RSVG_CONVERT rsvg-convert)
    if(NOT QV_RSVG_CONVERT)
        message(FATAL_ERROR "rsvg-convert not found (Debian package librsvg2-bin; script/deps installs it)")
    endif()
    set(tango /usr/share/icons/Tango/16x16)
    if(NOT EXISTS ${tango}/actions/document-new.png)
        message(FATAL_ERROR "Tango icons not found in ${tango} (Debian package tango-icon-theme; script/deps installs it)")
    endif()
    set(svgdir ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/svg)
    set(stage ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set(qrc "<RCC>\n    <qresource prefix=\"/\">\n")
    set(rawqrc "<RCC>\n    <qresource prefix=\"/qvelraw\">\n")
    set(outputs)
    set(rawOutputs)
    foreach(entry IN LISTS QV_IMAGES)
        string(REGEX MATCH "^:/([^=]+)=(tango|svg):([^@]+)@?(.*)$" ok "${entry}")
        if(NOT ok)
            message(FATAL_ERROR "bad image entry: ${entry}")
        endif()
        set(alias ${CMAKE_MATCH_1})
        set(kind ${CMAKE_MATCH_2})
        set(source ${CMAKE_MATCH_3})
        set(size ${CMAKE_MATCH_4})
        set(out ${stage}/${alias})
        get_filename_component(outdir ${out} DIRECTORY)
        if(kind STREQUAL "tango")
            if(NOT EXISTS ${tango}/${source}.png)
                message(FATAL_ERROR "no Tango icon ${source} for :/${alias}")
            endif()
            # The theme's files are often links; the copy follows them.
            add_custom_command(OUTPUT ${out}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
                COMMAND ${CMAKE_COMMAND} -E copy ${tango}/${source}.png ${out}
                DEPENDS ${tango}/${source}.png VERBATIM)
        else()
            set(sizeArgs)
            if(size)
                set(sizeArgs -w ${size} -h ${size})
            endif()
            add_custom_command(OUTPUT ${out}
                COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
                COMMAND ${QV_RSVG_CONVERT} ${sizeArgs} -f png -o ${out} ${svgdir}/${source}.svg
                DEPENDS ${svgdir}/${source}.svg VERBATIM)
        endif()
        list(APPEND outputs ${out})
        string(APPEND qrc "        <file alias=\"${alias}\">${out}</file>\n")
        # The tool may carry the tree's sanitizers; Qt's own allocations are no finding.
        set(raw ${stage}_raw/${alias})
        get_filename_component(rawdir ${raw} DIRECTORY)
        add_custom_command(OUTPUT ${raw}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${rawdir}
            COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:qvel_rawimage> ${out} ${raw}
            DEPENDS ${out} qvel_rawimage VERBATIM)
        list(APPEND rawOutputs ${raw})
        string(APPEND rawqrc "        <file alias=\"${alias}\">${raw}</file>\n")
    endforeach()
    string(APPEND qrc "    </qresource>\n</RCC>\n")
    string(APPEND rawqrc "    </qresource>\n</RCC>\n")
    file(GENERATE OUTPUT ${stage}.qrc CONTENT "${qrc}")
    file(GENERATE OUTPUT ${stage}_raw.qrc CONTENT "${rawqrc}")
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}.cpp)
    add_custom_command(OUTPUT ${cpp}
        COMMAND Qt5::rcc --name ${name} -o ${cpp} ${stage}.qrc
        DEPENDS ${outputs} ${stage}.qrc
        COMMENT "Image resources ${name}" VERBATIM)
    # Stored uncompressed: the point is that reading them costs a copy only.
    set(rawcpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${name}_raw.cpp)
    add_custom_command(OUTPUT ${rawcpp}
        COMMAND Qt5::rcc --name ${name}_raw --no-compress -o ${rawcpp} ${stage}_raw.qrc
        DEPENDS ${rawOutputs} ${stage}_raw.qrc
        COMMENT "Pre-decoded image resources ${name}" VERBATIM)
    set(${out_var} ${cpp} ${rawcpp} PARENT_SCOPE)
endfunction()
