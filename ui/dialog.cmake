# The progress dialog, the message boxes, and what every window shares: the
# font of the layouts, the accelerators and the centring of dialogs.
add_library(zarp_ui_dialog STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Unit2.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Fonts.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Fonts.h
  ${CMAKE_CURRENT_SOURCE_DIR}/QtMessages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/QtMessages.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Accelerators.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Accelerators.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ScreenCentre.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ScreenCentre.h)
target_include_directories(zarp_ui_dialog PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zarp_ui_dialog PUBLIC Qt6::Widgets zarp_core)
