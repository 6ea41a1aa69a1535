"""The URL paths that serve content, and the defaults they start with.

A default route serves <files>/<its path> (index.html for paths ending in
"/") when that file exists in the folder given with --files, otherwise a
small placeholder.
"""
import mimetypes
import os
import threading
import urllib.parse

from orvsim.content import FileSource, LiteralSource

HTML = "text/html; charset=utf-8"


def _page(title):
    return ("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%s</title>"
            "</head><body><h1>%s</h1></body></html>\n" % (title, title)).encode()


# URL path, placeholder content, content type.
DEFAULTS = (
    ("/Orvsafe_ent/setup.cab", b"placeholder configuration cabinet\n",
     "application/vnd.ms-cab-compressed"),
    ("/safe_online/setup.exe", b"placeholder client package\n", "application/octet-stream"),
    ("/safesetup_2000.exe", b"placeholder compatible package\n", "application/octet-stream"),
    ("/setup.exe", b"placeholder setup\n", "application/octet-stream"),
    ("/setupbeta.exe", b"placeholder beta setup\n", "application/octet-stream"),
    ("/", _page("Home"), HTML),
    ("/help/", _page("Help"), HTML),
    ("/portal/", _page("Portal"), HTML),
)


def key(path):
    """Routes match on the decoded path, however the client encoded it."""
    return urllib.parse.unquote(path)


def guess_type(path):
    if path.endswith("/") or path.endswith((".htm", ".html")):
        return HTML
    if path.lower().endswith(".cab"):
        return "application/vnd.ms-cab-compressed"
    return mimetypes.guess_type(path)[0] or "application/octet-stream"


def default_source(files_dir, path, placeholder, content_type):
    if files_dir:
        relative = path.lstrip("/") + ("index.html" if path.endswith("/") else "")
        candidate = os.path.join(files_dir, *relative.split("/"))
        if os.path.isfile(candidate):
            return FileSource(candidate, content_type)
    return LiteralSource(placeholder, content_type)


class RouteTable:
    def __init__(self, files_dir=None):
        self._files_dir = files_dir
        self._lock = threading.Lock()
        self._routes = {}
        self.reset()

    def reset(self):
        routes = {key(path): default_source(self._files_dir, path, data, content_type)
                  for path, data, content_type in DEFAULTS}
        with self._lock:
            self._routes = routes

    def set(self, path, source):
        with self._lock:
            self._routes[key(path)] = source

    def remove(self, path):
        with self._lock:
            return self._routes.pop(key(path), None) is not None

    def get(self, path):
        with self._lock:
            return self._routes.get(key(path))

    def describe(self):
        with self._lock:
            routes = sorted(self._routes.items())
        return [dict(source.describe(), path=path, content_type=source.content_type)
                for path, source in routes]
