"""The control API under /__sim/ on the HTTP port (see simulator.py)."""
import base64
import binascii
import os

from orvsim import faults, params, routes
from orvsim.content import MASK, MAX_GENERATED, FileSource, GeneratedSource, LiteralSource, md5_of
from orvsim.params import ParamError
from orvsim.records import KINDS
from orvsim.responder import json_response

PREFIX = "/__sim/"
MAX_LIMIT = 10000
MAX_WAIT = 30
CONTENT_PARAMS = ("file", "size", "body", "body_base64")


def is_control(path):
    return path == PREFIX.rstrip("/") or path.startswith(PREFIX)


def answer(state, path, query, body, content_type):
    action = ACTIONS.get(path[len(PREFIX):].strip("/"))
    if action is None:
        return json_response({"error": "no control path %s" % path,
                              "paths": sorted(PREFIX + name for name in ACTIONS)}, 404)
    try:
        return json_response(action(state, params.parse(query, body, content_type)))
    except ParamError as error:
        return json_response({"error": str(error)}, 400)


def health(state, p):
    return {"ok": True, "pid": os.getpid(), "ports": state.ports,
            "last_seq": state.log.last_seq}


def route(state, p):
    path = url_path(p)
    if p.flag("remove"):
        return {"path": path, "removed": state.routes.remove(path)}
    source = content_source(p, path, state.routes.get(path))
    state.routes.set(path, source)
    if "fault" in p:
        state.faults.add(routes.key(path), faults.parse(p), times(p), replace=True)
    return dict(source.describe(), path=path, content_type=source.content_type,
                faults=state.faults.describe().get(routes.key(path), []))


def fault(state, p):
    path = url_path(p)
    mode = p.text("mode", "append")
    if mode not in ("append", "replace"):
        raise ParamError("mode is append or replace")
    scripted = faults.parse(p)
    state.faults.add(routes.key(path), scripted, times(p),
                     replace=mode == "replace" or scripted is None)
    return {"path": path, "faults": state.faults.describe().get(routes.key(path), [])}


def list_faults(state, p):
    return state.faults.describe()


def list_routes(state, p):
    return state.routes.describe()


def reset(state, p):
    state.reset()
    return {"ok": True, "last_seq": state.log.last_seq}


def requests(state, p):
    return state.log.since(p.integer("since", 0, 0, 2 ** 63),
                           record_kinds(p.text("kind", "all")),
                           p.integer("limit", 1000, 1, MAX_LIMIT),
                           p.number("wait", 0, 0, MAX_WAIT))


def digest(state, p):
    path = url_path(p)
    source = state.routes.get(path)
    if source is None:
        raise ParamError("no route %s" % path)
    try:
        return {"path": path, "size": source.size, "md5": md5_of(source)}
    except OSError as error:
        raise ParamError("cannot read %s: %s" % (path, error)) from None


def forceupdate(state, p):
    return state.cloud.configure(p)


def proxy(state, p):
    if "auth" in p:
        state.proxy.auth = p.text("auth")
    return {"auth": state.proxy.auth}


ACTIONS = {
    "health": health,
    "route": route,
    "routes": list_routes,
    "fault": fault,
    "faults": list_faults,
    "reset": reset,
    "requests": requests,
    "digest": digest,
    "forceupdate": forceupdate,
    "proxy": proxy,
}


def url_path(p):
    path = p.text("path", "")
    if not path.startswith("/"):
        raise ParamError("path must start with /, not %r" % path)
    if "?" in path or "#" in path:
        raise ParamError("give the path without a query")
    if is_control(path):
        raise ParamError("%s is the control API's" % path)
    return path


def times(p):
    return p.integer("times", None, 1, 1_000_000)


def record_kinds(text):
    kinds = {kind.strip() for kind in text.split(",") if kind.strip()}
    if "all" in kinds or not kinds:
        return None
    unknown = kinds - set(KINDS)
    if unknown:
        raise ParamError("unknown kind %s (all or %s)" % (", ".join(sorted(unknown)), ", ".join(KINDS)))
    return kinds


def content_source(p, path, current):
    chosen = [name for name in CONTENT_PARAMS if name in p]
    if len(chosen) > 1:
        raise ParamError("give only one of %s" % ", ".join(chosen))
    content_type = p.text("content_type") or routes.guess_type(path)
    if not chosen:
        return kept_source(p, current)
    if chosen[0] == "file":
        return file_source(p.text("file"), content_type)
    if chosen[0] == "size":
        return GeneratedSource(p.integer("size", 0, 0, MAX_GENERATED),
                               p.integer("seed", 0, 0, MASK), content_type)
    return LiteralSource(literal_body(p), content_type)


def kept_source(p, current):
    if current is None:
        raise ParamError("a new route needs one of %s" % ", ".join(CONTENT_PARAMS))
    current.content_type = p.text("content_type") or current.content_type
    return current


def file_source(path, content_type):
    if not os.path.isabs(path) or not os.path.isfile(path):
        raise ParamError("file must be the absolute path of a file: %r" % path)
    return FileSource(path, content_type)


def literal_body(p):
    if "body" in p:
        return p.text("body").encode("utf-8")
    try:
        return base64.b64decode(p.text("body_base64"), validate=True)
    except (binascii.Error, ValueError):
        raise ParamError("body_base64 is not base64") from None
