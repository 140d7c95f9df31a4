# The settings page (HomeConfigFrm) and the effect settings beside it.
add_library(vorn_settingspage STATIC HomeConfigFrm.h HomeConfigFrm.cpp)
target_link_libraries(vorn_settingspage PUBLIC vorn_uicontrols vorn_resources Qt5::Widgets)
