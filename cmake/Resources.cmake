# Compiles a program's resource folder (NAME.bmp files, strings.txt) into an OBJECT library,
# so that the generated source's static registration is always linked in:
#
#   kestrune_resources(<target> <program> <folder>)
#   target_link_libraries(<program executable> PRIVATE <target>)
#
# A malformed bitmap or string table stops the build with the resource compiler's message.

function(kestrune_resources target program folder)
  get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  # Re-checked at every build, so that added or removed files are noticed.
  file(GLOB inputs LIST_DIRECTORIES false CONFIGURE_DEPENDS ${folder}/*)
  set(output ${CMAKE_BINARY_DIR}/generated/resources/${target}.cpp)
  # A file that changes whenever the folder's listing does, so that removing a file also
  # recompiles (file(CONFIGURE) leaves an unchanged file untouched).
  set(listing ${CMAKE_BINARY_DIR}/generated/resources/${target}.inputs)
  string(REPLACE ";" "\n" listed "${inputs}")
  file(CONFIGURE OUTPUT ${listing} CONTENT "${listed}\n" @ONLY)
  add_custom_command(
    OUTPUT ${output}
    COMMAND kestrune_rc ${program} ${folder} ${output}
    DEPENDS kestrune_rc ${inputs} ${listing}
    COMMENT "Compiling the resources of ${program}"
    VERBATIM)
  add_library(${target} OBJECT ${output})
  target_link_libraries(${target} PUBLIC platform_kernel)
endfunction()
