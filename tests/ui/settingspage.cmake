# The settings page and its two halves on real windows (Xvfb), under the style sheet.
add_library(vorn_settingspage_testsupport STATIC SettingsPageFixture.h SettingsPageFixture.cpp)
target_link_libraries(vorn_settingspage_testsupport PUBLIC Qt5::Widgets Qt5::Test
  PRIVATE vorn_resources vorn_settings vorn_ui)

add_unit_test(NAME TestHomeConfigRightFrm SOURCES TestHomeConfigRightFrm.cpp
  LIBS vorn_ui vorn_settingspage_testsupport GUI)
add_unit_test(NAME TestHomeConfigFrm SOURCES TestHomeConfigFrm.cpp
  LIBS vorn_ui vorn_settingspage_testsupport vorn_settings GUI)

# The user manuals: the writer tool's marks and bad input, and the PDFs of the build.
add_unit_test(NAME TestManuals SOURCES TestManuals.cpp LIBS vorn_manualtemplate)
target_compile_definitions(TestManuals PRIVATE VORN_MANUALWRITER="$<TARGET_FILE:vorn_manualwriter>"
  VORN_MANUAL_SOURCE="${CMAKE_SOURCE_DIR}/resources/manuals/manual.html")
add_dependencies(TestManuals vorn_manuals)
# The presentation screen's chooser, on a nested desktop of three screens.
add_unit_test(NAME TestScreenChooser SOURCES TestScreenChooser.cpp
  LIBS vorn_widgettestmain vorn_ui vorn_settingspage_testsupport vorn_settings vorn_effects vorn_i18n GUI)
