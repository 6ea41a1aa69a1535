"""The log of requests the simulator received, in arrival order.

Each record gets a sequence number that only grows (also across resets), so
"everything after SEQ" is always well defined. The log keeps the newest
CAPACITY records.
"""
import collections
import copy
import threading
import time

CAPACITY = 10000
KINDS = ("stats", "file", "cloud", "proxy")


class RequestLog:
    def __init__(self, capacity=CAPACITY):
        self._records = collections.deque(maxlen=capacity)
        self._changed = threading.Condition()
        self._last_seq = 0

    @property
    def last_seq(self):
        with self._changed:
            return self._last_seq

    def add(self, kind, **fields):
        """Records a request on arrival; returns the record for update()."""
        with self._changed:
            self._last_seq += 1
            record = {"seq": self._last_seq, "kind": kind, "time": time.time(), **fields}
            self._records.append(record)
            self._changed.notify_all()
            return record

    def update(self, record, **fields):
        with self._changed:
            record.update(fields)

    def clear(self):
        with self._changed:
            self._records.clear()

    def since(self, seq, kinds, limit, wait=0):
        """Copies of the records after seq of the given kinds (None: all),
        waiting up to wait seconds for the first one."""
        deadline = time.monotonic() + wait
        with self._changed:
            while True:
                found = [r for r in self._records
                         if r["seq"] > seq and (kinds is None or r["kind"] in kinds)]
                left = deadline - time.monotonic()
                if found or left <= 0:
                    return copy.deepcopy(found[:limit])
                self._changed.wait(left)


def header_map(headers):
    """Header fields by name as received; repeated fields joined by ", "."""
    names = {}
    for name, value in headers.items():
        names[name] = names[name] + ", " + value if name in names else value
    return names
