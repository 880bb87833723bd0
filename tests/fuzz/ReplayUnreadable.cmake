# Runs a fuzz target's replay on an input that does not exist: it must name the input and end
# with status 2, not abort.
#   cmake -DREPLAY=target -DINPUT=path -P ReplayUnreadable.cmake
execute_process(COMMAND ${REPLAY} ${INPUT} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status STREQUAL "2")
    message(FATAL_ERROR "the replay ended with '${status}', not 2: ${errors}")
endif()
string(FIND "${errors}" "${INPUT}: File not found" named)
if(named EQUAL -1)
    message(FATAL_ERROR "the replay does not name ${INPUT}: ${errors}")
endif()
