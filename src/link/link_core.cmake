# The QVP link layer and the QVP02 request library core (frames, ports,
# requests, field parameter tables, retrying wrappers).
add_library(qv_link_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/qvp_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvp_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvp_link_slave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvp02_core.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvp02_field_params.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvp02_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qvp02_must.cpp
)
target_include_directories(qv_link_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qv_link_core PUBLIC qv_drivers qv_os qv_log)
