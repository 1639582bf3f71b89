# korvane_late_imports(<target> PREFIX <name> LIBRARIES <file>...)
# A static library that stands for shared libraries opened on first use (base/late_imports.hpp): for
# every function the files export it defines one of that name (hidden: the program's own code calls
# it, the libraries never do), which jumps through a slot. Each slot starts at a stub that asks
# base's `korvane_late_bind` for the function (it opens the libraries, in the order given, and looks
# the name up) and then jumps to it with every argument register as the caller left it. Linked in
# place of the libraries, they and everything they name load only when one of their functions is
# first called. The table `<name>_imports` describes the group to base. x86-64 System V only, as the
# program is built.
function(korvane_late_imports target)
  cmake_parse_arguments(ARG "" "PREFIX" "LIBRARIES" ${ARGN})
  find_program(KORVANE_NM nm REQUIRED)
  find_program(KORVANE_OBJDUMP objdump REQUIRED)
  set(p ${ARG_PREFIX})
  set(names "")
  set(libs "")
  set(files "")
  set(index 0)
  foreach(file IN LISTS ARG_LIBRARIES)
    get_filename_component(real "${file}" REALPATH)
    execute_process(COMMAND ${KORVANE_OBJDUMP} -p "${real}" OUTPUT_VARIABLE header RESULT_VARIABLE failed)
    if(failed OR NOT header MATCHES "SONAME +([^\n]+)")
      message(FATAL_ERROR "objdump could not read the name of ${real}")
    endif()
    string(STRIP "${CMAKE_MATCH_1}" soname)
    list(APPEND files ${soname})
    execute_process(COMMAND ${KORVANE_NM} -D --defined-only --format=posix "${real}"
                    OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "nm could not read ${real}")
    endif()
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*(@@?[A-Za-z0-9_.]+)? T " functions "${listing}")
    foreach(line IN LISTS functions)
      string(REGEX REPLACE "(@@?[A-Za-z0-9_.]+)? T $" "" name "${line}")
      if(NOT name IN_LIST names)
        list(APPEND names ${name})
        list(APPEND libs ${index})
      endif()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  list(LENGTH names count)
  if(count EQUAL 0)
    message(FATAL_ERROR "no functions found in ${ARG_LIBRARIES}")
  endif()

  set(text "# Made by cmake/late_imports.cmake from ${ARG_LIBRARIES}.\n\t.text\n")
  set(slots "")
  set(strings "")
  set(pointers "")
  set(owners "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET names ${i} name)
    list(GET libs ${i} lib)
    math(EXPR offset "${i} * 8")
    string(APPEND text "\t.globl ${name}\n\t.hidden ${name}\n\t.type ${name}, @function\n"
                       "${name}:\n\tjmp *.L${p}_slots+${offset}(%rip)\n\t.size ${name}, .-${name}\n"
                       ".L${p}_stub_${i}:\n\tpushq $${i}\n\tjmp .L${p}_resolve\n")
    string(APPEND slots "\t.quad .L${p}_stub_${i}\n")
    string(APPEND strings ".L${p}_name_${i}:\n\t.asciz \"${name}\"\n")
    string(APPEND pointers "\t.quad .L${p}_name_${i}\n")
    string(APPEND owners "\t.byte ${lib}\n")
  endforeach()
  set(file_strings "")
  set(file_pointers "")
  set(i 0)
  foreach(soname IN LISTS files)
    string(APPEND file_strings ".L${p}_file_${i}:\n\t.asciz \"${soname}\"\n")
    string(APPEND file_pointers "\t.quad .L${p}_file_${i}\n")
    math(EXPR i "${i} + 1")
  endforeach()
  # On entry the index is on the stack above the caller's return address. The argument registers
  # (al counts a variadic call's vector registers) are kept across the lookup, and the stack is
  # aligned for the call as the ABI asks.
  string(APPEND text ".L${p}_resolve:\n"
    "\tpushq %rdi\n\tpushq %rsi\n\tpushq %rdx\n\tpushq %rcx\n\tpushq %r8\n\tpushq %r9\n\tpushq %rax\n"
    "\tsubq $136, %rsp\n"
    "\tmovdqu %xmm0, 0(%rsp)\n\tmovdqu %xmm1, 16(%rsp)\n\tmovdqu %xmm2, 32(%rsp)\n\tmovdqu %xmm3, 48(%rsp)\n"
    "\tmovdqu %xmm4, 64(%rsp)\n\tmovdqu %xmm5, 80(%rsp)\n\tmovdqu %xmm6, 96(%rsp)\n\tmovdqu %xmm7, 112(%rsp)\n"
    "\tleaq ${p}_imports(%rip), %rdi\n"
    "\tmovq 192(%rsp), %rsi\n"
    "\tcall korvane_late_bind\n"
    "\tmovq %rax, %r11\n"
    "\tmovdqu 0(%rsp), %xmm0\n\tmovdqu 16(%rsp), %xmm1\n\tmovdqu 32(%rsp), %xmm2\n\tmovdqu 48(%rsp), %xmm3\n"
    "\tmovdqu 64(%rsp), %xmm4\n\tmovdqu 80(%rsp), %xmm5\n\tmovdqu 96(%rsp), %xmm6\n\tmovdqu 112(%rsp), %xmm7\n"
    "\taddq $136, %rsp\n"
    "\tpopq %rax\n\tpopq %r9\n\tpopq %r8\n\tpopq %rcx\n\tpopq %rdx\n\tpopq %rsi\n\tpopq %rdi\n"
    "\taddq $8, %rsp\n"
    "\tjmp *%r11\n")
  string(APPEND text "\t.data\n\t.balign 8\n.L${p}_slots:\n${slots}")
  # The group as base::LateImports reads it: slots, names, each name's library, the libraries' files,
  # the two counts.
  string(APPEND text "\t.section .data.rel.ro,\"aw\"\n\t.balign 8\n.L${p}_names:\n${pointers}"
                     ".L${p}_files:\n${file_pointers}"
                     "\t.globl ${p}_imports\n\t.hidden ${p}_imports\n${p}_imports:\n"
                     "\t.quad .L${p}_slots\n\t.quad .L${p}_names\n\t.quad .L${p}_library\n\t.quad .L${p}_files\n"
                     "\t.quad ${count}\n\t.quad ${index}\n")
  string(APPEND text "\t.section .rodata\n.L${p}_library:\n${owners}${strings}${file_strings}")
  string(APPEND text "\t.section .note.GNU-stack,\"\",@progbits\n")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${p}_imports.S)
  # Written anew only when it changed, so a new configure rebuilds nothing.
  file(WRITE ${out}.new "${text}")
  configure_file(${out}.new ${out} COPYONLY)
  add_library(${target} STATIC ${out})
  set_source_files_properties(${out} PROPERTIES LANGUAGE ASM)
  target_link_libraries(${target} PUBLIC base)
endfunction()
