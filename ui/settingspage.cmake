# The settings page (HomeConfigFrm) and its two halves: the effect settings on the left,
# the general settings on the right.
add_library(vorn_settingspage STATIC
  HomeConfigFrm.h HomeConfigFrm.cpp
  HomeConfigLeftFrm.h HomeConfigLeftFrm.cpp
  HomeConfigRightFrm.h HomeConfigRightFrm.cpp
  SettingsCaption.h SettingsCaption.cpp)
target_link_libraries(vorn_settingspage PUBLIC vorn_uicontrols vorn_resources Qt5::Widgets
  PRIVATE vorn_settings vorn_updatecheck)
