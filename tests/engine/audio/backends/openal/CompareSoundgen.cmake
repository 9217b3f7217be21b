# Runs soundgen into a fresh folder and compares every file with the shipped one.
# cmake -DSOUNDGEN=... -DSHIPPED=content/sounds -DOUT=folder -P CompareSoundgen.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${SOUNDGEN} --out ${OUT} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "soundgen failed: ${result}")
endif()
foreach(name smash bounce hit death win)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name}.ogg ${SHIPPED}/${name}.ogg
                    RESULT_VARIABLE different)
    if(NOT different EQUAL 0)
        message(FATAL_ERROR "${SHIPPED}/${name}.ogg differs from what soundgen writes now: run soundgen --out ${SHIPPED}")
    endif()
endforeach()
