# The driver core's sources: one list for both builds (the simulated world's orv_driver_core and
# the kernel driver OrvIrSr.sys).
set(ORV_DRIVER_CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/driver_globals.cpp
    ${CMAKE_CURRENT_LIST_DIR}/touch_frames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/coordinate_mapping.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mouse_report.cpp
    ${CMAKE_CURRENT_LIST_DIR}/touch_buttons.cpp
    ${CMAKE_CURRENT_LIST_DIR}/motion_smoothing.cpp
    ${CMAKE_CURRENT_LIST_DIR}/thread_pace.cpp
    ${CMAKE_CURRENT_LIST_DIR}/utility_queue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/touch_path.cpp
    ${CMAKE_CURRENT_LIST_DIR}/queue_node.cpp
    ${CMAKE_CURRENT_LIST_DIR}/touch_event_queue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/serial_channel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/serial_channel_commands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/port_arrival.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reader_thread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/control_requests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driver_dispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/device_callbacks.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driver_entry.cpp
)
