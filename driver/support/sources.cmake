# The support library's sources: one list for both builds (the simulated world's orv_support and
# the kernel library orvlbis2).
set(ORV_SUPPORT_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/generic_version.cpp
    ${CMAKE_CURRENT_LIST_DIR}/generic_extension.cpp
    ${CMAKE_CURRENT_LIST_DIR}/remove_lock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parked_request.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pnp_dispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/power_dispatch.cpp
)
