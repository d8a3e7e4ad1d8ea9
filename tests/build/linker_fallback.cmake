# A linker the machine lacks must not stop the build: configure with one, expect the
# note, and build. Run with cmake -DSRC=<dir> -DBIN=<dir> -DCMAKE_DIR=<dir> -P.
file(REMOVE_RECURSE ${BIN})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SRC} -B ${BIN} -G Ninja -DQV_CMAKE_DIR=${CMAKE_DIR}
        -DQV_LINKER=no-such-linker
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure failed with a missing linker:\n${out}\n${err}")
endif()
if(NOT out MATCHES "Linker: none of 'no-such-linker' works here; using the compiler's default linker")
    message(FATAL_ERROR "no fall-back note:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BIN} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build failed with the default linker:\n${out}\n${err}")
endif()
