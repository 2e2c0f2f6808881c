# ORV_SANITIZE: a list of sanitizers (address, undefined, thread) applied to every target.
set(ORV_SANITIZE "" CACHE STRING "Sanitizers for the whole build")
if(ORV_SANITIZE)
    list(JOIN ORV_SANITIZE "," orv_sanitizers)
    add_compile_options(-fsanitize=${orv_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${orv_sanitizers})
endif()
