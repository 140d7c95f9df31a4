#pragma once

class QImage;
class QPoint;
class QRect;

// Copies the pixels of a rectangle of the X server's root window (in its own pixels) into
// `into` (RGB32) with the rectangle's top-left corner at `at`, read through shared memory
// (MIT-SHM): the server writes them straight into memory the program reads, where a
// toolkit grab sends them through the socket, converts them and copies them twice more
// (some 8 MB for a 1920 x 1080 screen each time). False, with `into` untouched, when the
// display is not X11 with 24- or 32-bit TrueColor, the server lacks the extension or
// refuses it (a remote display), or a rectangle lies outside the root window or `into`:
// the caller then grabs the toolkit's way. Runs in the GUI thread; the shared segment
// lives only during the call.
bool grabX11Root(const QRect& area, QImage& into, const QPoint& at);

// Has the kernel map every page of `image`'s pixels now, in one go, instead of one fault
// per page as they are first written (a fresh 20 MB picture otherwise takes some 5 000).
void populatePixels(QImage& image);
