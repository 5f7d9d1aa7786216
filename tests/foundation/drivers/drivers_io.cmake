# Keypad controller (against keypad_sim), text console (through PNGs), switch and power-good lines, USB watch.
add_library(qv_test_sim_process STATIC sim_process.cpp)
target_include_directories(qv_test_sim_process PUBLIC ${PROJECT_SOURCE_DIR})

qv_add_gtest(test_keypad_driver SOURCES test_keypad_driver.cpp LIBS qv_drivers_io qv_test_sim_process LABELS drivers)
add_dependencies(test_keypad_driver keypad_sim)
target_compile_definitions(test_keypad_driver PRIVATE KEYPAD_SIM_PROGRAM="$<TARGET_FILE:keypad_sim>")
qv_add_gtest(test_switch_drivers SOURCES test_switch_drivers.cpp LIBS qv_drivers_io LABELS drivers)
qv_add_gtest(test_usb_watch SOURCES test_usb_watch.cpp LIBS qv_drivers_io LABELS drivers)
qv_add_gtest(test_console SOURCES test_text_console.cpp LIBS qv_drivers_io qv_test_sim_process LABELS drivers)
add_dependencies(test_console keypad_sim)
target_compile_definitions(test_console PRIVATE KEYPAD_SIM_PROGRAM="$<TARGET_FILE:keypad_sim>")
