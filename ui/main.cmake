# The main window and its drive, directory and file lists.
add_library(zarp_ui_main STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp ${CMAKE_CURRENT_LIST_DIR}/Unit1.h
  ${CMAKE_CURRENT_LIST_DIR}/FileControls.cpp ${CMAKE_CURRENT_LIST_DIR}/FileControls.h)
target_include_directories(zarp_ui_main PUBLIC ${PROJECT_SOURCE_DIR})
# Help > About shows the About box.
target_link_libraries(zarp_ui_main PUBLIC zarp_ui_dialog zarp_ui_about Qt6::Widgets zarp_core)
