"""Scripted misbehaviour per URL path.

Each path has a queue of faults. The fault at the head applies to the next
request that it concerns; one given with a count (times=K) leaves the queue
after K requests, one without a count stays for good. An empty queue means
the path behaves.

Kinds and their parameters (defaults in brackets):
  status          answer code [500] (200..599) with a small text body
  redirect        answer code [302] with Location: location [/]
  stall           read the request, answer nothing for seconds [30], close;
                  with bytes, send the headers and bytes of the body first
                  (a transfer stuck in the middle)
  delay           wait seconds [5], then answer normally
  trickle         send the body at rate bytes per second [1024]
  close_after     declare the full length, send bytes [0] of the body, close
  wrong_length    declare extra [1000] bytes more than the body, send it, close
  reset           close with a TCP reset: at once, or after the headers and
                  bytes of the body when bytes is given
  ignore_range    answer 200 with the whole body even to a Range request
  head_no_length  HEAD answers without Content-Length (HEAD only)
  no_length       GET answers without Content-Length, the body ends at the
                  close (GET and POST only)
"""
import threading
from dataclasses import asdict, dataclass
from typing import Optional

from orvsim.params import ParamError

KINDS = ("status", "redirect", "stall", "delay", "trickle", "close_after",
         "wrong_length", "reset", "ignore_range", "head_no_length", "no_length")
MAX_SECONDS = 600
MAX_BYTES = 0xFFFFFFFF


@dataclass(frozen=True)
class Fault:
    kind: str
    code: int = 0
    seconds: float = 0
    rate: int = 0
    bytes: Optional[int] = None
    extra: int = 0
    location: str = ""

    def concerns(self, method):
        if self.kind == "head_no_length":
            return method == "HEAD"
        if self.kind == "no_length":
            return method != "HEAD"
        return True

    def describe(self):
        return {name: value for name, value in asdict(self).items()
                if value is not None and (value not in (0, "") or name == "bytes")}


def parse(params):
    """The fault that params describe; None for fault=none."""
    kind = params.text("fault", "").strip().lower()
    if kind in ("", "none"):
        return None
    if kind.isdigit():
        return Fault("status", code=params.integer("fault", 500, 200, 599))
    parser = _PARSERS.get(kind)
    if parser is None:
        raise ParamError("unknown fault %r (one of %s)" % (kind, ", ".join(KINDS)))
    return parser(params)


def _status(params):
    return Fault("status", code=params.integer("code", 500, 200, 599))


def _redirect(params):
    return Fault("redirect", code=params.integer("code", 302, 300, 399),
                 location=params.text("location", "/"))


def _seconds(kind, default):
    return lambda params: Fault(kind, seconds=params.number("seconds", default, 0, MAX_SECONDS))


def _stall(params):
    return Fault("stall", seconds=params.number("seconds", 30, 0, MAX_SECONDS),
                 bytes=params.integer("bytes", None, 0, MAX_BYTES))


def _trickle(params):
    return Fault("trickle", rate=params.integer("rate", 1024, 1, 100_000_000))


def _close_after(params):
    return Fault("close_after", bytes=params.integer("bytes", 0, 0, MAX_BYTES))


def _wrong_length(params):
    return Fault("wrong_length", extra=params.integer("extra", 1000, 1, MAX_BYTES))


def _reset(params):
    return Fault("reset", bytes=params.integer("bytes", None, 0, MAX_BYTES))


_PARSERS = {
    "status": _status,
    "redirect": _redirect,
    "stall": _stall,
    "delay": _seconds("delay", 5),
    "trickle": _trickle,
    "close_after": _close_after,
    "wrong_length": _wrong_length,
    "reset": _reset,
    "ignore_range": lambda params: Fault("ignore_range"),
    "head_no_length": lambda params: Fault("head_no_length"),
    "no_length": lambda params: Fault("no_length"),
}


class FaultBook:
    """The fault queues of every path; safe to use from any thread."""

    def __init__(self):
        self._lock = threading.Lock()
        self._queues = {}

    def add(self, path, fault, times=None, replace=False):
        with self._lock:
            queue = [] if replace else self._queues.get(path, [])
            if fault is not None:
                queue.append([fault, times])
            self._set(path, queue)

    def clear(self):
        with self._lock:
            self._queues.clear()

    def take(self, path, method):
        """The fault for this request, counting it against its limit."""
        with self._lock:
            queue = self._queues.get(path)
            if not queue or not queue[0][0].concerns(method):
                return None
            entry = queue[0]
            if entry[1] is not None:
                entry[1] -= 1
                if entry[1] <= 0:
                    queue.pop(0)
            self._set(path, queue)
            return entry[0]

    def describe(self):
        with self._lock:
            return {path: [dict(fault.describe(), times=times) for fault, times in queue]
                    for path, queue in self._queues.items()}

    def _set(self, path, queue):
        if queue:
            self._queues[path] = queue
        else:
            self._queues.pop(path, None)
