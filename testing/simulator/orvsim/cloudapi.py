"""The enterprise cloud API's force-update query, /api/custom/forceupdate.

The service side of the installer's signed GET:
  - every request's "sign" is checked: the MD5 of the other parameters as
    name=value joined with "&" in byte order of the names (values
    unescaped), followed by the signing key;
  - "q" is decrypted with the private half of the answer key (selector 1),
    else of the other key (keys/development/cloud-*.pem);
  - the answer is either a configured body (the default: 200 and an empty
    object) or, once a test scripts one with answer_type, a service answer
    {"errno", "type", "data"[, "skey"]} built per request: type 0 plain,
    1 "data" signed in blocks with the answer key, 2 "data" AES-128-CBC
    encrypted with a fresh key and iv sent signed in "skey".
A request that carries a wrong "sign" or a "q" neither key decrypts gets
403 {"errno": 403, "error": ...}; one without "sign" gets the configured
answer (plain requests of the simulator's own tests).

Tests script it through /__sim/forceupdate (every call answers the answer
in force and "received", what the service got, oldest first):
  status=N, body=TEXT or body_base64=B64, content_type=T  a fixed answer
  answer_type=0|1|2  data=JSON  [errno=N] [timestamp=N]
                     [extra=JSON object merged into the answer]
                                                          a service answer
  clear=1                                                 forget "received"
A received entry: method, params (name -> value, unescaped),
signature ("ok", "bad" or "missing"), q (the decrypted text or null),
q_key ("answer", "request" or null), error (why it was refused, or null).
"""
import base64
import binascii
import hashlib
import json
import os
import threading
import urllib.parse

from orvsim import cloudcrypto
from orvsim.content import LiteralSource
from orvsim.params import ParamError
from orvsim.responder import Response, json_response

PATH = "/api/custom/forceupdate"
DEFAULT_STATUS = 200
DEFAULT_BODY = b"{}\n"
DEFAULT_TYPE = "application/json"
SIGNING_KEY = "5d0c7e19a2b84f63c1e9d07a3b6f2c48"
KEY_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "keys", "development"))
KEY_FILES = (("answer", "cloud-answer-1024.pem"), ("request", "cloud-request-1024.pem"))
MAX_RECEIVED = 1000


class CloudApi:
    def __init__(self):
        self._lock = threading.Lock()
        self._keys = load_keys()
        self.reset()

    def reset(self):
        with self._lock:
            self._status = DEFAULT_STATUS
            self._body = DEFAULT_BODY
            self._content_type = DEFAULT_TYPE
            self._scripted = None
            self._received = []

    def configure(self, params):
        """Sets the answer (see the module text); returns the answer now in
        force and what the service received."""
        status = params.integer("status", None, 200, 599)
        body = answer_body(params)
        scripted = scripted_answer(params)
        with self._lock:
            self._status = self._status if status is None else status
            if body is not None:
                self._body, self._scripted = body, None
            if scripted is not None:
                self._scripted = scripted
            self._content_type = params.text("content_type", self._content_type)
            if params.flag("clear"):
                self._received = []
            return {"status": self._status, "content_type": self._content_type,
                    "body": self._body.decode("utf-8", "replace"), "scripted": self._scripted,
                    "received": list(self._received)}

    def answer(self, method, query, body):
        entry = self.examine(method, query)
        with self._lock:
            self._received = (self._received + [entry])[-MAX_RECEIVED:]
            status, scripted = self._status, self._scripted
            fixed = Response(status, LiteralSource(self._body, self._content_type))
        if entry["error"]:
            return json_response({"errno": 403, "error": entry["error"]}, 403)
        if scripted is None or entry["signature"] == "missing":
            return fixed
        return json_response(self.build_answer(scripted), status)

    def examine(self, method, query):
        values = dict(urllib.parse.parse_qsl(query or "", keep_blank_values=True, encoding="latin-1"))
        entry = {"method": method, "params": values, "signature": "missing", "q": None,
                 "q_key": None, "error": None}
        if "sign" in values:
            entry["signature"] = "ok" if values["sign"] == signature(values) else "bad"
            if entry["signature"] == "bad":
                entry["error"] = "wrong signature"
        if "q" in values and not entry["error"]:
            entry["q"], entry["q_key"] = self.decrypt(values["q"])
            if entry["q_key"] is None:
                entry["error"] = "q does not decrypt"
        return entry

    def decrypt(self, text):
        for name, key in self._keys:
            try:
                return key.decrypt_text(text).decode("latin-1"), name
            except (ValueError, binascii.Error):
                continue
        return None, None

    def build_answer(self, scripted):
        answer_key = self._keys[0][1]
        data = json.dumps(scripted["data"], separators=(",", ":")).encode()
        answer = {"errno": scripted["errno"], "type": scripted["type"]}
        if scripted["type"] == 0:
            answer["data"] = scripted["data"]
        elif scripted["type"] == 1:
            answer["data"] = answer_key.sign_text(data)
        else:
            key, iv = cloudcrypto.random_bytes(16), cloudcrypto.random_bytes(16)
            secret = {"key": base64.b64encode(key).decode(), "iv": base64.b64encode(iv).decode()}
            answer["skey"] = answer_key.sign_text(json.dumps(secret).encode())
            encrypted = cloudcrypto.aes128_cbc_encrypt(key, iv, cloudcrypto.pad_for_client(data))
            answer["data"] = base64.b64encode(encrypted).decode()
        if scripted["timestamp"] is not None:
            answer["timestamp"] = scripted["timestamp"]
        answer.update(scripted["extra"])
        return answer


def signature(values):
    """The MD5 the client must send for |values| (its "sign" left out)."""
    names = sorted((name for name in values if name != "sign"), key=lambda n: n.encode("latin-1"))
    text = "&".join("%s=%s" % (name, values[name]) for name in names) + SIGNING_KEY
    return hashlib.md5(text.encode("latin-1")).hexdigest()


def load_keys():
    return [(name, cloudcrypto.RsaPrivateKey.from_pem(os.path.join(KEY_DIR, file)))
            for name, file in KEY_FILES]


def scripted_answer(params):
    answer_type = params.integer("answer_type", None, 0, 2)
    if answer_type is None:
        return None
    return {"type": answer_type, "errno": params.integer("errno", 0, -2 ** 31, 2 ** 31 - 1),
            "data": json_param(params, "data", None),
            "timestamp": params.integer("timestamp", None, 0, 2 ** 62),
            "extra": json_param(params, "extra", {})}


def json_param(params, name, default):
    if name not in params:
        return default
    try:
        return json.loads(params.text(name))
    except ValueError:
        raise ParamError("%s is not JSON" % name) from None


def answer_body(params):
    if "body_base64" in params:
        try:
            return base64.b64decode(params.text("body_base64"), validate=True)
        except (binascii.Error, ValueError):
            raise ParamError("body_base64 is not base64") from None
    if "body" in params:
        return params.text("body").encode("utf-8")
    return None
