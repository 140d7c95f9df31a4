# The settings page (HomeConfigFrm) and its two halves: the effect settings on the left,
# the general settings on the right.
target_sources(vorn_ui PRIVATE
  HomeConfigFrm.h HomeConfigFrm.cpp
  HomeConfigLeftFrm.h HomeConfigLeftFrm.cpp
  HomeConfigRightFrm.h HomeConfigRightFrm.cpp
  SettingsCaption.h SettingsCaption.cpp)
