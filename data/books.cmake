# The bundled books: 唐詩三百首 (TS300.PBZ, the default reading book) and the score book
# (score.pbz), packed from their XML sources in data/books/ by our own packer,
# `yunbi-cli book pack IN.pbx OUT.pbz`.  The sources are made by tools/ts300 and
# tools/scorebook and committed, so the build needs nothing outside the repository.
#
# This file is read before src/cli is added, so the rule is set up at the end of the top
# directory, once the yunbi-cli target exists.  Until yunbi-cli has a pack command the rule
# does nothing.

function(yunbi_add_book_rules)
  if(NOT TARGET yunbi-cli)
    return()
  endif()
  file(GLOB cli_sources ${PROJECT_SOURCE_DIR}/src/cli/cli_*.cpp)
  # Re-run the check when a command source changes (the pack command may arrive later).
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${cli_sources})
  set(has_pack FALSE)
  foreach(source ${cli_sources})
    file(STRINGS ${source} hits REGEX "\"pack\"")
    if(hits)
      set(has_pack TRUE)
    endif()
  endforeach()
  if(NOT has_pack)
    message(STATUS "yunbi-cli has no book pack command yet: the bundled books are not packed")
    return()
  endif()

  set(books_dir ${PROJECT_SOURCE_DIR}/data/books)
  set(outputs)
  foreach(pair "ts300.pbx:TS300.PBZ" "score.pbx:score.pbz")
    string(REPLACE ":" ";" pair ${pair})
    list(GET pair 0 source)
    list(GET pair 1 packed)
    add_custom_command(
      OUTPUT ${YUNBI_APP_DIR}/${packed}
      COMMAND yunbi-cli book pack ${books_dir}/${source} ${YUNBI_APP_DIR}/${packed}
      DEPENDS yunbi-cli ${books_dir}/${source}
      COMMENT "Packing ${source} into ${packed}"
      VERBATIM)
    list(APPEND outputs ${YUNBI_APP_DIR}/${packed})
  endforeach()
  add_custom_target(bundled_books ALL DEPENDS ${outputs})
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL yunbi_add_book_rules)
