# The About box.
add_library(zarp_ui_about STATIC ${CMAKE_CURRENT_LIST_DIR}/Unit3.cpp ${CMAKE_CURRENT_LIST_DIR}/Unit3.h)
target_include_directories(zarp_ui_about PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(zarp_ui_about PUBLIC zarp_ui_dialog Qt6::Widgets zarp_job PRIVATE zarp_version)
