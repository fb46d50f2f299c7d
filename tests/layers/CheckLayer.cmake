# Checks that every source of one layer compiles against that layer's include
# folder alone (build/layers/<layer>): each of its includes of our own headers is
# found there, so none reaches a layer it may not use. The preprocessor runs with
# -MG, which lists a header it cannot find by the name it was written with: such a
# name starting with one of our folders is an include against the layers.
#
#   cmake -DLAYER=engine -DLAYER_DIR=... -DSOURCE_DIR=... -DCOMPILER=... [-DPROBE=file] -P CheckLayer.cmake
#
# With PROBE the check runs on that one file and must find a violation (the test
# of the check itself).
set(folders model engine arrange synth presets processor editor)

if(PROBE)
    set(sources ${PROBE})
else()
    file(GLOB sources ${SOURCE_DIR}/src/${LAYER}/*.h ${SOURCE_DIR}/src/${LAYER}/*.cpp)
endif()

set(offenders "")
foreach(source IN LISTS sources)
    execute_process(
        COMMAND ${COMPILER} -std=c++20 -x c++ -M -MG -I${LAYER_DIR} ${source}
        OUTPUT_VARIABLE deps ERROR_VARIABLE errors RESULT_VARIABLE status)
    string(REPLACE "\\\n" " " deps "${deps}")
    string(REGEX REPLACE "[ \t\n]+" ";" deps "${deps}")
    foreach(dep IN LISTS deps)
        foreach(folder IN LISTS folders)
            if(dep MATCHES "^${folder}/")
                list(APPEND offenders "${source} -> ${dep}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(PROBE)
    if(NOT offenders)
        message(FATAL_ERROR "the layer check found nothing wrong in ${PROBE}")
    endif()
    message(STATUS "caught: ${offenders}")
elseif(offenders)
    string(REPLACE ";" "\n  " offenders "${offenders}")
    message(FATAL_ERROR "includes against the layers of ${LAYER}:\n  ${offenders}")
endif()
