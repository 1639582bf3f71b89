# The font check: a file whose SHA-256 matches passes and is compiled in with .incbin; a changed file
# stops the build with a sentence naming the file.
# cmake -DBINARY_DIR=<scratch> -DSCRIPT=<embed_fonts.cmake> -P text_font_check_test.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${BINARY_DIR}")
file(MAKE_DIRECTORY "${BINARY_DIR}")
file(WRITE "${BINARY_DIR}/face.ttf" "not really a font, but bytes to hash")
file(WRITE "${BINARY_DIR}/LICENSE" "licence text")
file(SHA256 "${BINARY_DIR}/face.ttf" good)
set(wrong "0000000000000000000000000000000000000000000000000000000000000000")

function(run_check sha out_result out_error)
  file(WRITE "${BINARY_DIR}/manifest.tsv"
       "# test\nid\trole\tfamily\tweight\tsource\tversion\tpath\tsha256\tlicence\n"
       "face\ttitle\tFace\t400\tnpm:@test/face\t1.0.0\tface.ttf\t${sha}\tLICENSE\n")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${BINARY_DIR}/manifest.tsv -DROOT=${BINARY_DIR} -DOUT_ASM=${BINARY_DIR}/out.S
            -DOUT_TABLE=${BINARY_DIR}/out.inc -DLICENSE_DIR=${BINARY_DIR}/licences -P ${SCRIPT}
    RESULT_VARIABLE result ERROR_VARIABLE error OUTPUT_QUIET)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_error} "${error}" PARENT_SCOPE)
endfunction()

run_check("${good}" result error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a matching file was refused: ${error}")
endif()
file(READ "${BINARY_DIR}/out.S" asm)
if(NOT asm MATCHES "\\.incbin \"${BINARY_DIR}/face.ttf\"")
  message(FATAL_ERROR "the assembler file does not include the font: ${asm}")
endif()
if(NOT EXISTS "${BINARY_DIR}/licences/test-face.txt")
  message(FATAL_ERROR "the licence was not copied")
endif()

run_check("${wrong}" result error)
if(result EQUAL 0)
  message(FATAL_ERROR "a file with another SHA-256 was accepted")
endif()
if(NOT error MATCHES "face\\.ttf has SHA-256 ${good}, the manifest expects ${wrong}")
  message(FATAL_ERROR "the failure does not name the file and both hashes: ${error}")
endif()
message(STATUS "font check: 2 passed, 0 failed")
