"""A small HTTP proxy that carries requests to 127.0.0.1 only.

  GET|HEAD|POST http://127.0.0.1:PORT/...  forwarded with Connection: close;
                                           the answer is relayed as it comes
                                           (faults included: a reset upstream
                                           resets the client's connection)
  CONNECT 127.0.0.1:PORT                   a tunnel
Any other host (names included, "localhost" too) gets 403 before any name
lookup or connection. When credentials are set (/__sim/proxy?auth=user:pw),
a request without the matching "Proxy-Authorization: Basic" gets 407.
Every request is recorded as kind "proxy": method, target, headers, status,
the upstream it went to (null when it went nowhere) and the address the
proxy connected from (via): the site's record of a request carried by the
proxy names that address as its client.
"""
import base64
import select
import socket
import struct
import urllib.parse
from http.server import BaseHTTPRequestHandler

from orvsim.records import header_map
from orvsim.servers import LOOPBACK

UPSTREAM_TIMEOUT = 30
IDLE_TIMEOUT = 60
MAX_BODY = 16 * 1024 * 1024
HOP_HEADERS = {"connection", "proxy-connection", "keep-alive", "proxy-authorization",
               "te", "trailer", "upgrade"}


class Refusal(Exception):
    def __init__(self, status, message, headers=()):
        super().__init__(message)
        self.status = status
        self.headers = headers


class ProxyHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvSimProxy/1.0"
    timeout = IDLE_TIMEOUT
    rbufsize = 0  # nothing the client sends after the head may wait in a buffer

    def do_GET(self):
        self.carry(self.forward)

    def do_HEAD(self):
        self.carry(self.forward)

    def do_POST(self):
        self.carry(self.forward)

    def do_CONNECT(self):
        self.carry(self.tunnel)

    def carry(self, how):
        self.close_connection = True
        target = self.requestline.split()[1] if len(self.requestline.split()) > 1 else ""
        record = self.server.state.log.add(
            "proxy", method=self.command, target=target, client="%s:%d" % self.client_address[:2],
            headers=header_map(self.headers), status=None, upstream=None)
        try:
            self.check_credentials()
            how(target, record)
        except Refusal as refusal:
            # Recorded before the client sees the answer: a client that asks
            # for the records right after finds the status there.
            self.server.state.log.update(record, status=refusal.status)
            self.refuse(refusal)

    def forward(self, target, record):
        port, origin = absolute_target(target)
        body = self.request_body()
        log = self.server.state.log
        with self.connect(port, record) as upstream:
            upstream.sendall(self.forwarded_head(origin) + body)
            end = copy_answer(upstream, self.connection,
                              lambda status: log.update(record, status=status))
        if end == "reset":
            self.reset()

    def tunnel(self, target, record):
        port = authority_port(target)
        with self.connect(port, record) as upstream:
            self.server.state.log.update(record, status=200)
            self.send_response(200, "Connection established")
            self.end_headers()
            if relay(self.connection, upstream) == "reset":
                self.reset()

    def check_credentials(self):
        expected = self.server.state.proxy.auth
        if expected is None:
            return
        token = base64.b64encode(expected.encode("utf-8")).decode()
        if self.headers.get("Proxy-Authorization", "").strip() != "Basic " + token:
            raise Refusal(407, "proxy credentials needed",
                          (("Proxy-Authenticate", 'Basic realm="simulator"'),))

    def connect(self, port, record):
        log = self.server.state.log
        log.update(record, upstream="%s:%d" % (LOOPBACK, port), via=None)
        try:
            upstream = socket.create_connection((LOOPBACK, port), timeout=UPSTREAM_TIMEOUT)
        except OSError as error:
            raise Refusal(502, "cannot reach %s:%d: %s" % (LOOPBACK, port, error)) from None
        log.update(record, via="%s:%d" % upstream.getsockname()[:2])
        return upstream

    def request_body(self):
        if self.headers.get("Transfer-Encoding"):
            raise Refusal(411, "send request bodies with Content-Length")
        length = self.headers.get("Content-Length", "0").strip() or "0"
        if not length.isdigit() or int(length) > MAX_BODY:
            raise Refusal(400, "bad Content-Length")
        return read_exactly(self.rfile, int(length))

    def forwarded_head(self, origin):
        lines = ["%s %s HTTP/1.1" % (self.command, origin)]
        lines += ["%s: %s" % (name, value) for name, value in self.headers.items()
                  if name.lower() not in HOP_HEADERS]
        lines += ["Connection: close", "", ""]
        return "\r\n".join(lines).encode("latin-1")

    def refuse(self, refusal):
        body = ("%d %s\n" % (refusal.status, refusal)).encode()
        try:
            self.send_response(refusal.status)
            for name, value in refusal.headers:
                self.send_header(name, value)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
        except OSError:
            pass

    def reset(self):
        """Passes an upstream's reset on: closes the client's connection with
        RST (the socket closes only when no file refers to it)."""
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.rfile.close()
        self.connection.close()

    def log_message(self, format, *args):
        super().log_message("[proxy] " + format, *args)


def absolute_target(target):
    """Port and origin-form target of an absolute http URI to 127.0.0.1."""
    parts = urllib.parse.urlsplit(target)
    if parts.scheme.lower() != "http" or not parts.netloc:
        raise Refusal(400, "the proxy takes absolute http:// targets")
    check_host(parts.hostname or "")
    try:
        port = parts.port or 80
    except ValueError:
        raise Refusal(400, "bad port") from None
    return port, (parts.path or "/") + ("?" + parts.query if parts.query else "")


def authority_port(target):
    """Port of a CONNECT target, which must be 127.0.0.1:PORT."""
    host, colon, port = target.rpartition(":")
    if not colon:
        raise Refusal(400, "CONNECT takes host:port")
    check_host(host)
    if not port.isdigit() or not 0 < int(port) < 65536:
        raise Refusal(400, "bad port")
    return int(port)


def check_host(host):
    """Only the literal loopback address passes; nothing is looked up."""
    if host != LOOPBACK:
        raise Refusal(403, "the proxy carries requests to %s only, not to %r" % (LOOPBACK, host))


def read_exactly(rfile, size):
    data = bytearray()
    while len(data) < size:
        piece = rfile.read(size - len(data))
        if not piece:
            raise Refusal(400, "the request body ended early")
        data += piece
    return bytes(data)


def copy_answer(upstream, client, on_status):
    """Relays the upstream's answer to its end, calling on_status with its
    status code before the client sees any of it; returns "reset" when the
    upstream reset the connection, "closed" otherwise."""
    head = b""
    while True:
        try:
            data = upstream.recv(65536)
        except ConnectionResetError:
            return "reset"
        except OSError:
            data = b""
        if not data:
            return "closed"
        if b"\r\n" not in head:
            head += data[:256]
            if b"\r\n" in head:
                on_status(status_of(head))
        client.sendall(data)


def status_of(head):
    words = head.split(b"\r\n", 1)[0].split()
    return int(words[1]) if len(words) > 1 and words[1].isdigit() else None


def relay(client, upstream):
    """Carries bytes both ways until both ends closed or nothing moved for
    IDLE_TIMEOUT seconds; returns "reset" when either end reset."""
    peer = {client: upstream, upstream: client}
    reading = {client, upstream}
    while reading:
        ready, _, _ = select.select(list(reading), [], [], IDLE_TIMEOUT)
        if not ready:
            return "idle"
        for end in ready:
            try:
                data = end.recv(65536)
                if data:
                    peer[end].sendall(data)
                    continue
            except ConnectionResetError:
                return "reset"
            reading.discard(end)
            half_close(peer[end])
    return "closed"


def half_close(sock):
    try:
        sock.shutdown(socket.SHUT_WR)
    except OSError:
        pass

