add_compile_options(-Wall -Wextra -Wshadow)

# VORN_WERROR=ON makes every warning an error: scripts/test.sh (and so CI) builds with it.
# A user's build does not, so that a newer compiler's new warning never stops it.
option(VORN_WERROR "Treat compiler warnings as errors" OFF)
if(VORN_WERROR)
  add_compile_options(-Werror)
endif()

# VORN_SANITIZE=address builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# VORN_SANITIZE=thread with ThreadSanitizer.
set(VORN_SANITIZE "" CACHE STRING "Sanitizer build: address or thread")
if(VORN_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(VORN_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT VORN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "VORN_SANITIZE must be empty, address or thread")
endif()
add_compile_definitions(QT_DEPRECATED_WARNINGS QT_NO_FOREACH)
