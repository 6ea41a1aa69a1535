"""The maker's sites on the HTTP and HTTPS ports: content routes, the
statistics endpoint (HTTP only), the cloud API and, on the HTTP port, the
control API. Every request outside the control API is recorded."""
import base64
import urllib.parse
from http.server import BaseHTTPRequestHandler

from orvsim import cloudapi, control, routes
from orvsim.content import LiteralSource
from orvsim.records import header_map
from orvsim.responder import Responder, Response, text_response

STATS_PATH = "/safe/instcomp.htm"
STATS_BODY = b"<html>ok</html>\n"
MAX_BODY = 16 * 1024 * 1024
RECORDED_BODY = 8 * 1024
MAX_TRAILERS = 100
READ_METHODS = ("GET", "HEAD")


class BadBody(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


class SiteHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvSim/1.0"
    timeout = 60  # idle keep-alive connections and stuck clients

    def do_GET(self):
        self.dispatch()

    def do_HEAD(self):
        self.dispatch()

    def do_POST(self):
        self.dispatch()

    def do_PUT(self):
        self.dispatch()

    @property
    def state(self):
        return self.server.state

    def dispatch(self):
        target = raw_target(self.requestline)
        path, _, query = origin_form(target).partition("?")
        try:
            body = read_body(self)
        except BadBody as error:
            self.close_connection = True
            self.respond(text_response(error.status, "%s\n" % error))
            return
        if self.server.scheme == "http" and control.is_control(path):
            self.respond(control.answer(self.state, path, query, body,
                                        self.headers.get("Content-Type")))
            return
        self.serve(target, path, query, body)

    def serve(self, target, path, query, body):
        kind = self.kind_of(path)
        log = self.state.log
        record = log.add(kind, status=None, **self.description(target, path, query, body))
        fault = self.state.faults.take(routes.key(path), self.command)
        log.update(record, fault=fault.kind if fault else None)
        self.respond(self.answer(kind, path, query, body), fault,
                     lambda status: log.update(record, status=status))

    def respond(self, response, fault=None, on_status=None):
        Responder(self, self.state.stop, on_status).send(response, fault)

    def kind_of(self, path):
        if path == STATS_PATH and self.server.scheme == "http":
            return "stats"
        if path == cloudapi.PATH:
            return "cloud"
        return "file"

    def answer(self, kind, path, query, body):
        if kind == "stats":
            return Response(200, LiteralSource(STATS_BODY, "text/html"))
        if kind == "cloud":
            return self.state.cloud.answer(self.command, query, body)
        return self.content(path)

    def content(self, path):
        if self.command not in READ_METHODS:
            return Response(405, LiteralSource(b"GET or HEAD only\n", "text/plain"),
                            (("Allow", "GET, HEAD"),))
        source = self.state.routes.get(path)
        try:
            found = source is not None and source.size >= 0
        except OSError:
            found = False
        if not found:
            return text_response(404, "no route %s\n" % path)
        return Response(200, source, ranged=True)

    def description(self, target, path, query, body):
        return {
            "scheme": self.server.scheme,
            "port": self.server.server_address[1],
            "client": "%s:%d" % self.client_address[:2],
            "method": self.command,
            "target": target,
            "path": path,
            "query": query,
            "version": self.request_version,
            "headers": header_map(self.headers),
            "header_list": [[name, value] for name, value in self.headers.items()],
            "body_length": len(body),
            "body_base64": base64.b64encode(body[:RECORDED_BODY]).decode(),
        }

    def log_message(self, format, *args):
        super().log_message("[%s] " % self.server.scheme + format, *args)


def raw_target(requestline):
    """The request target exactly as the client sent it."""
    words = requestline.split()
    return words[1] if len(words) >= 2 else "/"


def origin_form(target):
    """Path and query of a target, also when it came in absolute form."""
    if not target.lower().startswith(("http://", "https://")):
        return target
    parts = urllib.parse.urlsplit(target)
    return (parts.path or "/") + ("?" + parts.query if parts.query else "")


def read_body(handler):
    if handler.headers.get("Transfer-Encoding", "").lower() == "chunked":
        return read_chunked(handler.rfile)
    length = handler.headers.get("Content-Length")
    if not length:
        return b""
    if not length.strip().isdigit():
        raise BadBody(400, "bad Content-Length")
    if int(length) > MAX_BODY:
        raise BadBody(413, "body over %d bytes" % MAX_BODY)
    return handler.rfile.read(int(length))


def read_chunked(rfile):
    body = bytearray()
    while True:
        line = rfile.readline(1024).split(b";")[0].strip()
        try:
            size = int(line, 16)
        except ValueError:
            raise BadBody(400, "bad chunk size") from None
        if size == 0 or len(body) + size > MAX_BODY:
            break
        body += rfile.read(size)
        rfile.readline(1024)
    if size:
        raise BadBody(413, "body over %d bytes" % MAX_BODY)
    for _ in range(MAX_TRAILERS):
        if not rfile.readline(1024).strip():
            break
    return bytes(body)
