# Helpers that tests, benchmarks and fuzz targets use to register themselves.
#
# Every test executable belongs to the aggregate target 'all_tests'; those labelled
# 'tsan' also belong to 'tsan_tests', which is all the ThreadSanitizer tree builds.
# Fuzz targets belong to 'fuzzers' in the clang fuzz tree (QV_FUZZ); the
# AddressSanitizer tree builds them as corpus replays among its tests.

include_guard(GLOBAL)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QV_PYTHON ${Python3_EXECUTABLE})

if(NOT TARGET all_tests)
    add_custom_target(all_tests)
    add_custom_target(tsan_tests)
    add_custom_target(fuzzers)
    add_custom_target(benchmarks)
endif()

# qv_test_code(target...)
# In the sanitizer trees test code is built without optimisation while the libraries
# under test keep theirs: the sanitizers check it all the same, it compiles in about
# half the time (ten of the largest test files: 314 s at -O1, 145 s at -O0) and the
# tests run no slower. The helpers below call it; a test library or program made with
# add_library or add_executable calls it itself.
# UBSan checks the code under test, not the tests: its checks in test code cost 18-78 %
# of a test file's compile (three files: 20.9/17.2 s, 17.6/9.9 s, 17.7/12.4 s) and test
# code is two thirds of the tree's compiling. AddressSanitizer stays, as it also catches
# a test's own use of memory that the code under test freed.
function(qv_test_code)
    if(QV_SANITIZE AND NOT QV_FUZZ)
        set(options -O0)
        if(QV_SANITIZE MATCHES "undefined")
            list(APPEND options -fno-sanitize=undefined)
        endif()
        foreach(target IN LISTS ARGN)
            target_compile_options(${target} PRIVATE ${options})
        endforeach()
    endif()
endfunction()

# qv_test_unity(target...)
# A test target of several files compiles them in batches of QV_TEST_UNITY_BATCH as one
# unit each (CMake's unity build): loading the precompiled headers and compiling the
# templates and inline functions that the files share is then paid once per batch
# (the sanitizer tree's 44 such targets: 657 s of compiling in 175 units, 368 s in 53).
# Names local to a file (static, anonymous namespace) share the batch's unit, so the
# files of one target keep such names apart; what several of them need is in a header.
# GCC takes the included files for headers and warns about a fixture in an anonymous
# namespace as a test's base, which in a source file it rightly never does.
set(QV_TEST_UNITY_BATCH 8 CACHE STRING "Test files per unity unit; 0 builds each file alone")
function(qv_test_unity)
    if(QV_TEST_UNITY_BATCH GREATER 0)
        set_target_properties(${ARGN} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_TEST_UNITY_BATCH})
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
            foreach(target IN LISTS ARGN)
                target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
            endforeach()
        endif()
    endif()
endfunction()

# qv_add_test(NAME SOURCES src... [LIBS lib...] [LABELS l...] [PEERS peer...]
#             [SIMS sim...] [RESOURCE_LOCK lock...] [TIMEOUT seconds] [NO_GTEST_MAIN]
#             [NO_UNITY])
# One executable, one CTest test. PEERS names test-server instances declared with
# ua_peer_fixture(); the test then finds each URL file through the environment
# variable QV_PEER_<NAME>_URL_FILE (name upper-cased). SIMS likewise names
# simulator instances of tavrin_sim_fixture(), found through QV_SIM_<NAME>_URL_FILE.
# A test of several C++ files is a unity build (qv_test_unity); NO_UNITY keeps each
# file its own unit, for a suite split into files so that they compile side by side.
function(qv_add_test name)
    cmake_parse_arguments(T "NO_GTEST_MAIN;NO_UNITY" "TIMEOUT" "SOURCES;LIBS;LABELS;PEERS;SIMS;RESOURCE_LOCK" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    if(T_NO_GTEST_MAIN)
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock ${T_LIBS})
    endif()
    qv_test_code(${name})
    set(cxx_sources ${T_SOURCES})
    list(FILTER cxx_sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH cxx_sources cxx_count)
    if(cxx_count GREATER 1 AND NOT T_NO_UNITY)
        qv_test_unity(${name})
    endif()
    _qv_test_pch(${name} "${T_SOURCES}")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
    foreach(peer IN LISTS T_PEERS)
        ua_peer_require(${name} ${peer})
    endforeach()
    foreach(sim IN LISTS T_SIMS)
        tavrin_sim_require(${name} ${sim})
    endforeach()
    add_dependencies(all_tests ${name})
    if("tsan" IN_LIST T_LABELS)
        add_dependencies(tsan_tests ${name})
    endif()
endfunction()

# qv_host_lock(NAME LOCK)
# The test NAME (its executable of the same name) uses something of the host's that two
# tests cannot share, such as fixed ports: one at a time within a run (RESOURCE_LOCK LOCK)
# and across runs on the machine, the process holding a lock file named after LOCK under
# /tmp while it runs (tests/support/hostlock.c). Another run may hold that lock for all its
# own such tests, so the wait is not the test's time: its TIMEOUT becomes its own limit,
# counted from the lock (QV_HOST_LOCK_LIMIT), and CTest's limit gets the wait on top.
set(QV_HOST_LOCK_WAIT 1800)
function(qv_host_lock name lock)
    set(source ${CMAKE_SOURCE_DIR}/tests/support/hostlock.c)
    target_sources(${name} PRIVATE ${source})
    set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
    target_compile_definitions(${name} PRIVATE $<$<COMPILE_LANGUAGE:C>:QV_HOST_LOCK="${lock}">)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK ${lock})
    get_test_property(${name} TIMEOUT limit)
    if(NOT limit)
        message(FATAL_ERROR "qv_host_lock: the test ${name} needs its TIMEOUT first")
    endif()
    math(EXPR ctest_limit "${limit} + ${QV_HOST_LOCK_WAIT}")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ctest_limit})
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT QV_HOST_LOCK_LIMIT=${limit})
endfunction()

# Precompiled headers for the test executables. Parsing GoogleTest and Qt's headers
# was more than half of each test file's compile, and most tests are one or two files,
# so every test reuses one of two shared header sets (REUSE_FROM): one for tests that
# see Qt, one for those that don't. A set is only valid for compile flags like its
# own, hence two holders built like the tests themselves; GCC's -Winvalid-pch, which
# CMake adds, names any test the set does not fit. qv_test_pch_holders() makes them,
# in the tests' own folder so they get the tests' flags.
function(qv_test_pch_holders)
    if(NOT QV_PCH)
        return()
    endif()
    set(main ${CMAKE_CURRENT_BINARY_DIR}/qvtest_pch_main.cpp)
    file(CONFIGURE OUTPUT ${main} CONTENT "int main() { return 0; }\n")
    set(common <gtest/gtest.h> <gmock/gmock.h> <algorithm> <atomic> <chrono> <condition_variable>
        <cstring> <functional> <map> <memory> <mutex> <set> <string> <thread> <vector>)
    add_executable(qvtest_pch EXCLUDE_FROM_ALL ${main})
    target_link_libraries(qvtest_pch PRIVATE GTest::gtest GTest::gmock)
    target_precompile_headers(qvtest_pch PRIVATE ${common})
    qv_test_code(qvtest_pch)
    if(TARGET Qt5::Widgets)
        add_executable(qvtest_pch_qt EXCLUDE_FROM_ALL ${main})
        target_link_libraries(qvtest_pch_qt PRIVATE GTest::gtest GTest::gmock Qt5::Widgets)
        target_precompile_headers(qvtest_pch_qt PRIVATE ${common}
            ${QV_QT_PCH_HEADERS})
        qv_test_code(qvtest_pch_qt)
    endif()
endfunction()

# Which of Qt's headers TARGET sees: "widgets" when Qt Widgets is in its links or in
# what they pass on for compiling (link-only dependencies pass on nothing), "other"
# when only other Qt modules are, else "none".
function(_qv_sees_qt out target)
    set(todo ${target})
    set(seen)
    set(found none)
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        if(t STREQUAL "Qt5::Widgets")
            set(found widgets)
            break()
        elseif(t MATCHES "^Qt5::")
            set(found other)
        endif()
        set(deps)
        if(t STREQUAL target)
            get_target_property(deps ${t} LINK_LIBRARIES)
        endif()
        get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
        foreach(d IN LISTS deps iface)
            if(d AND NOT d MATCHES "^\\$<LINK_ONLY:" AND NOT d MATCHES "-NOTFOUND$")
                list(APPEND todo ${d})
            endif()
        endforeach()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_qv_test_pch name sources)
    if(NOT QV_PCH OR NOT TARGET qvtest_pch)
        return()
    endif()
    set(holder qvtest_pch)
    _qv_sees_qt(qt ${name})
    if(qt STREQUAL "widgets")
        if(NOT TARGET qvtest_pch_qt)
            return()
        endif()
        set(holder qvtest_pch_qt)
    elseif(qt STREQUAL "other")
        # The Qt set carries the widget modules' macros, the plain set lacks Qt's own:
        # neither fits, and such tests are few.
        return()
    endif()
    target_precompile_headers(${name} REUSE_FROM ${holder})
    # The sets are C++ only; a C unit of the unity build would still look for a C set.
    foreach(src IN LISTS sources)
        if(src MATCHES "\\.c$")
            set_source_files_properties(${src} PROPERTIES
                SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# qv_add_benchmark(NAME SOURCES src... [LIBS lib...])
# Built with the tree, run only by script/bench.
function(qv_add_benchmark name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main ${B_LIBS})
    qv_test_code(${name})
    add_dependencies(benchmarks ${name})
    set_property(GLOBAL APPEND PROPERTY QV_BENCHMARKS "$<TARGET_FILE:${name}>")
endfunction()

# qv_add_fuzzer(NAME SOURCES src... [LIBS lib...] CORPUS dir)
# In the fuzz tree: a libFuzzer executable plus a CTest test (label 'fuzz') that
# replays the committed seed corpus once. In the AddressSanitizer tree: the same
# target over a replay main of our own (tests/support/fuzzreplay.cpp) and the same
# test, so the corpora are replayed with every test run without building the fuzz
# tree, which cost CI more than a third of the AddressSanitizer tree's build.
# Elsewhere: nothing. QV_FUZZ_TARGETS says whether the targets exist, for the
# settings that tests give them.
if(QV_FUZZ OR QV_SANITIZE MATCHES "address")
    set(QV_FUZZ_TARGETS ON)
else()
    set(QV_FUZZ_TARGETS OFF)
endif()
function(qv_add_fuzzer name)
    cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT QV_FUZZ_TARGETS)
        return()
    endif()
    if(QV_FUZZ)
        add_executable(${name} ${F_SOURCES})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzzers ${name})
        add_test(NAME ${name} COMMAND ${name} -runs=0 -rss_limit_mb=2048 ${F_CORPUS})
        set_property(GLOBAL APPEND PROPERTY QV_FUZZERS "$<TARGET_FILE:${name}>|${F_CORPUS}")
    else()
        add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/fuzzreplay.cpp)
        qv_test_code(${name})
        add_dependencies(all_tests ${name})
        add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
    endif()
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# qv_header_check(NAME LIBRARY target INCLUDE_DIRS dir... [LANGUAGES c cpp])
# Every header below each include folder compiles alone, as it is included
# (<lib/name.h>): one translation unit per header and language, built with the
# test targets against LIBRARY and what it passes on publicly, nothing more. So a
# public header that leans on an include it does not make, or on a private include
# folder of its library, fails the build. LANGUAGES defaults to cpp.
function(qv_header_check name)
    cmake_parse_arguments(H "" "LIBRARY" "INCLUDE_DIRS;LANGUAGES" ${ARGN})
    if(NOT H_LANGUAGES)
        set(H_LANGUAGES cpp)
    endif()
    set(sources)
    foreach(dir IN LISTS H_INCLUDE_DIRS)
        file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
        foreach(header IN LISTS headers)
            string(MAKE_C_IDENTIFIER ${header} id)
            foreach(ext IN LISTS H_LANGUAGES)
                set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}/${id}.${ext})
                file(CONFIGURE OUTPUT ${file} CONTENT "#include <${header}>\n")
                list(APPEND sources ${file})
            endforeach()
        endforeach()
    endforeach()
    add_library(${name} OBJECT ${sources})
    target_link_libraries(${name} PRIVATE ${H_LIBRARY})
    qv_test_code(${name})
    add_dependencies(all_tests ${name})
endfunction()

# ua_peer_fixture(NAME [option...])
# One named node-opcua test-server instance on a free loopback port. Its setup test
# starts it detached and writes <build>/peers/NAME.url and NAME.pid; its cleanup test
# stops it. Options are passed to server.js as they stand.
function(ua_peer_fixture name)
    set(dir ${CMAKE_BINARY_DIR}/peers)
    set(peers_src ${CMAKE_SOURCE_DIR}/tests/peers)
    add_test(NAME ua_peer_${name}_start
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py start
            --name ${name} --dir ${dir} --script ${peers_src}/opcua-server/server.js -- ${ARGN})
    add_test(NAME ua_peer_${name}_stop
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py stop --name ${name} --dir ${dir})
    set_tests_properties(ua_peer_${name}_start PROPERTIES
        FIXTURES_SETUP ua_peer_${name} LABELS peer TIMEOUT 60)
    set_tests_properties(ua_peer_${name}_stop PROPERTIES
        FIXTURES_CLEANUP ua_peer_${name} LABELS peer TIMEOUT 30)
endfunction()

# tavrin_sim_fixture(NAME [option...])
# One named controller-simulator instance (the ctlsim program) on a free loopback port,
# started and stopped like the test-server instances; its URL file holds host:port.
# Options are passed to ctlsim as they stand.
function(tavrin_sim_fixture name)
    set(dir ${CMAKE_BINARY_DIR}/peers)
    set(peers_src ${CMAKE_SOURCE_DIR}/tests/peers)
    add_test(NAME tavrin_sim_${name}_start
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py start
            --name ${name} --dir ${dir} --exec $<TARGET_FILE:ctlsim> -- ${ARGN})
    add_test(NAME tavrin_sim_${name}_stop
        COMMAND ${QV_PYTHON} ${peers_src}/peerctl.py stop --name ${name} --dir ${dir})
    set_tests_properties(tavrin_sim_${name}_start PROPERTIES
        FIXTURES_SETUP tavrin_sim_${name} LABELS peer TIMEOUT 60)
    set_tests_properties(tavrin_sim_${name}_stop PROPERTIES
        FIXTURES_CLEANUP tavrin_sim_${name} LABELS peer TIMEOUT 30)
endfunction()

function(tavrin_sim_require test name)
    string(TOUPPER ${name} upper)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED tavrin_sim_${name})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        QV_SIM_${upper}_URL_FILE=${CMAKE_BINARY_DIR}/peers/${name}.url)
endfunction()

function(ua_peer_require test name)
    string(TOUPPER ${name} upper)
    set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ua_peer_${name})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
        QV_PEER_${upper}_URL_FILE=${CMAKE_BINARY_DIR}/peers/${name}.url)
endfunction()

# Writes benchmarks.txt and fuzzers.txt into the build tree for script/bench and
# script/fuzz; called once at the end of the top-level CMakeLists.
function(qv_write_target_lists)
    get_property(benches GLOBAL PROPERTY QV_BENCHMARKS)
    get_property(fuzzers GLOBAL PROPERTY QV_FUZZERS)
    string(REPLACE ";" "\n" benches "${benches}")
    string(REPLACE ";" "\n" fuzzers "${fuzzers}")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/benchmarks.txt CONTENT "${benches}\n")
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${fuzzers}\n")
endfunction()
