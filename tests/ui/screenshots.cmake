# The screenshot command: zarp32-screenshots renders the windows offscreen into
# PNG files. Each window adds its own tests/ui/screenshots/*.cpp; the window
# libraries that exist are linked.
file(GLOB screenshot_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screenshots/*.cpp)
add_executable(zarp32-screenshots ${screenshot_sources})
set_target_properties(zarp32-screenshots PROPERTIES AUTOMOC ON)
target_link_libraries(zarp32-screenshots PRIVATE Qt6::Widgets)
foreach(window_library zarp_ui_dialog zarp_ui_main zarp_ui_about)
  if(TARGET ${window_library})
    target_link_libraries(zarp32-screenshots PRIVATE ${window_library})
  endif()
endforeach()
foreach(scale 1 2)
  add_test(NAME ui.Screenshots${scale}x
    COMMAND zarp32-screenshots --out ${CMAKE_BINARY_DIR}/screenshots/${scale}x --scale ${scale})
  set_tests_properties(ui.Screenshots${scale}x PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    LABELS "screenshots"
    TIMEOUT 120)
endforeach()
