# Keypad controller, text console, switch and power-good lines, USB hot-plug watch.
add_library(qv_drivers_io STATIC
  text_console.cpp
  console_font.cpp
  keypad_driver.cpp
  power_good_input.cpp
  sysfs_file.cpp
  usb_watch.cpp
  weights_measures_switch.cpp
)
target_include_directories(qv_drivers_io PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(qv_drivers_io PUBLIC qv_lcd qv_os qv_wdt qv_log qv_platform)
