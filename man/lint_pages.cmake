# Formats every page of PAGES with groff, all warnings on; any message fails.
foreach(page ${PAGES})
  execute_process(COMMAND ${GROFF} -man -ww -z ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(SEND_ERROR "${page}: groff status ${status}\n${out}${err}")
  endif()
endforeach()
