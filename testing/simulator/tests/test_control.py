"""The control API's own behaviour: what it answers, and what it rejects."""
import json
import urllib.parse
import unittest

import support


class ControlApiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sim = support.shared()

    def setUp(self):
        self.sim.reset()

    def test_health_names_the_process_and_ports(self):
        health = self.sim.control("health")
        self.assertEqual((health["ok"], health["pid"], health["ports"]),
                         (True, self.sim.pid, self.sim.ports))

    def test_routes_lists_the_defaults(self):
        paths = {route["path"] for route in self.sim.control("routes")}
        self.assertEqual(paths, {"/Orvsafe_ent/setup.cab", "/safe_online/setup.exe",
                                 "/safesetup_2000.exe", "/setup.exe", "/setupbeta.exe",
                                 "/", "/help/", "/portal/"})

    def test_one_get_scripts_a_route_with_its_fault(self):
        answer = self.sim.control("route", path="/one.bin", size=10, fault="500", times=1)
        self.assertEqual(answer["faults"], [{"kind": "status", "code": 500, "times": 1}])
        self.assertEqual(support.request(self.sim.http, "/one.bin")[0], 500)
        self.assertEqual(support.request(self.sim.http, "/one.bin")[0], 200)

    def test_route_without_content_keeps_it(self):
        self.sim.control("route", path="/keep", body="kept")
        self.sim.control("route", path="/keep", content_type="text/x-kept")
        status, headers, body = support.request(self.sim.http, "/keep")
        self.assertEqual((status, headers["Content-Type"], body), (200, "text/x-kept", b"kept"))

    def test_bad_calls_answer_400_with_a_reason(self):
        cases = (
            ("route", {"body": "x"}),
            ("route", {"path": "relative", "body": "x"}),
            ("route", {"path": "/x?y=1", "body": "x"}),
            ("route", {"path": "/__sim/health", "body": "x"}),
            ("route", {"path": "/new-without-content"}),
            ("route", {"path": "/x", "body": "x", "size": 3}),
            ("route", {"path": "/x", "file": "relative/file"}),
            ("route", {"path": "/x", "file": "/no/such/file"}),
            ("route", {"path": "/x", "size": -1}),
            ("route", {"path": "/x", "size": 2 ** 32}),
            ("route", {"path": "/x", "size": "ten"}),
            ("route", {"path": "/x", "size": 1, "seed": 2 ** 32}),
            ("route", {"path": "/x", "body_base64": "not base64!"}),
            ("fault", {"path": "/x", "fault": "bogus"}),
            ("fault", {"path": "/x", "fault": "status", "code": 99}),
            ("fault", {"path": "/x", "fault": "stall", "seconds": 601}),
            ("fault", {"path": "/x", "fault": "trickle", "rate": 0}),
            ("fault", {"path": "/x", "fault": "500", "times": 0}),
            ("fault", {"path": "/x", "fault": "500", "mode": "insert"}),
            ("requests", {"kind": "bogus"}),
            ("requests", {"wait": 31}),
            ("digest", {"path": "/not/a/route"}),
            ("forceupdate", {"status": 700}),
        )
        for action, params in cases:
            with self.subTest(action=action, params=params):
                status, _, body = support.request(
                    self.sim.http, "/__sim/%s?%s" % (action, urllib.parse.urlencode(params)))
                self.assertEqual(status, 400)
                self.assertTrue(json.loads(body)["error"])
        self.assertEqual(self.sim.control("faults"), {})

    def test_bad_bodies_answer_400(self):
        for body in (b"{not json", b"[1, 2]"):
            with self.subTest(body=body):
                status, _, answer = self.sim.control_post("route", body, "application/json")
                self.assertEqual(status, 400)
                self.assertIn("JSON", json.loads(answer)["error"])

    def test_unknown_control_path_lists_the_known_ones(self):
        status, _, body = support.request(self.sim.http, "/__sim/nothing")
        self.assertEqual(status, 404)
        self.assertIn("/__sim/route", json.loads(body)["paths"])


if __name__ == "__main__":
    unittest.main()
