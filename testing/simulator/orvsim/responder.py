"""Writing a response: status, headers, byte ranges, and the faults that
bend them (see faults.py for what each one does on the wire)."""
import dataclasses
import json
import socket
import struct

from orvsim.content import LiteralSource

TRICKLE_PIECE = 16384
NO_BODY = (204, 304)


@dataclasses.dataclass
class Response:
    status: int
    source: object = None  # a content source, or None for no body
    headers: tuple = ()  # extra (name, value) pairs
    ranged: bool = False  # honours Range requests


def text_response(status, text):
    return Response(status, LiteralSource(text.encode(), "text/plain; charset=utf-8"))


def json_response(value, status=200):
    body = json.dumps(value, indent=1, sort_keys=True).encode() + b"\n"
    return Response(status, LiteralSource(body, "application/json"))


def byte_range(header, size):
    """(start, end) asked for by a Range header, None when there is no
    usable one; raises Unsatisfiable when it lies past the end."""
    if not header or not header.strip().lower().startswith("bytes="):
        return None
    first, dash, last = header.strip()[6:].strip().partition("-")
    if not dash or "," in last or not (first + last).isdigit():
        return None
    if not first:
        if int(last) == 0:
            raise Unsatisfiable()
        return max(0, size - int(last)), size
    start = int(first)
    if last and int(last) < start:
        return None
    if start >= size:
        raise Unsatisfiable()
    return start, size if not last else min(int(last) + 1, size)


class Unsatisfiable(Exception):
    pass


class StopServing(ConnectionAbortedError):
    """The simulator is shutting down in the middle of a response."""


class Responder:
    """Answers the current request of one BaseHTTPRequestHandler."""

    def __init__(self, handler, stop, on_status=None):
        self.handler = handler
        self.stop = stop
        self.on_status = on_status  # told the status before the client sees it
        self.method = handler.command
        self.status = None

    def send(self, response, fault=None):
        """Sends response bent by fault; returns the status line's code, or
        None when no status line went out."""
        try:
            self._send(response, fault)
        except OSError:
            self.handler.close_connection = True
        return self.status

    def _send(self, response, fault):
        kind = fault.kind if fault else None
        if kind == "stall" and fault.bytes is None:
            self._wait(fault.seconds)
            self.handler.close_connection = True
            return
        if kind == "reset" and fault.bytes is None:
            self._reset()
            return
        if kind == "delay":
            self._wait(fault.seconds)
        response = self._replaced(response, fault)
        response, start, end = self._ranged(response, fault)
        headers = list(response.headers) + self._length_headers(end - start, fault)
        self._head(response, headers)
        if self.method != "HEAD" and response.source and response.status not in NO_BODY:
            self._body(response.source, start, end, fault)
        self._after(fault)

    def _replaced(self, response, fault):
        if fault and fault.kind == "status":
            if fault.code in NO_BODY:
                return Response(fault.code)
            return text_response(fault.code, "%d (scripted)\n" % fault.code)
        if fault and fault.kind == "redirect":
            return Response(fault.code, LiteralSource(b"", "text/plain"),
                            (("Location", fault.location),))
        return response

    def _ranged(self, response, fault):
        """The response to send for the Range asked for, and the part
        [start, end) of its body to send."""
        size = response.source.size if response.source else 0
        if not response.ranged or response.status != 200:
            return response, 0, size
        if fault and fault.kind == "ignore_range":
            return response, 0, size
        headers = response.headers + (("Accept-Ranges", "bytes"),)
        try:
            part = byte_range(self.handler.headers.get("Range"), size)
        except Unsatisfiable:
            headers += (("Content-Range", "bytes */%d" % size),)
            return Response(416, None, headers), 0, 0
        if part is None:
            return dataclasses.replace(response, headers=headers), 0, size
        start, end = part
        headers += (("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size)),)
        return dataclasses.replace(response, status=206, headers=headers), start, end

    def _length_headers(self, length, fault):
        kind = fault.kind if fault else None
        if kind in ("head_no_length", "no_length"):
            return [("Connection", "close")] if kind == "no_length" else []
        if kind == "wrong_length":
            return [("Content-Length", str(length + fault.extra))]
        return [("Content-Length", str(length))]

    def _head(self, response, headers):
        self.handler.send_response(response.status)
        self.status = response.status
        if self.on_status:
            self.on_status(response.status)
        if response.source is not None:
            self.handler.send_header("Content-Type", response.source.content_type)
        # No client cache may answer in the simulator's place.
        self.handler.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.handler.send_header(name, value)
        self.handler.end_headers()

    def _body(self, source, start, end, fault):
        if fault and fault.kind in ("close_after", "reset", "stall"):
            end = min(end, start + fault.bytes)
        rate = fault.rate if fault and fault.kind == "trickle" else 0
        for chunk in source.chunks(start, end):
            if self.stop.is_set():
                raise StopServing()
            if rate:
                self._trickle(chunk, rate)
            else:
                self.handler.wfile.write(chunk)

    def _trickle(self, chunk, rate):
        piece = max(1, min(rate // 10, TRICKLE_PIECE))
        for offset in range(0, len(chunk), piece):
            data = chunk[offset:offset + piece]
            self.handler.wfile.write(data)
            if self.stop.wait(len(data) / rate):
                raise StopServing()

    def _after(self, fault):
        kind = fault.kind if fault else None
        if kind == "reset":
            self._reset()
        elif kind == "stall":
            self.handler.wfile.flush()
            self._wait(fault.seconds)
            self.handler.close_connection = True
        elif kind in ("close_after", "wrong_length", "no_length"):
            self.handler.close_connection = True

    def _wait(self, seconds):
        if self.stop.wait(seconds):
            raise StopServing()

    def _reset(self):
        """Closes the connection with RST: lingering on, for no time."""
        connection = self.handler.connection
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.handler.rfile.close()  # the socket closes only when no file refers to it
        connection.close()
        self.handler.close_connection = True
