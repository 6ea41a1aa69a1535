"""simulatorctl: start, status, stop, taken ports, a stale instance in the
same state folder, a bad configuration, and the watched process."""
import os
import subprocess
import sys
import time
import unittest

import support


def gone(pid, seconds):
    """True once pid has exited (or become a zombie) within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            with open("/proc/%d/stat" % pid) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    return True
        except OSError:
            return True
        time.sleep(0.1)
    return False


class LifecycleTest(unittest.TestCase):
    def setUp(self):
        self.sim = support.Instance()
        self.addCleanup(self.sim.stop)

    def ctl(self, *args):
        return support.run_ctl(*args)

    def test_start_status_stop(self):
        self.sim.start()
        with open(os.path.join(self.sim.state, "simulator.pid")) as f:
            self.assertEqual(int(f.read()), self.sim.pid)
        self.assertEqual(self.ctl("status", "--state", self.sim.state).returncode, 0)
        stopped = self.ctl("stop", "--state", self.sim.state)
        self.assertEqual(stopped.returncode, 0)
        self.assertTrue(gone(self.sim.pid, 5))
        self.assertFalse(os.path.exists(os.path.join(self.sim.state, "simulator.pid")))
        self.assertEqual(self.ctl("status", "--state", self.sim.state).returncode, 1)
        again = self.ctl("stop", "--state", self.sim.state)
        self.assertEqual(again.returncode, 0)
        self.assertIn("not running", again.stdout)

    def test_taken_ports_fail_clearly_and_leave_the_owner_alone(self):
        self.sim.start()
        rival = support.Instance(ports=list(self.sim.ports.values()))
        self.addCleanup(rival.stop)
        started = time.monotonic()
        result = self.ctl("start", "--config", rival.config, "--state", rival.state,
                          "--watch-pid", str(os.getpid()))
        self.assertEqual(result.returncode, 1)
        self.assertIn("port %d on 127.0.0.1 is already in use" % self.sim.http, result.stderr)
        self.assertLess(time.monotonic() - started, 20)
        self.assertEqual(self.sim.control("health")["pid"], self.sim.pid)

    def test_start_replaces_a_simulator_left_in_the_state_folder(self):
        self.sim.start()
        old = self.sim.pid
        self.sim.start()
        self.assertNotEqual(self.sim.pid, old)
        self.assertTrue(gone(old, 5))

    def test_bad_configuration(self):
        cases = (("{not json", "cannot read"), ('{"http_port": "eighty"}', "http_port is not a port"),
                 (None, "cannot read"))
        for content, reason in cases:
            with self.subTest(content=content):
                if content is None:
                    os.remove(self.sim.config)
                else:
                    with open(self.sim.config, "w") as f:
                        f.write(content)
                result = self.ctl("start", "--config", self.sim.config, "--state", self.sim.state)
                self.assertEqual(result.returncode, 1)
                self.assertIn(reason, result.stderr)

    def test_stops_by_itself_when_the_watched_process_ends(self):
        watched = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(60)"])
        self.addCleanup(watched.wait)
        self.addCleanup(watched.kill)
        result = self.ctl("start", "--config", self.sim.config, "--state", self.sim.state,
                          "--watch-pid", str(watched.pid))
        self.assertEqual(result.returncode, 0, result.stderr)
        pid = self.sim.control("health")["pid"]
        watched.kill()
        watched.wait()
        self.assertTrue(gone(pid, 10))


if __name__ == "__main__":
    unittest.main()
