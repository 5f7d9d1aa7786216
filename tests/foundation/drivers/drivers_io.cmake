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
# The low-power monitor on the tick test clock, with keypad_sim and the
# field that switches it.
qv_add_gtest(test_low_power_monitor SOURCES test_low_power_monitor.cpp
  LIBS qv_low_power qv_fields qv_foundation_stand_ins qv_test_sim_process LABELS drivers)
add_dependencies(test_low_power_monitor keypad_sim)
target_compile_definitions(test_low_power_monitor PRIVATE KEYPAD_SIM_PROGRAM="$<TARGET_FILE:keypad_sim>")
