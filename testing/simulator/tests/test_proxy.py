"""The proxy: forwarding and tunnels to 127.0.0.1, records, credentials,
and refusal of every other host without any lookup or connection."""
import base64
import http.client
import socket
import ssl
import threading
import unittest
from unittest import mock

import support

# Targets the proxy must refuse: (method, target, status).
REFUSED = (
    ("GET", "http://192.0.2.1/setup.exe", 403),
    ("GET", "http://example.invalid/", 403),
    ("GET", "http://127.0.0.1.example.invalid/", 403),
    ("GET", "http://127.0.0.1@192.0.2.1/", 403),
    ("GET", "http://[::1]:80/", 403),
    ("HEAD", "http://localhost/", 403),
    ("GET", "https://127.0.0.1/", 400),
    ("GET", "/relative/only", 400),
    ("CONNECT", "192.0.2.1:443", 403),
    ("CONNECT", "example.invalid:443", 403),
    ("CONNECT", "localhost:443", 403),
    ("CONNECT", "127.0.0.1:99999", 400),
)


def via_proxy(proxy_port, method, target, headers=None, timeout=10):
    conn = http.client.HTTPConnection(support.LOOPBACK, proxy_port, timeout=timeout)
    try:
        conn.request(method, target, headers=headers or {})
        response = conn.getresponse()
        return response.status, response.headers, response.read()
    finally:
        conn.close()


def tls_through_tunnel(proxy_port, https_port, path, headers=None):
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    conn = http.client.HTTPSConnection(support.LOOPBACK, proxy_port, timeout=10, context=context)
    conn.set_tunnel(support.LOOPBACK, https_port, headers=headers)
    try:
        conn.request("GET", path)
        response = conn.getresponse()
        return response.status, response.read()
    finally:
        conn.close()


class ProxyCarriesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def test_get_and_head_are_forwarded_and_recorded(self):
        target = "http://127.0.0.1:%d/setup.exe?via=proxy" % self.sim.http
        direct = support.request(self.sim.http, "/setup.exe")[2]
        self.assertEqual(via_proxy(self.sim.proxy, "GET", target)[0::2], (200, direct))
        status, headers, body = via_proxy(self.sim.proxy, "HEAD", target)
        self.assertEqual((status, body, headers["Content-Length"]), (200, b"", str(len(direct))))
        carried = self.sim.control("requests", kind="proxy")
        self.assertEqual([(r["method"], r["target"], r["status"], r["upstream"]) for r in carried],
                         [(m, target, 200, "127.0.0.1:%d" % self.sim.http) for m in ("GET", "HEAD")])
        arrived = self.sim.control("requests", kind="file")
        self.assertEqual([r["target"] for r in arrived], ["/setup.exe", "/setup.exe?via=proxy",
                                                          "/setup.exe?via=proxy"])
        # The site's records tell carried requests from direct ones.
        self.assertEqual([r["client"] for r in arrived[1:]], [r["via"] for r in carried])
        self.assertNotIn(arrived[0]["client"], [r["via"] for r in carried])

    def test_connect_tunnels_tls_to_the_https_port(self):
        status, body = tls_through_tunnel(self.sim.proxy, self.sim.https, "/safe_online/setup.exe")
        self.assertEqual((status, body), (200, support.request(self.sim.http, "/safe_online/setup.exe")[2]))
        record, = self.sim.control("requests", kind="proxy")
        self.assertEqual((record["method"], record["target"], record["status"]),
                         ("CONNECT", "127.0.0.1:%d" % self.sim.https, 200))

    def test_upstream_reset_reaches_the_client(self):
        self.sim.control("fault", path="/setup.exe", fault="reset")
        with self.assertRaises(ConnectionResetError) as caught:
            via_proxy(self.sim.proxy, "GET", "http://127.0.0.1:%d/setup.exe" % self.sim.http)
        self.assertNotIsInstance(caught.exception, http.client.RemoteDisconnected)

    def test_credentials_when_asked_for(self):
        self.sim.control("proxy", auth="user:secret")
        target = "http://127.0.0.1:%d/setup.exe" % self.sim.http
        status, headers, _ = via_proxy(self.sim.proxy, "GET", target)
        self.assertEqual(status, 407)
        self.assertIn("Basic", headers["Proxy-Authenticate"])
        good = {"Proxy-Authorization": "Basic " + base64.b64encode(b"user:secret").decode()}
        bad = {"Proxy-Authorization": "Basic " + base64.b64encode(b"user:wrong").decode()}
        self.assertEqual(via_proxy(self.sim.proxy, "GET", target, bad)[0], 407)
        self.assertEqual(via_proxy(self.sim.proxy, "GET", target, good)[0], 200)
        self.assertEqual(tls_through_tunnel(self.sim.proxy, self.sim.https, "/setup.exe", good)[0], 200)
        self.sim.reset()
        self.assertEqual(via_proxy(self.sim.proxy, "GET", target)[0], 200)


class ProxyRefusesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def test_other_hosts_are_refused_and_recorded(self):
        for method, target, status in REFUSED:
            with self.subTest(method=method, target=target):
                self.assertEqual(via_proxy(self.sim.proxy, method, target)[0], status)
        records = self.sim.control("requests", kind="proxy")
        self.assertEqual([(r["target"], r["status"], r["upstream"]) for r in records],
                         [(target, status, None) for _, target, status in REFUSED])

    def test_a_name_for_this_machine_gets_no_connection(self):
        listener = socket.socket()
        listener.bind((support.LOOPBACK, 0))
        listener.listen(4)
        listener.settimeout(0.5)
        self.addCleanup(listener.close)
        port = listener.getsockname()[1]
        self.assertEqual(via_proxy(self.sim.proxy, "GET", "http://localhost:%d/" % port)[0], 403)
        self.assertEqual(via_proxy(self.sim.proxy, "CONNECT", "localhost:%d" % port)[0], 403)
        with self.assertRaises(socket.timeout):
            listener.accept()


class RefusalMakesNoNetworkCallTest(unittest.TestCase):
    """The proxy in this process, with every way to look up a name or
    connect a socket watched: a refusal uses none of them."""

    def setUp(self):
        from orvsim.proxy import ProxyHandler
        from orvsim.servers import LoopbackServer
        from orvsim.state import State

        class QuietProxyHandler(ProxyHandler):
            def log_message(self, *args):
                pass

        self.server = LoopbackServer(0, QuietProxyHandler, State({}), "proxy")
        self.port = self.server.server_address[1]
        thread = threading.Thread(target=self.server.serve_forever, kwargs={"poll_interval": 0.1})
        thread.start()
        self.addCleanup(thread.join, 10)
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)

    def test_refusals(self):
        calls = []
        real_connect = socket.socket.connect

        def connect(sock, address):
            calls.append(("connect", address))
            if address[0] != support.LOOPBACK:
                raise OSError("a connection to %r" % (address,))
            return real_connect(sock, address)

        def lookup(name):
            def watched(host, *args, **kwargs):
                calls.append((name, host))
                raise OSError("a lookup of %r" % host)
            return watched

        with mock.patch.object(socket.socket, "connect", connect), \
                mock.patch.object(socket.socket, "connect_ex", lookup("connect_ex")), \
                mock.patch("socket.getaddrinfo", lookup("getaddrinfo")), \
                mock.patch("socket.gethostbyname", lookup("gethostbyname")), \
                mock.patch("socket.gethostbyname_ex", lookup("gethostbyname_ex")):
            for method, target, status in REFUSED:
                with self.subTest(method=method, target=target):
                    self.assertEqual(self.refused(method, target), status)
        self.assertEqual(set(calls), {("connect", (support.LOOPBACK, self.port))})

    def refused(self, method, target):
        """The status the proxy answers, asked over a socket connected
        without any name lookup."""
        with socket.socket() as client:
            client.settimeout(10)
            client.connect((support.LOOPBACK, self.port))
            client.sendall(("%s %s HTTP/1.1\r\nHost: x\r\n\r\n" % (method, target)).encode())
            answer = client.makefile("rb")
            status = int(answer.readline().split()[1])
            answer.close()
            return status


if __name__ == "__main__":
    unittest.main()
