"""Every scripted fault as a client sees it, and the limits and queues
that decide which request gets which fault."""
import http.client
import os
import socket
import ssl
import time
import unittest

import support

BODY = bytes(range(256)) * 4  # 1024 bytes


class FaultTestCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()
        self.sim.control("route", path="/f.bin", size=len(BODY), seed=1)
        self.body = support.spec_slice(1, 0, len(BODY))

    def fault(self, **params):
        return self.sim.control("fault", path="/f.bin", **params)

    def get(self, method="GET", timeout=10, tls=False):
        port = self.sim.https if tls else self.sim.http
        return support.request(port, "/f.bin", method, timeout=timeout, tls=tls)

    def outcome(self, tls=False):
        """The status code, "closed" for a clean close without an answer or
        "reset" for a TCP reset."""
        try:
            return self.get(tls=tls)[0]
        except http.client.RemoteDisconnected:  # also a ConnectionResetError
            return "closed"
        except ConnectionResetError:
            return "reset"


class AnswerFaultsTest(FaultTestCase):
    def test_status_codes(self):
        cases = (({"fault": "status", "code": 404}, 404), ({"fault": "500"}, 500),
                 ({"fault": "status", "code": 503}, 503), ({"fault": "status"}, 500))
        for params, code in cases:
            with self.subTest(params=params):
                self.fault(mode="replace", **params)
                status, _, body = self.get()
                self.assertEqual(status, code)
                self.assertNotEqual(body, self.body)

    def test_redirect(self):
        for code, location in ((302, "/help/"), (301, "http://127.0.0.1:%d/setup.exe" % self.sim.http)):
            with self.subTest(code=code):
                self.fault(fault="redirect", code=code, location=location, mode="replace")
                status, headers, _ = self.get()
                self.assertEqual((status, headers["Location"]), (code, location))

    def test_head_without_length_leaves_get_alone(self):
        self.fault(fault="head_no_length", times=1)
        self.assertEqual(self.get()[2], self.body)  # a GET does not use it up
        status, headers, _ = self.get("HEAD")
        self.assertEqual(status, 200)
        self.assertNotIn("Content-Length", headers)
        self.assertEqual(self.get("HEAD")[1]["Content-Length"], str(len(BODY)))

    def test_get_without_length_ends_at_the_close(self):
        self.fault(fault="no_length")
        status, headers, body = self.get()
        self.assertEqual((status, body), (200, self.body))
        self.assertNotIn("Content-Length", headers)
        self.assertEqual(headers["Connection"], "close")


class TimingFaultsTest(FaultTestCase):
    def test_stall_outlasts_the_client(self):
        self.fault(fault="stall", seconds=5)
        started = time.monotonic()
        with self.assertRaises(socket.timeout):
            self.get(timeout=1)
        self.assertLess(time.monotonic() - started, 4)

    def test_stall_ends_with_a_close_and_no_answer(self):
        self.fault(fault="stall", seconds=1, times=1)
        started = time.monotonic()
        with self.assertRaises(http.client.RemoteDisconnected):
            self.get(timeout=10)
        self.assertGreaterEqual(time.monotonic() - started, 0.9)
        self.assertEqual(self.get()[2], self.body)

    def test_stall_does_not_block_other_requests(self):
        self.fault(fault="stall", seconds=3, times=1)
        stalled = support.connection(self.sim.http, timeout=5)
        self.addCleanup(stalled.close)
        stalled.request("GET", "/f.bin")
        time.sleep(0.2)
        started = time.monotonic()
        self.assertEqual(support.request(self.sim.http, "/setup.exe")[0], 200)
        self.assertLess(time.monotonic() - started, 1)

    def test_stall_after_some_bytes_keeps_the_body_waiting(self):
        self.fault(fault="stall", seconds=2, bytes=100, times=1)
        conn, response = support.open_response(self.sim.http, "/f.bin")
        self.addCleanup(conn.close)
        self.assertEqual((response.status, response.headers["Content-Length"]), (200, str(len(BODY))))
        self.assertEqual(response.read(100), self.body[:100])
        started = time.monotonic()
        with self.assertRaises(http.client.IncompleteRead):
            response.read()
        self.assertGreaterEqual(time.monotonic() - started, 1.5)

    def test_delay_answers_late_but_whole(self):
        self.fault(fault="delay", seconds=1)
        started = time.monotonic()
        self.assertEqual(self.get()[2], self.body)
        self.assertGreaterEqual(time.monotonic() - started, 0.9)

    def test_trickle_is_slow_and_whole(self):
        self.fault(fault="trickle", rate=512)  # 1024 bytes: about 2 s
        started = time.monotonic()
        status, _, body = self.get()
        elapsed = time.monotonic() - started
        self.assertEqual((status, body), (200, self.body))
        self.assertGreaterEqual(elapsed, 1.5)
        self.assertLess(elapsed, 6)


class BrokenBodyFaultsTest(FaultTestCase):
    def read_incomplete(self, tls=False):
        port = self.sim.https if tls else self.sim.http
        conn, response = support.open_response(port, "/f.bin", tls=tls)
        self.addCleanup(conn.close)
        with self.assertRaises(http.client.IncompleteRead) as caught:
            response.read()
        return response, caught.exception

    def test_close_after_some_bytes(self):
        for tls in (False, True):
            with self.subTest(tls=tls):
                self.fault(fault="close_after", bytes=100, mode="replace")
                response, error = self.read_incomplete(tls)
                self.assertEqual(response.headers["Content-Length"], str(len(BODY)))
                self.assertEqual(error.partial, self.body[:100])

    def test_wrong_length_declares_more_than_it_sends(self):
        self.fault(fault="wrong_length", extra=50)
        response, error = self.read_incomplete()
        self.assertEqual(response.headers["Content-Length"], str(len(BODY) + 50))
        self.assertEqual(error.partial, self.body)
        self.assertEqual(error.expected, 50)

    def test_reset_before_any_answer(self):
        self.fault(fault="reset", times=2)
        self.assertEqual(self.outcome(), "reset")
        self.assertEqual(self.tls_transport_outcome(), "reset")

    def tls_transport_outcome(self):
        """How the TCP connection under a TLS request ends: "reset" or
        "closed" (Python's TLS layer reports both as an EOF)."""
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        with socket.create_connection((support.LOOPBACK, self.sim.https), timeout=5) as raw:
            with context.wrap_socket(raw) as secure:
                secure.sendall(b"GET /f.bin HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
                with socket.socket(fileno=os.dup(secure.fileno())) as transport:
                    transport.settimeout(5)
                    try:
                        while transport.recv(4096):  # session tickets, if any
                            pass
                    except ConnectionResetError:
                        return "reset"
                    return "closed"

    def test_reset_in_the_middle_of_the_body(self):
        self.fault(fault="reset", bytes=100)
        conn, response = support.open_response(self.sim.http, "/f.bin")
        self.addCleanup(conn.close)
        self.assertEqual(response.status, 200)
        with self.assertRaises(ConnectionResetError) as caught:
            response.read()
        self.assertNotIsInstance(caught.exception, http.client.RemoteDisconnected)


class RangeFaultsTest(FaultTestCase):
    def test_ignore_range_answers_the_whole_body(self):
        self.fault(fault="ignore_range", times=1)
        status, headers, body = support.request(self.sim.http, "/f.bin", headers={"Range": "bytes=100-"})
        self.assertEqual((status, body), (200, self.body))
        self.assertNotIn("Content-Range", headers)
        status, headers, body = support.request(self.sim.http, "/f.bin", headers={"Range": "bytes=100-"})
        self.assertEqual((status, headers["Content-Range"], body), (206, "bytes 100-1023/1024", self.body[100:]))


class FaultQueueTest(FaultTestCase):
    def test_limited_faults_run_in_order_then_the_path_behaves(self):
        self.fault(fault="500", times=2)
        self.fault(fault="status", code=404, times=1)
        self.fault(fault="reset", times=1)
        outcomes = [self.outcome() for _ in range(5)]
        self.assertEqual(outcomes, [500, 500, 404, "reset", 200])
        self.assertEqual(self.sim.control("faults"), {})

    def test_replace_and_none(self):
        self.fault(fault="500")
        self.fault(fault="status", code=403, mode="replace")
        self.assertEqual([self.get()[0] for _ in range(2)], [403, 403])
        self.fault(fault="none")
        self.assertEqual(self.get()[0], 200)

    def test_route_with_fault_replaces_the_queue(self):
        self.fault(fault="500")
        self.sim.control("route", path="/f.bin", fault="status", code=410, times=1)
        self.assertEqual([self.get()[0] for _ in range(2)], [410, 200])

    def test_faults_apply_on_both_ports_and_to_any_path(self):
        self.sim.control("fault", path="/safe/instcomp.htm", fault="503", times=1)
        self.fault(fault="404", times=1)
        self.assertEqual(support.request(self.sim.http, "/safe/instcomp.htm?x=1")[0], 503)
        self.assertEqual(self.get(tls=True)[0], 404)
        stats = self.sim.control("requests", kind="stats")
        self.assertEqual([(r["status"], r["fault"]) for r in stats], [(503, "status")])


if __name__ == "__main__":
    unittest.main()
