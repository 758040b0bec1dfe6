# The progress dialog, the message boxes, the font of the layouts and the
# accelerators of every window.
add_library(zarp_ui_dialog STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit2.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Fonts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Fonts.h
  ${CMAKE_CURRENT_SOURCE_DIR}/QtMessages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/QtMessages.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Accelerators.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Accelerators.h)
target_include_directories(zarp_ui_dialog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zarp_ui_dialog PUBLIC Qt6::Widgets zarp_core)
