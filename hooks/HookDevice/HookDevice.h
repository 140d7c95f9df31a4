/* libHookDevice.so: the window messages the application needs from the system. A hidraw
   node appearing or going away is a device change (nodes changed); one of the process's
   own top-level windows on the X server losing the keyboard focus is a non-client
   deactivation. */
#ifndef VORN_HOOK_DEVICE_H
#define VORN_HOOK_DEVICE_H

#include "hooks/HookRecords.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The callback for the messages; NULL stops the reports without removing the hook. */
__attribute__((visibility("default"))) void DeviceCallBack(DeviceHookProc proc);
/* Starts watching the hidraw nodes (udev) and the process's windows (X); either part is
   left out when it cannot be had. Nothing when already watching. */
__attribute__((visibility("default"))) void HookDevice(void);
/* Starts watching the hidraw nodes alone, for a process whose windows are not on an X
   server (native Wayland, where the toolkit tells of the lost activation): no X connection
   is opened, which on some desktops would start XWayland just for it. */
__attribute__((visibility("default"))) void HookDeviceNodes(void);
/* Stops watching; once it returns, no callback runs any more. */
__attribute__((visibility("default"))) void UnHookDevice(void);

#ifdef __cplusplus
}
#endif

#endif
