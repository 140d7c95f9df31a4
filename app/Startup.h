#pragma once

// The toolkit preparations that come before the application object exists.

// Adds "<application dir>/plugins" to the plug-in search path. Only the program's own
// directory counts: the working directory is whatever the starter chose.
void addApplicationPluginPath();

// Automatic high-DPI scaling, UTF-8 as the locale codec (file names are encoded with
// it), the organisation and application names that place the settings, and the desktop
// entry's id; the style sheet's empty picture is not warned about at the default log level;
// on Wayland, the shell that makes the overlays layer surfaces.
void prepareToolkit();
