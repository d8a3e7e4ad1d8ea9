# Writes the build's identification for the About dialog. Runs at every build but
# rewrites the header only when the revision or the compiler changed, so the
# dialog is not compiled again for nothing; the build time is the time of that
# rewrite. Inputs: SOURCE_DIR, COMPILER, OUTPUT.
set(revision "0000000000000000000000000000000000000000")
set(source_time "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse HEAD WORKING_DIRECTORY ${SOURCE_DIR}
        OUTPUT_VARIABLE git_revision OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_result ERROR_QUIET)
    if(git_result EQUAL 0 AND git_revision MATCHES "^[0-9a-f]+$")
        set(revision ${git_revision})
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%cd --date=format:%Y-%m-%d\ %H:%M:%S
            WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE source_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
endif()
set(stable "#pragma once\n#define QV_SOURCE_REVISION \"${revision}\"\n"
    "#define QV_SOURCE_TIMESTAMP \"${source_time}\"\n#define QV_COMPILER \"${COMPILER}\"\n")
string(CONCAT stable ${stable})
if(EXISTS ${OUTPUT})
    file(READ ${OUTPUT} old)
    string(FIND "${old}" "${stable}" at)
    if(at EQUAL 0)
        return()
    endif()
endif()
string(TIMESTAMP build_time "%b %d %Y %H:%M:%S")
file(WRITE ${OUTPUT} "${stable}#define QV_BUILD_TIMESTAMP \"${build_time}\"\n")
