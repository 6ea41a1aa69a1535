"""What the simulator records: statistics requests in arrival order with
their exact targets and headers, kinds and filters, waiting for records,
and the cloud API's hook."""
import base64
import json
import threading
import time
import unittest

import support


class StatisticsRecordsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def stats(self, query, headers=None):
        status, _, body = support.request(self.sim.http, "/safe/instcomp.htm?" + query,
                                          headers=headers)
        self.assertEqual(status, 200)
        self.assertTrue(body)

    def test_stats_recorded_in_order_exactly_as_sent(self):
        queries = ["soft=1000&status=29", "status=19&time=1200",
                   "pid=%E4%B8%AD&x=a+b", "empty=&flag", "m=ABC%2Fdef%3D%3D&t=1"]
        for number, query in enumerate(queries):
            self.stats(query, {"User-Agent": "OrvTest", "X-Order": str(number)})
        records = self.sim.control("requests", kind="stats")
        self.assertEqual([r["target"] for r in records],
                         ["/safe/instcomp.htm?" + q for q in queries])
        self.assertEqual([r["query"] for r in records], queries)
        seqs = [r["seq"] for r in records]
        self.assertEqual(seqs, sorted(set(seqs)))
        times = [r["time"] for r in records]
        self.assertEqual(times, sorted(times))
        for number, record in enumerate(records):
            self.assertEqual((record["method"], record["path"], record["status"]),
                             ("GET", "/safe/instcomp.htm", 200))
            self.assertEqual(record["headers"]["User-Agent"], "OrvTest")
            self.assertEqual(record["headers"]["X-Order"], str(number))
            self.assertIn(["X-Order", str(number)], record["header_list"])

    def test_kinds_and_since(self):
        self.stats("a=1")
        support.request(self.sim.http, "/setup.exe")
        support.request(self.sim.https, "/safe/instcomp.htm?b=2", tls=True)
        self.stats("c=3")
        everything = self.sim.control("requests")
        self.assertEqual([r["kind"] for r in everything], ["stats", "file", "file", "stats"])
        # Statistics go to the HTTP port; the HTTPS port knows no such page.
        self.assertEqual((everything[2]["scheme"], everything[2]["status"]), ("https", 404))
        first = everything[0]["seq"]
        self.assertEqual([r["query"] for r in self.sim.control("requests", kind="stats", since=first)],
                         ["c=3"])
        self.assertEqual(len(self.sim.control("requests", kind="stats,file", limit=2)), 2)
        self.assertEqual(self.sim.control("requests", kind="proxy"), [])

    def test_control_calls_are_not_recorded(self):
        self.sim.control("routes")
        self.sim.control("health")
        self.assertEqual(self.sim.control("requests"), [])

    def test_reset_clears_records_and_sequence_goes_on(self):
        self.stats("before=1")
        last = self.sim.control("requests")[-1]["seq"]
        self.assertGreaterEqual(self.sim.reset()["last_seq"], last)
        self.assertEqual(self.sim.control("requests"), [])
        self.stats("after=1")
        self.assertGreater(self.sim.control("requests")[0]["seq"], last)

    def test_wait_returns_when_a_request_arrives(self):
        since = self.sim.control("health")["last_seq"]
        sender = threading.Timer(0.5, self.stats, ("late=1",))
        sender.start()
        self.addCleanup(sender.join)
        started = time.monotonic()
        records = self.sim.control("requests", kind="stats", since=since, wait=10)
        self.assertEqual([r["query"] for r in records], ["late=1"])
        self.assertLess(time.monotonic() - started, 5)

    def test_wait_gives_up_after_its_time(self):
        started = time.monotonic()
        self.assertEqual(self.sim.control("requests", kind="stats", wait=0.5), [])
        self.assertGreaterEqual(time.monotonic() - started, 0.4)


class CloudApiTest(unittest.TestCase):
    PATH = "/api/custom/forceupdate"

    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def test_default_answer_is_empty_json(self):
        for tls in (False, True):
            with self.subTest(tls=tls):
                port = self.sim.https if tls else self.sim.http
                status, headers, body = support.request(port, self.PATH + "?id=1", tls=tls)
                self.assertEqual((status, json.loads(body)), (200, {}))
                self.assertEqual(headers["Content-Type"], "application/json")

    def test_configured_answer_and_recorded_request(self):
        answer = {"force": 1, "url": "https://127.0.0.1/setup.exe"}
        self.sim.control("forceupdate", status=201, body=json.dumps(answer))
        posted = json.dumps({"mid": "abc"}).encode()
        status, _, body = support.request(self.sim.https, self.PATH, "POST",
                                          {"Content-Type": "application/json"}, posted, tls=True)
        self.assertEqual((status, json.loads(body)), (201, answer))
        record, = self.sim.control("requests", kind="cloud")
        self.assertEqual((record["method"], record["scheme"]), ("POST", "https"))
        self.assertEqual(base64.b64decode(record["body_base64"]), posted)
        self.sim.reset()
        self.assertEqual(json.loads(support.request(self.sim.http, self.PATH)[2]), {})


if __name__ == "__main__":
    unittest.main()
