# The core is a stack of layers: text ← books ← chars ← rhyme ← scores ← collections.
# Each folder builds one static library that links only the layer below it.  Its
# sources see a private include root holding links to its own folder and the
# folders below, so an include that points upward fails to compile instead of
# quietly coupling two layers.

set(YUNBI_CORE_LAYERS text books chars rhyme scores collections)

# yunbi_core_layer(folder [extra libraries...])
function(yunbi_core_layer folder)
  list(FIND YUNBI_CORE_LAYERS ${folder} index)
  if(index LESS 0)
    message(FATAL_ERROR "${folder} is not a core layer")
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  foreach(i RANGE ${index})
    list(GET YUNBI_CORE_LAYERS ${i} visible)
    if(NOT EXISTS ${root}/${visible})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${visible} ${root}/${visible} SYMBOLIC)
    endif()
  endforeach()

  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp)
  add_library(yb_${folder} STATIC ${sources})
  target_include_directories(yb_${folder} PUBLIC ${root} ${PROJECT_BINARY_DIR}/generated)
  if(index GREATER 0)
    math(EXPR below "${index} - 1")
    list(GET YUNBI_CORE_LAYERS ${below} lower)
    target_link_libraries(yb_${folder} PUBLIC yb_${lower})
  endif()
  if(ARGN)
    target_link_libraries(yb_${folder} PUBLIC ${ARGN})
  endif()
endfunction()
