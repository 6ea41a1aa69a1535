"""Threaded HTTP servers that listen on 127.0.0.1 only.

Every connection gets a thread of its own, so a stalled answer never holds
up another; at most MAX_CONNECTIONS are served at once (more are closed at
once). With a TLS context, the handshake runs in the connection's thread.
"""
import errno
import socket
import socketserver
import sys
import threading
from http.server import ThreadingHTTPServer

LOOPBACK = "127.0.0.1"
MAX_CONNECTIONS = 200
HANDSHAKE_TIMEOUT = 20


class LoopbackServer(ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    request_queue_size = 64

    def __init__(self, port, handler, state, scheme, tls_context=None):
        self.state = state
        self.scheme = scheme
        self.tls_context = tls_context
        self._slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
        super().__init__((LOOPBACK, port), handler)

    def server_bind(self):
        # HTTPServer.server_bind would look the address up in DNS.
        socketserver.TCPServer.server_bind(self)
        self.server_name = LOOPBACK
        self.server_port = self.server_address[1]

    def process_request(self, request, client_address):
        if not self._slots.acquire(blocking=False):
            self.shutdown_request(request)
            return
        try:
            super().process_request(request, client_address)
        except Exception:
            self._slots.release()
            raise

    def process_request_thread(self, request, client_address):
        try:
            super().process_request_thread(request, client_address)
        finally:
            self._slots.release()

    def finish_request(self, request, client_address):
        if self.tls_context is None:
            super().finish_request(request, client_address)
            return
        request.settimeout(HANDSHAKE_TIMEOUT)
        # The TLS port also answers plain HTTP, as a host's port 80 does
        # beside its 443: a client that falls back from "https://" to
        # "http://" keeps the port of the address.
        try:
            first = request.recv(1, socket.MSG_PEEK)
        except OSError:
            return
        if first and first != b"\x16":
            request.settimeout(None)
            super().finish_request(request, client_address)
            return
        try:
            secure = self.tls_context.wrap_socket(request, server_side=True)
        except OSError as error:
            sys.stderr.write("[%s] handshake with %s failed: %s\n" % (self.scheme, client_address[0], error))
            return
        try:
            super().finish_request(secure, client_address)
        finally:
            self.shutdown_request(secure)

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if isinstance(error, OSError):
            sys.stderr.write("[%s] connection from %s: %s\n" % (self.scheme, client_address[0], error))
            return
        super().handle_error(request, client_address)


def serve_in_thread(server):
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2},
                              name="%s-%d" % (server.scheme, server.server_address[1]), daemon=True)
    thread.start()
    return thread


def port_in_use(error):
    return isinstance(error, OSError) and error.errno == errno.EADDRINUSE
