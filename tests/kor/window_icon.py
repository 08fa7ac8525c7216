"""Reads the icon a program gave its top-level window (the icon pixmap of its
WM_HINTS), through Xlib with ctypes; for the end-to-end tests of the programs
that carry the game's icon (kor, plotwright, plotwright-early)."""

import ctypes


class _XWMHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long), ("input", ctypes.c_int), ("initial_state", ctypes.c_int),
                ("icon_pixmap", ctypes.c_ulong), ("icon_window", ctypes.c_ulong),
                ("icon_x", ctypes.c_int), ("icon_y", ctypes.c_int),
                ("icon_mask", ctypes.c_ulong), ("window_group", ctypes.c_ulong)]


_ICON_PIXMAP_HINT = 1 << 2
_ALL_PLANES = ctypes.c_ulong(-1).value
_Z_PIXMAP = 2


def _xlib():
    lib = ctypes.CDLL("libX11.so.6")
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XGetWMHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XGetWMHints.restype = ctypes.POINTER(_XWMHints)
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XGetImage.restype = ctypes.c_void_p
    lib.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    lib.XGetPixel.restype = ctypes.c_ulong
    lib.XDestroyImage.argtypes = [ctypes.c_void_p]
    return lib


def window_icon(display, window, size=32):
    """The window's icon as rows of 0xRRGGBB pixel values (a 24-bit screen), or None
    when the window names no icon pixmap."""
    lib = _xlib()
    dpy = lib.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError("cannot open display %s" % display)
    try:
        hints = lib.XGetWMHints(dpy, window)
        if not hints:
            return None
        pixmap = hints.contents.icon_pixmap if hints.contents.flags & _ICON_PIXMAP_HINT else 0
        lib.XFree(hints)
        if not pixmap:
            return None
        image = lib.XGetImage(dpy, pixmap, 0, 0, size, size, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            return None
        rows = [[lib.XGetPixel(image, x, y) & 0xFFFFFF for x in range(size)] for y in range(size)]
        lib.XDestroyImage(image)
        return rows
    finally:
        lib.XCloseDisplay(dpy)
