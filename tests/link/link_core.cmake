# Tests of the link layer, the request library core and the board simulator.
qv_add_gtest(test_link_frames SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_link_frames.cpp LIBS qv_link_core LABELS link)
