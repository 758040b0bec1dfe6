# Tests of the progress dialog: QtTest classes in tests/ui/Dialog*.cpp, one
# program with a shared main, one CTest test per class.
file(GLOB dialog_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Dialog*.cpp)
add_executable(test_ui_dialog ${dialog_test_sources} ${CMAKE_CURRENT_SOURCE_DIR}/DialogHarness.h)
set_target_properties(test_ui_dialog PROPERTIES AUTOMOC ON)
target_link_libraries(test_ui_dialog PRIVATE zarp_ui_dialog zarp_test_support Qt6::Test Qt6::Widgets)
foreach(what DialogView DialogJob)
  add_test(NAME ui.${what} COMMAND test_ui_dialog ${what}Test)
  set_tests_properties(ui.${what} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    LABELS "ui"
    TIMEOUT 120)
endforeach()
# At 200 % the layout font is replaced by a scalable one; every caption must
# still fit.
add_test(NAME ui.DialogView2x COMMAND test_ui_dialog DialogViewTest)
set_tests_properties(ui.DialogView2x PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2"
  LABELS "ui"
  TIMEOUT 120)
