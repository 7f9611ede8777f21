# Helpers shared by src/, tests/ and bench/.

# Collects the .cpp files below `dir`, split into model sources and the gtkmm views
# (any folder named views/).
function(tavrin_collect_sources dir out_model out_views)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(model "")
  set(views "")
  foreach(f IN LISTS all)
    if(f MATCHES "/views/")
      list(APPEND views "${f}")
    else()
      list(APPEND model "${f}")
    endif()
  endforeach()
  set(${out_model} "${model}" PARENT_SCOPE)
  set(${out_views} "${views}" PARENT_SCOPE)
endfunction()

function(tavrin_target_defaults target)
  target_compile_options(${target} PRIVATE ${TAVRIN_WARNINGS})
endfunction()
