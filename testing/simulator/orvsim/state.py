"""Everything the simulator's servers share."""
import threading

from orvsim.cloudapi import CloudApi
from orvsim.faults import FaultBook
from orvsim.records import RequestLog
from orvsim.routes import RouteTable


class ProxySettings:
    """Proxy credentials the proxy asks for ("user:password"; None: none)."""

    def __init__(self):
        self._lock = threading.Lock()
        self._auth = None

    @property
    def auth(self):
        with self._lock:
            return self._auth

    @auth.setter
    def auth(self, value):
        with self._lock:
            self._auth = value or None


class State:
    def __init__(self, ports, files_dir=None):
        self.ports = dict(ports)
        self.routes = RouteTable(files_dir)
        self.faults = FaultBook()
        self.log = RequestLog()
        self.cloud = CloudApi()
        self.proxy = ProxySettings()
        self.stop = threading.Event()

    def reset(self):
        """Back to the state at start, except that sequence numbers go on."""
        self.routes.reset()
        self.faults.clear()
        self.log.clear()
        self.cloud.reset()
        self.proxy.auth = None
