# add_unit_test(NAME <TestX> SOURCES <files...> LIBS <targets...>
#               [GUI] [TRAY] [SOUND] [COMPOSITOR] [PEN] [LABELS <labels...>] [TIMEOUT <s>]
#               [SCREEN <WxHxD>] [WM <openbox|fluxbox|xfwm4>])
#
# One QtTest executable registered with CTest. Every test gets a home and a runtime
# directory of its own, so settings, autostart files and sockets never leak between
# tests or into the user's account (the single-instance lock lives in the runtime
# directory, so programs of tests running side by side never meet). TMPDIR is the test's
# own too.
#   GUI   runs on an X display of its own (Xvfb, started by tests/testlib/with-display.sh),
#         so GUI tests can run side by side without fighting over focus and pointer;
#         without GUI the test uses Qt's offscreen platform.
#   TRAY  additionally starts a system-tray host on that display, COMPOSITOR a compositing
#         manager; SOUND starts a PulseAudio server with a null sink.
#   PEN   attaches the test process to a virtual pen with no device plugged in.
#   SCREEN the X display's size instead of 1920x1080x24, for layouts on smaller screens.
#   WM    a window manager on that display (with COMPOSITOR too: the compositor starts after
#         it), for what only a real desktop decides: focus, stacking, the window list.
# A test that leaves a program running fails, the program named and killed
# (with-display.sh --no-leftovers).
function(add_unit_test)
  cmake_parse_arguments(T "GUI;TRAY;SOUND;COMPOSITOR;PEN" "NAME;TIMEOUT;SCREEN;WM" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vorn_testlib Qt5::Test)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)

  set(home ${CMAKE_BINARY_DIR}/tests/home/${T_NAME})
  set(env
    "HOME=${home}"
    "XDG_CONFIG_HOME=${home}/.config"
    "XDG_RUNTIME_DIR=${home}/run"
    "TMPDIR=${home}/tmp"
    "VORN_TEST_HOME=${home}"
    "VORN_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    # The desktop's language is Chinese, the program's own: its texts are checked as the
    # sources spell them; a test of another language asks for it itself.
    "LANGUAGE=zh_CN")
  set(cmd $<TARGET_FILE:${T_NAME}>)
  set(wrap ${CMAKE_SOURCE_DIR}/tests/testlib/with-display.sh --home ${home} --no-leftovers)
  foreach(opt TRAY SOUND COMPOSITOR)
    if(T_${opt})
      string(TOLOWER ${opt} flag)
      list(APPEND wrap --${flag})
    endif()
  endforeach()
  if(T_SCREEN)
    list(APPEND wrap --screen ${T_SCREEN})
  endif()
  if(T_WM)
    list(APPEND wrap --wm ${T_WM})
  endif()
  if(NOT (T_GUI OR T_TRAY OR T_COMPOSITOR OR T_WM))
    list(APPEND wrap --no-display)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_PEN)
    # Preloaded into the test alone: the wrapper and the servers it starts get no pen.
    set(cmd env "LD_PRELOAD=$<TARGET_FILE:vornpen_hid>" "VORNPEN_DEVICES=none" ${cmd})
    list(APPEND env "VORNPEN_SOCKET=${home}/run/vornpen.sock")
    add_dependencies(${T_NAME} vornpen_hid)
  endif()
  set(cmd ${wrap} -- ${cmd})
  add_test(NAME ${T_NAME} COMMAND ${cmd})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
