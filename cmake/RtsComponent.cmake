# The runtime component frame: one static library per component, its portable half in
# <folder>, its Linux half in the runtime's Linux folder. Used by every folder that adds
# runtime components (RuzirazEvA3 today; the driver components and Tavrin/src later).
#
# A component's public interface is the include/ folder below its own (or the INCLUDE folder
# it names); its own folder, with the *Internal.h headers, and the Linux folder are private.
# Links point down only: a lower component reaches a higher one through the manager's function
# lookup or a record the higher one registers at its start, never through a link (the CTest
# rts_link_cycles fails on any cycle).

include_guard(GLOBAL)

# The Linux half of every runtime component; set once by the runtime's folder.
function(rts_set_linux_dir dir)
    set_property(GLOBAL PROPERTY RTS_LINUX_DIR ${dir})
endfunction()

# rts_add_component(Name [DIR folder] [INCLUDE folder] [FRAME entry | NO_FRAME]
#                   SOURCES portable... [LINUX linux...] [DEPS target...] [PRIVATE_DEPS target...])
# DIR defaults to Components/<Name>, relative to the calling folder; INCLUDE, relative to DIR,
# defaults to include; LINUX files are named relative to the Linux folder. FRAME names the
# component's entry (<entry>__Entry, <entry>__Info) when it differs from the target; NO_FRAME
# marks a library without an entry of its own. Name_headers carries the public headers alone,
# for a component that implements an interface declared there without calling the component.
function(rts_add_component name)
    cmake_parse_arguments(C "NO_FRAME" "DIR;INCLUDE;FRAME" "SOURCES;LINUX;DEPS;PRIVATE_DEPS" ${ARGN})
    if(NOT C_DIR)
        set(C_DIR Components/${name})
    endif()
    if(NOT C_INCLUDE)
        set(C_INCLUDE include)
    endif()
    get_property(linux_dir GLOBAL PROPERTY RTS_LINUX_DIR)
    cmake_path(ABSOLUTE_PATH C_DIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE dir)
    list(TRANSFORM C_SOURCES PREPEND ${dir}/)
    list(TRANSFORM C_LINUX PREPEND ${linux_dir}/)
    add_library(${name} STATIC ${C_SOURCES} ${C_LINUX})
    target_include_directories(${name} PUBLIC ${dir}/${C_INCLUDE} PRIVATE ${dir} ${linux_dir})
    target_link_libraries(${name} PUBLIC rts_frame ${C_DEPS})
    if(C_PRIVATE_DEPS)
        target_link_libraries(${name} PRIVATE ${C_PRIVATE_DEPS})
    endif()
    add_library(${name}_headers INTERFACE)
    target_include_directories(${name}_headers INTERFACE ${dir}/${C_INCLUDE})
    target_link_libraries(${name}_headers INTERFACE rts_frame)

    if(NOT C_FRAME AND NOT C_NO_FRAME)
        set(C_FRAME ${name})
    endif()
    set(linux_half OFF)
    if(C_LINUX)
        set(linux_half ON)
    endif()
    set_target_properties(${name} PROPERTIES
        RTS_FRAME "${C_FRAME}" RTS_LINUX_HALF ${linux_half} RTS_PRIVATE_INCLUDE_DIRS "${dir};${linux_dir}"
        RTS_PRIVATE_DEPS "${C_PRIVATE_DEPS}")
    set_property(GLOBAL APPEND PROPERTY RTS_COMPONENT_TARGETS ${name})
endfunction()

# rts_test_internals(target component...): a test (or test kit) that reaches into components'
# internals gets their private folders (and what their internal headers include), and only it.
function(rts_test_internals target)
    foreach(c IN LISTS ARGN)
        get_target_property(dirs ${c} RTS_PRIVATE_INCLUDE_DIRS)
        get_target_property(deps ${c} RTS_PRIVATE_DEPS)
        target_include_directories(${target} PRIVATE ${dirs})
        if(deps)
            target_link_libraries(${target} PRIVATE ${deps})
        endif()
    endforeach()
endfunction()

# rts_link_cycle_test(): writes the links among the runtime targets and the runtime's source
# folders once the whole tree is read, and adds the CTest that fails on any cycle among them and
# on any link a linker cannot show: a weak symbol in a runtime source, or pthread.h outside the
# Linux half.
function(rts_link_cycle_test)
    set(edges ${CMAKE_BINARY_DIR}/rts_links.txt)
    set(sources ${CMAKE_BINARY_DIR}/rts_sources.txt)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL rts_write_links [[${edges}]] [[${sources}]])")
    add_test(NAME rts_link_cycles
        COMMAND ${QV_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/rts_link_cycles.py ${edges} --sources ${sources})
    set_tests_properties(rts_link_cycles PROPERTIES TIMEOUT 30)
    # The check itself sees both hidden kinds, in a made-up runtime of two files.
    set(fixture ${CMAKE_BINARY_DIR}/rts_link_cycles_fixture)
    file(WRITE ${fixture}/links.txt "A\nB A\n")
    file(WRITE ${fixture}/portable/Upward.c "#pragma weak AboveFunction\n")
    file(WRITE ${fixture}/portable/Threads.c "#include <pthread.h>\n")
    file(WRITE ${fixture}/linux/ThreadsLinux.c "#include <pthread.h>\n")
    file(WRITE ${fixture}/sources.txt "portable ${fixture}/portable\nos ${fixture}/linux\n")
    add_test(NAME rts_link_cycles_sees_hidden_links
        COMMAND ${QV_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/rts_link_cycles.py ${fixture}/links.txt
                --sources ${fixture}/sources.txt)
    set_tests_properties(rts_link_cycles_sees_hidden_links PROPERTIES TIMEOUT 30
        PASS_REGULAR_EXPRESSION "pthread.h outside the Linux half: [^\n]*portable/Threads.c\nweak symbol[^\n]*portable/Upward.c"
        FAIL_REGULAR_EXPRESSION "ThreadsLinux|no link cycle")
endfunction()

# One line per runtime target: the target, then the runtime targets it links. Beside it, one
# line per source file or component folder: "portable" or "os" (the Linux half), then the path.
function(rts_write_links file sources_file)
    get_property(targets GLOBAL PROPERTY RTS_COMPONENT_TARGETS)
    get_property(linux_dir GLOBAL PROPERTY RTS_LINUX_DIR)
    set(text "")
    set(places "os ${linux_dir}\n")
    foreach(t IN LISTS targets)
        get_target_property(links ${t} LINK_LIBRARIES)
        set(line ${t})
        foreach(l IN LISTS links)
            if(l IN_LIST targets)
                string(APPEND line " ${l}")
            endif()
        endforeach()
        string(APPEND text "${line}\n")
        get_target_property(private_dirs ${t} RTS_PRIVATE_INCLUDE_DIRS)
        list(GET private_dirs 0 own_dir)
        string(APPEND places "portable ${own_dir}\n")
        get_target_property(srcs ${t} SOURCES)
        foreach(src IN LISTS srcs)
            if(IS_ABSOLUTE "${src}" AND NOT src MATCHES "^${linux_dir}/")
                string(APPEND places "portable ${src}\n")
            endif()
        endforeach()
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
    file(CONFIGURE OUTPUT ${sources_file} CONTENT "${places}" @ONLY)
endfunction()
