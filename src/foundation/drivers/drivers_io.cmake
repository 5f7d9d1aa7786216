# Keypad controller, text console, switch and power-good lines, USB hot-plug watch.
add_library(qv_drivers_io STATIC
  console.cpp
  console_font.cpp
  keypad_driver.cpp
  power_good_input_driver.cpp
  sysfs_file.cpp
  usb_watch.cpp
  wm_switch_driver.cpp
)
target_include_directories(qv_drivers_io PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(qv_drivers_io PUBLIC qv_lcd qv_os qv_wdt qv_log qv_platform)
