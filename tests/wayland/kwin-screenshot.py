#!/usr/bin/python3
# kwin-screenshot.py OUTPUT FILE: KWin's picture of one output (org.kde.KWin.ScreenShot2,
# which writes the raw pixels into a pipe it is handed), its raw bytes into FILE; prints
# "WIDTH HEIGHT STRIDE FORMAT" (FORMAT a QImage::Format, 5 or 6: 32-bit BGRA in memory order).
import os
import sys

import dbus

bus = dbus.SessionBus()
screenshot = bus.get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2')
read_end, write_end = os.pipe()
meta = screenshot.CaptureScreen(sys.argv[1], dbus.Dictionary({'native-resolution': True}, signature='sv'),
                                dbus.types.UnixFd(write_end), dbus_interface='org.kde.KWin.ScreenShot2')
os.close(write_end)
with open(sys.argv[2], 'wb') as out:
    while True:
        chunk = os.read(read_end, 1 << 20)
        if not chunk:
            break
        out.write(chunk)
print(int(meta['width']), int(meta['height']), int(meta['stride']), int(meta['format']))
