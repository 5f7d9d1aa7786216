# Tests of the link layer, the request library core and the board simulator.
add_library(qv_test_link STATIC ${CMAKE_CURRENT_LIST_DIR}/test_link_support.cpp)
target_link_libraries(qv_test_link PUBLIC qv_link_core qv_test_pty qv_test_support)

qv_add_gtest(test_link_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_link_frames.cpp LIBS qv_link_core LABELS link)
qv_add_gtest(test_link_port SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_link_port.cpp LIBS qv_test_link LABELS link)
qv_add_gtest(test_link_requests SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_link_requests.cpp LIBS qv_test_link LABELS link)
# The simulator must be built before the tests that run it.
add_dependencies(test_link_requests board_sim)
