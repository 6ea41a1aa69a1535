"""The HTTPS port: the same routes as the HTTP port, over the TLS versions
clients use, and no control API."""
import http.client
import ssl
import unittest

import support


class HttpsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def test_same_content_as_http(self):
        for path in ("/Orvsafe_ent/setup.cab", "/safe_online/setup.exe", "/portal/"):
            with self.subTest(path=path):
                self.assertEqual(support.request(self.sim.https, path, tls=True)[2],
                                 support.request(self.sim.http, path)[2])

    def test_tls_versions(self):
        for version in (ssl.TLSVersion.TLSv1_2, ssl.TLSVersion.TLSv1_3):
            with self.subTest(version=version.name):
                context = ssl.create_default_context()
                context.check_hostname = False
                context.verify_mode = ssl.CERT_NONE
                context.minimum_version = context.maximum_version = version
                conn = http.client.HTTPSConnection(support.LOOPBACK, self.sim.https,
                                                   timeout=10, context=context)
                self.addCleanup(conn.close)
                conn.request("GET", "/setup.exe")
                self.assertEqual(conn.getresponse().status, 200)
                self.assertEqual(conn.sock.version(), version.name.replace("_", "."))

    def test_range_over_https(self):
        self.sim.control("route", path="/g.bin", size=200000, seed=3)
        status, headers, body = support.request(self.sim.https, "/g.bin", tls=True,
                                                headers={"Range": "bytes=100000-100009"})
        self.assertEqual((status, headers["Content-Range"]), (206, "bytes 100000-100009/200000"))
        self.assertEqual(body, support.spec_slice(3, 100000, 100010))

    def test_no_control_api_on_https(self):
        self.assertEqual(support.request(self.sim.https, "/__sim/health", tls=True)[0], 404)
        self.assertEqual(support.request(self.sim.https, "/__sim/reset", tls=True)[0], 404)


if __name__ == "__main__":
    unittest.main()
