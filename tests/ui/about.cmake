# Tests of the About box: one QtTest program per tests/ui/About*.cpp.
file(GLOB about_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/About*.cpp)
foreach(source ${about_tests})
  zarp_test_names(ui ${source} target test)
  add_executable(${target} ${source})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE zarp_ui_about Qt6::Test)
  add_test(NAME ${test} COMMAND ${target})
  set_tests_properties(${test} PROPERTIES LABELS ui ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endforeach()

# The screenshot command also shows the help viewer over the shipped help
# file; its target is made after this part, so the link waits for the end of
# this directory.
function(zarp_about_link_help_shots)
  if(TARGET zarp32-screenshots AND TARGET zarp_app)
    target_link_libraries(zarp32-screenshots PRIVATE zarp_app)
    target_compile_definitions(zarp32-screenshots PRIVATE
      ZARP_SHOTS_HELP_FILE="${PROJECT_SOURCE_DIR}/app/Zarp32.hlp")
  endif()
endfunction()
cmake_language(DEFER CALL zarp_about_link_help_shots)
