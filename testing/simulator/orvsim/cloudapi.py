"""The enterprise cloud API's force-update query, /api/custom/forceupdate.

For now the simulator answers every request on this path with a configured
status and JSON body (default: 200 and an empty object); tests set them
through /__sim/forceupdate. The exchange itself (what the installer sends,
what it gets back for each case) belongs here: answer() sees the method, the
query and the body of every request, all of which are also recorded (kind
"cloud") for the tests.
"""
import base64
import binascii
import threading

from orvsim.content import LiteralSource
from orvsim.params import ParamError
from orvsim.responder import Response

PATH = "/api/custom/forceupdate"
DEFAULT_STATUS = 200
DEFAULT_BODY = b"{}\n"
DEFAULT_TYPE = "application/json"


class CloudApi:
    def __init__(self):
        self._lock = threading.Lock()
        self.reset()

    def reset(self):
        with self._lock:
            self._status = DEFAULT_STATUS
            self._body = DEFAULT_BODY
            self._content_type = DEFAULT_TYPE

    def configure(self, params):
        """Sets the answer from status, body or body_base64, content_type;
        returns the answer now in force."""
        status = params.integer("status", None, 200, 599)
        body = answer_body(params)
        with self._lock:
            self._status = self._status if status is None else status
            self._body = self._body if body is None else body
            self._content_type = params.text("content_type", self._content_type)
            return {"status": self._status, "content_type": self._content_type,
                    "body": self._body.decode("utf-8", "replace")}

    def answer(self, method, query, body):
        with self._lock:
            return Response(self._status, LiteralSource(self._body, self._content_type))


def answer_body(params):
    if "body_base64" in params:
        try:
            return base64.b64decode(params.text("body_base64"), validate=True)
        except (binascii.Error, ValueError):
            raise ParamError("body_base64 is not base64") from None
    if "body" in params:
        return params.text("body").encode("utf-8")
    return None
